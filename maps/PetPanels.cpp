// The pet tabs, the info panel over a slot and the pet popup.
#include <string>

#include "maps/PetCells.h"
#include "maps/PetController.h"
#include "maps/PetSlot.h"
#include "platform/core/NumberText.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

using namespace pet_cells;

namespace {

// Pairs a bonus field with its label, so that a further percentage bonus needs just one more table
// row. The rows' order is the order of the lines on screen.
struct BonusLine {
  float PetItem::*field;
  const char* label;
};
// clang-format off
constexpr BonusLine kBonusLines[] = {
    {&PetItem::moreMagic, "Magic enemy chance: +"},     {&PetItem::moreRare, "Rare enemy chance: +"},
    {&PetItem::moreUnique, "Unique enemy chance: +"},   {&PetItem::moreBoss, "Boss enemy chance: +"},
    {&PetItem::dodge, "Dodge chance: +"},               {&PetItem::hpregen, "HP Regen: +"},
    {&PetItem::mpregen, "MP Regen: +"},                 {&PetItem::battleup, "Battle Time Up: +"},
    {&PetItem::quality, "Quality: +"},                  {&PetItem::quantity, "Quantity: +"},
    {&PetItem::hpsupply, "HP Supply: +"},               {&PetItem::mpsupply, "MP Supply: +"},
    {&PetItem::block, "Block Chance: +"},               {&PetItem::counter, "Counter Attack Chance: +"},
    {&PetItem::frenzycharge, "Frenzy Charge Chance: +"}, {&PetItem::powercharge, "Power Charge Chance: +"},
    {&PetItem::armorcharge, "Armor Charge Chance: +"}};
// clang-format on

// The lines both texts share from the base damage on; the body leaves a
// blank line after each base line, the popup none.
std::string damageAndBonuses(const PetItem& p, const UnitStats& s, const char* gap) {
  // dmgBase is a fraction and is scaled for display, 0.25 becoming "25.0%"; the bonuses below are
  // already in percent and are printed as they stand.
  std::string out = "Base Damage: " + fixed(p.dmgBase * 100.0f, 1) + "% of Hero Damage" + gap;
  out += "Base Attack Speed: " + fixed(s.bAS, 2) + "s" + gap;
  for (const BonusLine& b : kBonusLines) {
    const float v = p.*b.field;
    // Bonuses of 0 are left out, matching the growth rule that a bonus of 0 is one the pet lacks.
    if (v != 0) out += std::string(b.label) + fixed(v, 1) + "%\n";
  }
  return out;
}

// Holds the lines common to the info panel and the popup of a captured pet; `expEnd` closes the
// last one, with a blank line after it in the panel and a plain line break in the popup.
std::string progressLines(const GameController& gc, const PetItem& p, const UnitStats& s, const char* expEnd) {
  return "Pieces to Advance: " + gc.convertValue(p.pieces) + "/" + gc.convertValue(p.pieceToAdvance) + "\n" +
         "Level: " + intText(s.LVL) + "/" + intText(s.MaxLVL) + "\n" + "Exp: " + gc.convertValue(s.cEXP) + "/" +
         gc.convertValue(s.bEXP) + expEnd;
}

// Both records must be present, since they are dereferenced unchecked; updatePetInfo tests them
// before calling.
void writeInfo(PetController& pets, const PetSlot& pet) {
  const PetItem& p = *pet.petitem;
  const UnitStats& s = *pet.petstats;
  setText(pets.petInfoTitle, "");
  setText(pets.petInfoTitle, p.petname.str());
  std::string body = "Advance Level: " + intText(p.advanceLevel) + "\n";
  body += progressLines(pets.game.gameController(), p, s, "\n\n");
  body += damageAndBonuses(p, s, "\n\n");
  setText(pets.petInfo, "");
  setText(pets.petInfo, std::move(body));
}

// Entry i of `names` becomes the name of the pet in slot i, null for an
// empty or absent slot.
void namesFromSlots(const Array<Ref<Node>>& slots, const Array<String>& names) {
  // The array is passed as const, yet its entries are written: the names land in the controller's
  // own list. A slot beyond the end of `names` is skipped.
  for (int32_t i = 0; i < slots.lengthOrZero(); ++i) {
    if (!names.inRange(i)) continue;
    // Cleared first, so that a slot whose pet has left does not keep the old name.
    names[i] = nullptr;
    if (const PetSlot* pet = viewOf(cellIn(slots[i])); pet && pet->petitem) names[i] = pet->petitem->petname;
  }
}

}  // namespace

// Resetting `exploring` points pickPet, removePet and petAdvance back at the active slots. A
// `slot` outside the tabs leaves all of them closed.
void PetController::openPetPanel(int32_t slot) {
  exploring = false;
  for (const Ref<Node>& tab : PetPanel) setPanel(tab, false);
  if (PetPanel.inRange(slot)) setPanel(PetPanel[slot], true);
}

void PetController::openPetInfo(int32_t slotID) {
  // The slot and the mode are stored before openInfo runs, because updatePetInfo takes no argument
  // and reads both.
  lastSlotPickedPet = slotID;
  exploring = false;
  openInfo(placedPet(slotID) != nullptr);
}

void PetController::openExplorer(int32_t slot) {
  lastSlotPickedPetExp = slot;
  exploring = true;
  openInfo(exploringPetAt(slot) != nullptr);
}

void PetController::openInfo(bool holdsPet) {
  if (!holdsPet) {
    // updatePetInfo writes no text for an empty slot, so without this the panel would open with
    // the previous pet's lines.
    setText(petInfo, "");
    setText(petInfoTitle, "");
  } else {
    updatePetInfo();
  }
  setPanel(petInfoPanel, true);
}

// The name list is rebuilt for the whole set of slots, but only while the slot opened last holds a
// pet with both records. Otherwise names and texts stay as they were.
void PetController::updatePetInfo() {
  if (exploring) {
    const PetSlot* pet = exploringPetAt(lastSlotPickedPetExp);
    if (!pet || !pet->petitem || !pet->petstats) return;
    namesFromSlots(petSlotPickedExp, petActiveExp);
    writeInfo(*this, *pet);
    // Returns before the sum: exploring pets add nothing to it, as calculatePet reads the active
    // slots alone.
    return;
  }
  if (const PetSlot* pet = placedPet(lastSlotPickedPet); pet && pet->petitem && pet->petstats) {
    namesFromSlots(petSlotPicked, petActive);
    writeInfo(*this, *pet);
  }
  // Runs even when the opened slot is empty, since the other active slots still count.
  calculatePet();
}

// Works from this cell's own records, so it serves pets in the pool as well as seated ones and
// changes neither the name lists nor the sum.
void PetSlot::updatePetInfo() {
  if (!pets || !petitem || !petstats) return;
  const PetItem& p = *petitem;
  const UnitStats& s = *petstats;
  const GameController& gc = pets->game.gameController();
  std::string text = p.petname.str() + "\n";
  // The same piece count is measured against a different price: towards the next advance once
  // captured, towards the capture before that. With 3 pieces and a capture price of 10, an
  // uncaptured pet is shown as needing 3 of 10.
  if (p.enabled) {
    text += "Captured\n" + progressLines(gc, p, s, "\n");
  } else {
    text += "Need " + gc.convertValue(p.pieces) + "/" + gc.convertValue(p.pieceToCapture) + " to capture\n";
  }
  text += damageAndBonuses(p, s, "\n");
  setText(pets->petInfoPopup, "");
  setText(pets->petInfoPopup, std::move(text));
  pets->game.uiController().showPetPopupPanel();
}

}  // namespace fw
