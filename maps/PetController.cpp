/*
 * Moves pet cells between the pool and the slots, sums the active pets' bonuses, and carries pet
 * records between the cells and the stored arrays. A tap on a pool cell hands its sibling index to
 * pickPet, which fills the slot opened last; `exploring` decides which set of slots is meant. The
 * slots' children decide who sits where, while petActived, petAdditive and the name lists are
 * derived from them and need a refresh after a move. On restore, setPetScript binds the records
 * first and seats the pets by name second.
 */
#include "maps/PetController.h"

#include "maps/PetCells.h"
#include "maps/PetSlot.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"

namespace fw {

using namespace pet_cells;

PetController::PetController(Game& g) : game(g) {}

PetSlot* PetController::placedPet(int32_t cell) const {
  // A missing scene slot and an empty one both end as null: cellIn gives null for a slot without
  // children, and viewOf passes that on.
  if (!petSlotPicked.inRange(cell)) return nullptr;
  return viewOf(cellIn(petSlotPicked[cell]));
}

PetSlot* PetController::exploringPetAt(int32_t slot) const {
  if (!petSlotPickedExp.inRange(slot)) return nullptr;
  return viewOf(cellIn(petSlotPickedExp[slot]));
}

// Rebuilds the sum from the slots instead of adjusting the old one, so repeated calls add nothing
// twice. With dmgBase 0.2 and 0.3 in two slots and the other two empty, the sum's dmgBase is 0.5.
// A bonus left out of the additions below would stay at its initial value in the sum.
void PetController::calculatePet() {
  petActived = Array<Ref<PetItem>>::New(4);
  petAdditive = New<PetItem>();
  for (int32_t i = 0; i < 4; ++i)
    if (const PetSlot* pet = placedPet(i)) petActived[i] = pet->petitem;
  PetItem& sum = *petAdditive;
  for (const Ref<PetItem>& p : petActived) {
    if (!p) continue;
    sum.armorcharge += p->armorcharge;
    sum.battleup += p->battleup;
    sum.block += p->block;
    sum.counter += p->counter;
    sum.dmgBase += p->dmgBase;
    sum.dodge += p->dodge;
    sum.frenzycharge += p->frenzycharge;
    sum.hpregen += p->hpregen;
    sum.hpsupply += p->hpsupply;
    sum.moreBoss += p->moreBoss;
    sum.moreMagic += p->moreMagic;
    sum.moreRare += p->moreRare;
    sum.moreUnique += p->moreUnique;
    sum.mpregen += p->mpregen;
    sum.mpsupply += p->mpsupply;
    sum.powercharge += p->powercharge;
    sum.quality += p->quality;
    sum.quantity += p->quantity;
  }
}

void PetController::pickPet(int32_t index) {
  const Array<Ref<Node>>& slots = exploring ? petSlotPickedExp : petSlotPicked;
  const int32_t target = exploring ? lastSlotPickedPetExp : lastSlotPickedPet;
  if (!slots.inRange(target) || !slots[target] || !petPoolPanelContent) return;
  if (index < 0 || index >= petPoolPanelContent->childCount()) return;
  Node& slot = *slots[target];
  // Both cells are fetched before either moves: once the held pet goes back to the pool, `index`
  // need not point at the tapped cell any more.
  const Ref<Node> held = cellIn(slots[target]);
  const Ref<Node> picked = petPoolPanelContent->child(index);
  takeTaps(*picked, false);
  if (held) {
    takeTaps(*held, true);
    held->setParent(petPoolPanelContent.get(), false);
  }
  picked->setParent(&slot, false);
  if (exploring && petSlotPickedExpGO.inRange(target) && petSlotPickedExpGO[target])
    petSlotPickedExpGO[target]->setAsFirstSibling();
  closePanel(petPoolPanel);
  // Has to follow the move, because it reads the slots: it enters the new pet's name in the name
  // list as well as writing the panel.
  updatePetInfo();
  if (exploring) {
    sendExplorers();
  } else {
    calculatePet();
    if (PetPanel.inRange(0)) setPanel(PetPanel[0], true);
  }
}

void PetController::removePet() {
  const Array<Ref<Node>>& slots = exploring ? petSlotPickedExp : petSlotPicked;
  const int32_t target = exploring ? lastSlotPickedPetExp : lastSlotPickedPet;
  const Ref<Node> held = slots.inRange(target) ? cellIn(slots[target]) : nullptr;
  if (!held) {
    game.gameController().floatingMessage("No active pet", Color::white);
  } else {
    takeTaps(*held, true);
    if (petPoolPanelContent) held->setParent(petPoolPanelContent.get(), false);
    // The name is cleared here directly, since updatePetInfo leaves the name list alone when the
    // slot opened last is empty.
    closePanel(petInfoPanel);
    (exploring ? petActiveExp : petActive).putIfHeld(target, nullptr);
  }
  if (!exploring) calculatePet();
}

void PetController::populatePet() {
  int32_t n = 0;
  if (petPoolPanelContent) {
    for (const Ref<Node>& cell : petPoolPanelContent->children()) {
      const PetSlot* pet = viewOf(cell);
      // Seated pets are not counted either: their cells are children of a slot, not of the pool.
      if (!pet || !pet->petitem || !pet->petitem->enabled) continue;
      cell->setActive(true);
      ++n;
    }
  }
  if (n > 0) {
    setPanel(petPoolPanel, true);
    if (PetPanel.inRange(0)) setPanel(PetPanel[0], false);
    return;
  }
  game.gameController().floatingMessage("No pets available", Color::white);
  if (placedPet(lastSlotPickedPet)) updatePetInfo();
}

void PetController::getPetScript() {
  for (int32_t i = 0; i < petList.lengthOrZero(); ++i) {
    const PetSlot* pet = viewOf(petList[i]);
    if (!pet) continue;
    petScript.putIfHeld(i, pet->petitem);
    petStat.putIfHeld(i, pet->petstats);
  }
}

void PetController::setPetScript() {
  // Saves from before the titan pets knew six pets and looked for the
  // active ones among the first six cells of the pool only.
  constexpr float kAllPets = 0.4441f;
  constexpr int32_t kFirstPets = 6;
  const bool all = game.gameController().gameVersionStored >= kAllPets;
  // With twelve cells in petList, an older save binds pets 0 to 5; cells 6 to 11 keep the records
  // they already have.
  const int32_t pets = all ? petList.lengthOrZero() : std::min(kFirstPets, petList.lengthOrZero());
  for (int32_t i = 0; i < pets; ++i) {
    PetSlot* pet = viewOf(petList[i]);
    if (!pet) continue;
    // An entry the stored arrays lack, or hold as null, leaves the cell's own.
    const Ref<UnitStats> stats = petStat.entryOrZero(i);
    if (stats && stats->cEXP < 0) stats->cEXP = 0;
    if (const Ref<PetItem> item = petScript.entryOrZero(i)) pet->petitem = item;
    if (stats) pet->petstats = stats;
  }
  if (!petPoolPanelContent) return;
  // The records must be bound by now, since the search compares the names inside them. The bonus
  // sum is not touched here; calculatePet builds it from the seated cells.
  for (int32_t i = 0; i < 4; ++i) {
    if (!petSlotPicked.inRange(i) || !petSlotPicked[i]) continue;
    const String name = petActive.entryOrZero(i);
    if (name.isNull()) continue;
    const int32_t searched =
        all ? petPoolPanelContent->childCount() : std::min(kFirstPets, petPoolPanelContent->childCount());
    for (int32_t k = 0; k < searched; ++k) {
      const Ref<Node> cell = petPoolPanelContent->child(k);
      const PetSlot* pet = viewOf(cell);
      if (!pet || !pet->petitem || pet->petitem->petname != name) continue;
      seat(cell, *petSlotPicked[i]);
      // Seating takes the cell out of the pool, so the child positions have shifted and the search
      // must end here.
      break;
    }
  }
}

// The index comes from the cell's root, not from the node carrying the view, because pickPet
// counts direct children of the pool container.
void PetSlot::petCall() {
  if (pets) pets->pickPet(root().siblingIndex());
}

}  // namespace fw
