// A pet's pieces, captures, levels and advances, and the titans its capture
// unlocks.
#include "battle/BattleController.h"
#include "maps/PetCells.h"
#include "maps/PetController.h"
#include "maps/PetSlot.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

using namespace pet_cells;

namespace {

// The steps of one level or one advance; a bonus of 0 is one the pet lacks
// and stays 0.
struct Steps {
  // attackInterval is a fraction of the current value; the other steps are plain amounts to add.
  float attackInterval, dmgBase, enemyChance, dodge, regen, battleup, drops, supply, blockCounter, charges;
};
// One level takes an attack interval of 2.00 s to 1.99 s and a dmgBase of 0.20 to 0.21.
constexpr Steps kLevelSteps{-0.005f, 0.01f, 1, 0.5f, 0.1f, 1, 1, 1, 0.5f, 1};
constexpr Steps kAdvanceSteps{-0.05f, 0.05f, 5, 1, 0.5f, 10, 10, 10, 1, 5};

// The steps passed here are positive, so a bonus that starts above 0 cannot fall back to 0 and
// stop growing.
void grow(float& v, float step) {
  if (v != 0) v += step;
}

void applySteps(PetItem& p, UnitStats* s, const Steps& k) {
  // The change compounds: two advances take 2.0 s to 1.9 s and then to 1.805 s, so the interval
  // shrinks by less each time.
  if (s && s->bAS != 0) s->bAS = s->bAS + s->bAS * k.attackInterval;
  grow(p.dmgBase, k.dmgBase);
  for (float* f : {&p.moreMagic, &p.moreRare, &p.moreUnique, &p.moreBoss}) grow(*f, k.enemyChance);
  grow(p.dodge, k.dodge);
  grow(p.hpregen, k.regen);
  grow(p.mpregen, k.regen);
  grow(p.battleup, k.battleup);
  grow(p.quality, k.drops);
  grow(p.quantity, k.drops);
  grow(p.hpsupply, k.supply);
  grow(p.mpsupply, k.supply);
  grow(p.block, k.blockCounter);
  grow(p.counter, k.blockCounter);
  for (float* f : {&p.frenzycharge, &p.powercharge, &p.armorcharge}) grow(*f, k.charges);
}

// The level cap after an advance; past 100 it stays.
int32_t nextCap(int32_t cap) {
  switch (cap) {
    case 10: return 25;
    case 25: return 50;
    case 50: return 75;
    case 75: return 100;
    // A cap outside the table, 100 included, is returned unchanged, so a pet at 100 can still
    // advance for the bonuses alone.
    default: return cap;
  }
}

}  // namespace

void PetController::petLootDropped(int32_t slot, const std::string& petName) {
  (void)petName;
  // A drop for an index without a pet is not counted in piecesDropped, though the refresh below
  // still runs.
  PetSlot* pet = petList.inRange(slot) ? viewOf(petList[slot]) : nullptr;
  if (pet && pet->petitem) {
    pet->petitem->pieces = wrapAdd(pet->petitem->pieces, 1);
    ++piecesDropped;
  }
  updatePieces();
}

void PetController::updatePieces() {
  for (int32_t i = 0; i < petList.lengthOrZero(); ++i) {
    const PetSlot* pet = viewOf(petList[i]);
    if (!pet || !pet->petitem) continue;
    PetItem& p = *pet->petitem;
    // A capture spends its price once and the rest stays: 12 pieces at a price of 10 leave 2,
    // which then count towards the first advance. `enabled` keeps later passes from charging
    // again.
    if (!p.enabled && p.pieces >= p.pieceToCapture) {
      p.pieces = wrapSub(p.pieces, p.pieceToCapture);
      p.enabled = true;
      // Called after `enabled` is set, because checkTitan looks for enabled pets.
      checkTitan();
    }
    if (!petListList.inRange(i) || !petListList[i] || petListList[i]->childCount() <= 3) continue;
    const Ref<Node>& progress = petListList[i]->child(3);
    if (progress->childCount() <= 1) continue;
    // For an uncaptured pet, 3 pieces of 10 fill 0.3 of the image.
    setFill(progress->child(1), p.enabled ? 1.0f : static_cast<float>(p.pieces) / static_cast<float>(p.pieceToCapture));
  }
  getPetScript();
}

// Only ever sets flags to true, so a titan unlocked earlier stays unlocked whatever its pet's
// state; the slots then follow the flags, not the pets.
void PetController::checkTitan() {
  Array<bool>& unlocked = game.battleController().titanUnlocked;
  for (int32_t i = 0; i < petList.lengthOrZero(); ++i) {
    const PetSlot* pet = viewOf(petList[i]);
    if (pet && pet->petitem && pet->petitem->enabled) unlocked.putIfHeld(i, true);
  }
  const Array<Ref<Node>>& slots = game.uiController().titanSlots;
  for (int32_t i = 0; i < slots.lengthOrZero(); ++i)
    if (slots[i]) slots[i]->setActive(unlocked.entryOrZero(i));
}

// Raises the bonuses only; LVL and cEXP are left as they are.
void PetController::petLevelUp(int32_t slot) {
  PetSlot* pet = placedPet(slot);
  if (!pet || !pet->petitem) return;
  applySteps(*pet->petitem, pet->petstats.get(), kLevelSteps);
  calculatePet();
  getPetScript();
}

void PetController::petAdvance() {
  PetSlot* pet = exploring ? exploringPetAt(lastSlotPickedPetExp) : placedPet(lastSlotPickedPet);
  if (!pet || !pet->petitem) {
    game.gameController().floatingMessage("No active pet!", Color::white);
    return;
  }
  PetItem& p = *pet->petitem;
  UnitStats* s = pet->petstats.get();
  // An advance needs both the pieces and a level at the current cap.
  if (!s || p.pieces < p.pieceToAdvance || s->LVL < s->MaxLVL) {
    game.gameController().floatingMessage("Requirements not met!", Color::white);
    return;
  }
  // The price is paid before it doubles: 25 pieces at a price of 20 leave 5, and the next advance
  // costs 40. In the reverse order this advance would already cost 40.
  p.pieces = wrapSub(p.pieces, p.pieceToAdvance);
  p.pieceToAdvance = wrapMul(p.pieceToAdvance, 2);
  p.advanceLevel = wrapAdd(p.advanceLevel, 1);
  s->MaxLVL = nextCap(s->MaxLVL);
  applySteps(p, s, kAdvanceSteps);
  calculatePet();
  updatePetInfo();
  getPetScript();
}

}  // namespace fw
