/*
 * Gives the four pets the same three steps as the hero: preCast sets the cast time, total derives
 * the damage and row effects, and hit pays and lands it. Each step takes a PetMembers entry that
 * names the fields of its pet, and the current row comes from petTurnCount. Pet totals are shares
 * of heroTotalDMG, so the hero's total has to be computed first. All pets pay from the hero's MP,
 * so one pet's hit can leave the next unable to pay.
 */
#include "battle/BattleController.h"
#include "damage/DamageSteps.h"
#include "maps/PetController.h"
#include "maps/PetSlot.h"
#include "shell/Game.h"

namespace fw {

using namespace damage;

namespace {

// The pet placed in cell `cell` with both its records, or null.
PetSlot* placedPet(Game& game, int32_t cell) {
  PetSlot* view = game.petController().placedPet(cell);
  // Both records are required, so callers may dereference petitem and petstats without testing
  // them.
  return view && view->petitem && view->petstats ? view : nullptr;
}

// A pet's row is paid from the hero's mana, scaled by the pet's damage
// share; no turn scaler and no gear or talent reduction.
float petRowCost(const SkillController& skills, const PetMembers& p, int32_t row, float dmgBase) {
  // Efficiency 1.2 on a cost of 30 with a dmgBase of 0.5 costs 18 MP.
  return valueAt(skills.*p.mpEff, row) * static_cast<float>(valueAt(skills.*p.manaCost, row)) * dmgBase;
}

// Tests the hero's MP without spending it. An empty cell returns before takeEnemySlows, so a
// waiting slow stays for another caster.
void preCast(DamageController& dc, const PetMembers& p) {
  Game& game = dc.game;
  PetSlot* pet = placedPet(game, p.cell);
  if (!pet) return;
  const int32_t row = valueAt(game.battleController().petTurnCount, p.cell);
  const SkillController& skills = game.skillController();
  const double heroMana = orNeutral(game.statsController().heroStats).cMP;
  UnitStats& stats = *pet->petstats;
  float cast = heroMana >= petRowCost(skills, p, row, pet->petitem->dmgBase)
                   ? stats.bAS * valueAt(skills.*p.castEff, row)
                   : stats.bAS;
  cast = clampf(cast, 0.1f, 10.0f);
  takeEnemySlows(dc, cast);
  // The second clamp follows the slows: a cast of 0.1 slowed by 0.5 is 0.2 and ends at 0.5.
  stats.cAS = clampf(cast, 0.5f, 10.0f);
}

// A pet's total is the hero's latest total scaled by the pet's share and
// its row's damage efficiency.
void total(DamageController& dc, const PetMembers& p) {
  Game& game = dc.game;
  const SkillController& skills = game.skillController();
  const Array<Ref<Skill>>& slots = skills.*p.slots;
  UnitStats& result = *(dc.*p.total);
  Array<int32_t>& types = dc.*p.dmgtype;
  // Types and totals are reset before the pet is looked up, so an emptied cell ends with a total
  // of 0 and not its old one.
  renew(types, kRows);
  result.totalDMG = 0;
  result.totalDMGfromDef = 0;
  result.totalDMGfromATK = 0;
  for (int32_t r = 0; r < kRows; ++r) types[r] = damageTypeOf(valueAt(slots, 4 * r));

  const int32_t row = valueAt(game.battleController().petTurnCount, p.cell);
  if (const PetSlot* pet = placedPet(game, p.cell)) {
    // A hero total of 1000 with a dmgBase of 0.3 and efficiency 1.5 gives 450. The hero's crit and
    // one-time factor are already in that total, so the pet shares them.
    const double v = dc.heroTotalDMG->totalDMG * pet->petitem->dmgBase * valueAt(skills.*p.dmgEff, row);
    (valueAt(types, row) == 1 ? result.totalDMGfromDef : result.totalDMGfromATK) = v;
    result.totalDMG = v;
  }
  armMarks(dc, p.marks, valueAt(skills.*p.thornsRow, row), valueAt(skills.*p.dmgDEff, row));
  // The burn is based on the pet's whole total, while the hero's uses FDMG alone.
  prepareRowEffects(dc, p.effects, slots, p.firstPanelSlot, result.totalDMG);
}

// Mirrors heroDamageCalc without charges or counters. It needs the total from the matching total
// step.
void hit(DamageController& dc, const PetMembers& p) {
  Game& game = dc.game;
  UnitStats* hero = game.statsController().heroStats.get();
  BattleController& battle = game.battleController();
  if (!hero || !(hero->cHP > 0) || battle.battleSequenceEnded) return;
  const PetSlot* pet = placedPet(game, p.cell);
  if (!pet) return;
  // A hit that finds no living enemy deals, logs and costs nothing.
  const int32_t target = firstLivingTarget(game);
  if (target == 0) {
    battle.enemyIsDeadBool = true;
    return;
  }
  SkillController& skills = game.skillController();
  const int32_t row = valueAt(battle.petTurnCount, p.cell);
  const double cost = petRowCost(skills, p, row, pet->petitem->dmgBase);
  const double full = (dc.*p.total)->totalDMG;
  const bool paid = hero->cMP >= cost;
  if (paid) {
    hero->cMP -= cost;
    if (hero->cMP < 0) hero->cMP = 0;
  }
  // The unpaid 450 of a row with efficiency 1.5 lands as 300, and landHit then skips the row's
  // effects.
  const double amount = paid ? full : unpaidAmount(full, skills.*p.dmgEff, row);
  landHit(dc, target, amount, paid, p.effects, row, p.dealtText, p.slowedText);
}

}  // namespace

// These numbered entry points just pick the kPets entry; behaviour changed in preCast, total or
// hit applies to all four pets.
void DamageController::checkPetOneMana() { preCast(*this, kPets[0]); }
void DamageController::checkPetTwoMana() { preCast(*this, kPets[1]); }
void DamageController::checkPetThreeMana() { preCast(*this, kPets[2]); }
void DamageController::checkPetFourMana() { preCast(*this, kPets[3]); }

void DamageController::calculatePetOneTotalHDMG() { total(*this, kPets[0]); }
void DamageController::calculatePetTwoTotalHDMG() { total(*this, kPets[1]); }
void DamageController::calculatePetThreeTotalHDMG() { total(*this, kPets[2]); }
void DamageController::calculatePetFourTotalHDMG() { total(*this, kPets[3]); }

void DamageController::petOneDamageCalc() { hit(*this, kPets[0]); }
void DamageController::petTwoDamageCalc() { hit(*this, kPets[1]); }
void DamageController::petThreeDamageCalc() { hit(*this, kPets[2]); }
void DamageController::petFourDamageCalc() { hit(*this, kPets[3]); }

}  // namespace fw
