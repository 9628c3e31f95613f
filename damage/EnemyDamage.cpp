/*
 * Runs the turns of five enemy slots against the hero: regeneration and cast time first, then the
 * damage total, then the hit and the timed effects it starts. One set of functions serves all
 * slots, and a table of member pointers tells them which rows, skill arrays and result fields
 * belong to the slot. The total leaves its sum and the effects of each row in the controller, and
 * the hit only reads them, so a slot's total has to be calculated before its hit and for the same
 * row. Pending marks of the player's side and the enemy charges are shared between slots, so the
 * order in which enemies act decides who takes a mark. Burns, regeneration and charge decay then
 * go on as coroutines that check the battle state as they run.
 */
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "battle/BattleController.h"
#include "damage/DamageSteps.h"
#include "hero/TreeController.h"
#include "maps/MapController.h"
#include "maps/PetController.h"
#include "platform/core/IntMath.h"
#include "platform/core/Random.h"
#include "shell/Game.h"
#include "shell/GameController.h"

namespace fw {

using namespace damage;

namespace {

// Talent node whose turn scaling also thins the hero's armour against enemy
// slot 1.
constexpr int32_t kTurnScaling = 328;

// Floating-number slots of the enemy side.
constexpr int32_t kHeroHitSlot = floating::kHitOnHero;
constexpr int32_t kEnemyHPSlot = floating::kEnemyHPGain;
constexpr int32_t kEnemyMPSlot = floating::kEnemyMPGain;
constexpr int32_t kHeroBurnSlot = floating::kBurnOnHero;

// The burn amount is dealt in full on each tick, so a burn of 50 costs the hero 100 HP over its
// two ticks.
constexpr int32_t kBurnTicks = 2;
constexpr float kMinCast = 0.01f;
constexpr float kMaxCast = 5.0f;

// Everything by which the five enemy slots differ. Slot 1's own rules are
// the three flags and its regeneration ticks.
struct EnemyMembers {
  int32_t cell;  // 0 to 4: indexes kEnemies and enemyIsDead
  int32_t BattleController::*row;
  int32_t BattleController::*turns;
  // Flat list with four entries per row: index 4 * r is the active skill of row r and the next
  // three are its supports. Row 1 therefore occupies 4 to 7.
  Array<Ref<Skill>> SkillController::*skills;
  Array<int32_t> SkillController::*manaCost;
  // Read only by the hit, to divide the row's efficiency back out of a total the enemy cannot pay
  // for.
  Array<float> SkillController::*dmgEff;
  Array<float> SkillController::*amrDEff;
  // A value of 1 means that the row has no reduction. Other values are stored as their reciprocal
  // for the hero's next total.
  Array<float> SkillController::*dmgDEff;
  Array<float> SkillController::*critChance;
  Array<float> SkillController::*critMulti;
  // Per-row arrays and flags that the total fills and the hit reads at the current row.
  RowEffects effects;
  Array<double> DamageController::*recorded;
  // Talent node 328 thins the hero's armour against this slot.
  bool turnScaledArmour;
  // A mana-leech support replaces the row's MP amount rather than adding.
  bool leechReplaces;
  // Number of ticks for both HP and MP regeneration. Each tick gives the full amount, so two ticks
  // double what a skill restores.
  int32_t regenTicks;
  int32_t counterSlot;
  int32_t thornsSlot;
  const char* dealtText;
  const char* slowedText;
  const char* counterText;
};

// clang-format off
constexpr std::array<EnemyMembers, 5> kSlots{{
    {0, &BattleController::enemyTurnCount, &BattleController::enemyTurnCountTotal, &SC::SkillActiveE,
     &SC::skillERowManaCost, &SC::skillERowDMGEFF, &SC::skillERowAMRDEFF, &SC::skillERowDMGDEFF,
     &SC::skillERowCritChanceEFF, &SC::skillERowCritMultiEFF,
     kEnemyEffects[0],
     &DC::eDamage, true, true, 1, floating::kHeroCounterOnEnemy[0], floating::kThornsOnEnemy[0], "Enemy 1 dealt ", "Enemy 1 slowed the hero!", "Hero countered enemy 1!"},
    {1, &BattleController::enemyTurnCountTwo, &BattleController::enemyTurnCountTotalTwo, &SC::SkillActiveETwo,
     &SC::skillERowManaCostTwo, &SC::skillERowDMGEFFTwo, &SC::skillERowAMRDEFFTwo, &SC::skillERowDMGDEFFTwo,
     &SC::skillERowCritChanceEFFTwo, &SC::skillERowCritMultiEFFTwo,
     kEnemyEffects[1],
     &DC::eDamageTwo, false, false, 2, floating::kHeroCounterOnEnemy[1], floating::kThornsOnEnemy[1], "Enemy 2 dealt ", "Enemy 2 slowed the hero!",
     "Hero countered enemy 2!"},
    {2, &BattleController::enemyTurnCountThree, &BattleController::enemyTurnCountTotalThree,
     &SC::SkillActiveEThree, &SC::skillERowManaCostThree, &SC::skillERowDMGEFFThree, &SC::skillERowAMRDEFFThree,
     &SC::skillERowDMGDEFFThree, &SC::skillERowCritChanceEFFThree, &SC::skillERowCritMultiEFFThree,
     kEnemyEffects[2],
     &DC::eDamageThree, false, false, 2, floating::kHeroCounterOnEnemy[2], floating::kThornsOnEnemy[2], "Enemy 3 dealt ", "Enemy 3 slowed the hero!",
     "Hero countered monster 3!"},
    {3, &BattleController::enemyTurnCountFour, &BattleController::enemyTurnCountTotalFour, &SC::SkillActiveEFour,
     &SC::skillERowManaCostFour, &SC::skillERowDMGEFFFour, &SC::skillERowAMRDEFFFour, &SC::skillERowDMGDEFFFour,
     &SC::skillERowCritChanceEFFFour, &SC::skillERowCritMultiEFFFour,
     kEnemyEffects[3],
     &DC::eDamageFour, false, false, 2, floating::kHeroCounterOnEnemy[3], floating::kThornsOnEnemy[3], "Enemy 4 dealt ", "Enemy 4 slowed the hero!",
     "Hero countered monster 4!"},
    {4, &BattleController::enemyTurnCountFive, &BattleController::enemyTurnCountTotalFive, &SC::SkillActiveEFive,
     &SC::skillERowManaCostFive, &SC::skillERowDMGEFFFive, &SC::skillERowAMRDEFFFive, &SC::skillERowDMGDEFFFive,
     &SC::skillERowCritChanceEFFFive, &SC::skillERowCritMultiEFFFive,
     kEnemyEffects[4],
     &DC::eDamageFive, false, false, 2, floating::kHeroCounterOnEnemy[4], floating::kThornsOnEnemy[4], "Enemy 5 dealt ", "Enemy 5 slowed the hero!",
     "Hero countered monster 5!"},
}};
// clang-format on

// The armour rows of pets 1 to 4.
constexpr std::array<Array<float> SkillController::*, 4> kPetArmourRows{
    &SC::skillRowAMREFFPone, &SC::skillRowAMREFFPtwo, &SC::skillRowAMREFFPthree, &SC::skillRowAMREFFPfour};

// The enemies' three charges, shared by all five slots and rolled after
// every enemy hit at five times the talent tree's chance.
struct Charge {
  int32_t DamageController::*count;
  // Set while a decay coroutine is alive. It keeps a second one from starting and draining the
  // same count twice as fast.
  bool DamageController::*running;
  float TreeItem::*chance;
  Routine (DamageController::*decay)();
  const char* name;
};

// clang-format off
constexpr Charge kCharges[3] = {
    {&DC::frenzychargeE, &DC::frenzychargeboolE, &TreeItem::frenzycharge, &DC::frenzyChargeE, "frenzyChargeE"},
    {&DC::powerchargeE, &DC::powerchargeboolE, &TreeItem::powercharge, &DC::powerChargeE, "powerChargeE"},
    {&DC::armorchargeE, &DC::armorchargeboolE, &TreeItem::armorcharge, &DC::armorChargeE, "armorChargeE"},
};
// clang-format on

// The row's mana cost, in single precision.
float rowCost(const UnitStats& enemy, const Array<int32_t>& manaCost, int32_t row) {
  // Both the cast time and the hit take their cost from here, so the two mana checks compare
  // against the same rounded value.
  return valueAt(enemy.scaledMPEFF, row) * static_cast<float>(valueAt(manaCost, row));
}

// Calls f with every pending mark source of the player's side, in the order
// hero, pet 1 to pet 4.
template <class F>
void forPlayerSide(F&& f) {
  f(kHeroEffects, kHeroMarks, "Hero dealt ");
  for (const PetMembers& p : kPets) f(p.effects, p.marks, p.dealtText);
}

// Prepares a slot's turn. Mana is only compared with the cost here and is deducted later by the
// hit, which repeats the check. A slot without a stats record is left alone.
void preCast(DamageController& dc, const EnemyMembers& m) {
  Game& game = dc.game;
  UnitStats* record = (game.statsController().*kEnemies[static_cast<size_t>(m.cell)].stats).get();
  if (!record) return;
  UnitStats& enemy = *record;
  const BattleController& battle = game.battleController();
  const float mpregen = orNeutral(game.treeController().treeAdditive).mpregen;
  const float mapCast = orNeutral(game.mapController().mapAdditive).castTimeMultiplier;
  const int32_t row = battle.*m.row;

  if (enemy.cHP < enemy.mHP) {
    // The kill count acts as hundredths of a percent of maximum HP: 50 kills and 1000 maximum HP
    // restore 1000 * 0.5 / 100 = 5.
    double amount = enemy.mHP * static_cast<double>(static_cast<float>(battle.enemyKilledCount) / 100.0f) / 100.0;
    // The amount is cut to the missing HP before it is added, so the floating number shows what
    // was really healed.
    if (enemy.cHP + amount > enemy.mHP) amount = enemy.mHP - enemy.cHP;
    enemy.cHP += amount;
    dc.damageController(kEnemyHPSlot, amount);
  }
  if (mpregen > 0 && enemy.cMP < enemy.mMP) {
    // A regeneration value of 2 with 500 maximum mana gives 500 * 0.02 * 10 = 100, again cut to
    // what is missing.
    double amount = enemy.mMP * static_cast<double>(mpregen / 100.0f) * 10.0;
    if (enemy.cMP + amount > enemy.mMP) amount = enemy.mMP - enemy.cMP;
    enemy.cMP += amount;
    dc.damageController(kEnemyMPSlot, amount);
  }

  // Finished turns and frenzy charges add into one divisor.
  const float divisor =
      (static_cast<float>(battle.*m.turns) / 100.0f + 1.0f) + static_cast<float>(dc.frenzychargeE) / 100.0f;
  // This comes after the mana regeneration above, so mana gained just now can already make the row
  // affordable.
  const double cost = rowCost(enemy, game.skillController().*m.manaCost, row);
  // With a base of 2, a row factor of 1.5, a map bonus of 20, 20 turns and 5 frenzy charges, the
  // divisor is 1.25 and the cast takes 2 * 1.5 / 1.2 / 1.25 = 2 seconds. Without enough mana the
  // row factor and the map bonus drop out, leaving 2 / 1.25 = 1.6.
  float cast = enemy.cMP >= cost ? enemy.bAS * valueAt(enemy.scaledCastEFF, row) / (mapCast / 100.0f + 1.0f) / divisor
                                 : enemy.bAS / divisor;
  // The slows work on a bounded value, so a cast of 8 counts as 5 before they apply.
  cast = clampf(cast, kMinCast, kMaxCast);
  // Only the first enemy to start a turn takes the player's pending slows.
  takePlayerSlows(dc, cast);
  // A slow can move the value out of the range again, so the bounds are applied once more before
  // it is stored.
  cast = clampf(cast, kMinCast, kMaxCast);
  enemy.cAS = cast;
  put(dc.eAS, row, cast);
}

// The element values after the hero's armour, each floored at 1, and
// their sum less 6 (the smallest sum is 1).
double elementSum(DamageController& dc, const EnemyMembers& m, UnitStats& result) {
  Game& game = dc.game;
  const BattleController& battle = game.battleController();
  const SkillController& skills = game.skillController();
  StatsController& stats = game.statsController();
  const UnitStats& enemy = orNeutral(stats.*kEnemies[static_cast<size_t>(m.cell)].stats);
  const UnitStats& hero = orNeutral(stats.heroStats);
  const int32_t row = battle.*m.row;
  const float turns = static_cast<float>(battle.*m.turns);

  // The field outlives this call. Without the reset, the scaling set for slot 1 would also weaken
  // the armour against the other four slots.
  dc.turnscalerHero = 1;
  if (m.turnScaledArmour) {
    // Ten hero turns give 10 * 0.2 + 1 = 3, which leaves a third of the armour.
    dc.turnscalerHero = game.treeController().nodeTaken(kTurnScaling)
                            ? static_cast<float>(battle.heroTurnCountTotal) * 0.2f + 1.0f
                            : 1.0f;
  }
  // This is the first of two turn scalings: 50 turns multiply each element by 6 here, and the
  // finished sum grows by a further 1.5 in applyPendingFactors.
  const float turnFactor = turns / 10.0f + 1.0f;
  // The armour bonus counts only while there is at least one charge: 10 charges and a bonus of 20
  // give 0.1 + 1 + 0.2 = 1.3.
  const float armourFactor = dc.armorcharge < 1 ? 1.0f
                                                : static_cast<float>(dc.armorcharge) / 100.0f + 1.0f +
                                                      orNeutral(game.GetGameInstace().gVar).armorEff / 100.0f;
  const float powerFactor = dc.powerchargeE < 1 ? 1.0f : static_cast<float>(dc.powerchargeE) / 100.0f + 1.0f;

  // The armour rows of the hero's and every pet's current row, and this
  // slot's armour debuff as its single-precision reciprocal.
  std::array<float, 6> armourRows;
  armourRows[0] = valueAt(skills.skillRowAMREFF, battle.heroTurnCount);
  // All six factors multiply together, so a debuff value of 2 halves the armour of each element.
  armourRows[1] = reciprocal(valueAt(skills.*m.amrDEff, row));
  for (int32_t cell = 0; cell < 4; ++cell)
    armourRows[static_cast<size_t>(cell) + 2] =
        valueAt(skills.*kPetArmourRows[static_cast<size_t>(cell)], valueAt(battle.petTurnCount, cell));

  result.totalDMG = 0;
  for (int32_t e = 0; e < elements::count; ++e) {
    const double dealt = valueAt(enemy.*elements::scaledDamage[e], row) * static_cast<double>(powerFactor) * turnFactor;
    double armour = hero.*elements::scaledArmor[e] * static_cast<double>(armourFactor);
    for (float f : armourRows) armour *= f;
    armour /= dc.turnscalerHero;
    // Armour takes a larger share of small hits: 100 dealt against 99 armour gives 100 * 100 / 200
    // = 50. The added 1 keeps the division defined when damage and armour are both 0.
    double value = dealt * (dealt / (dealt + armour + 1));
    // Also a value that is not a number lands on the floor.
    if (!(value > 1)) value = 1;
    result.*elements::flatDamage[e] = value;
  }
  // Elements at their floor cancel out: one element at 50 beside six at 1 gives 56 - 6 = 50.
  return result.PDMG + result.FDMG + result.IDMG + result.LDMG + result.WDMG + result.CDMG + result.HDMG - 6;
}

// The crit roll, drawn on every call before any other draw.
void rollCrit(DamageController& dc, const EnemyMembers& m, double& sum) {
  Game& game = dc.game;
  const SkillController& skills = game.skillController();
  const MapItem& maps = orNeutral(game.mapController().mapAdditive);
  const TreeItem& tree = orNeutral(game.treeController().treeAdditive);
  const int32_t row = game.battleController().*m.row;
  const float roll = game.random().Range(0.0f, 100.0f);
  // The bonuses scale the row's chance instead of adding to it: 5 with a map bonus of 100 and a
  // tree bonus of 50 becomes 5 * 2 * 1.5 = 15.
  const float chance =
      valueAt(skills.*m.critChance, row) * (maps.critChance / 100.0f + 1.0f) * (tree.critChance / 100.0f + 1.0f);
  if (roll <= chance) {
    const float multiplier =
        valueAt(skills.*m.critMulti, row) * (maps.critMulti / 100.0f + 1.0f) * (tree.critMulti / 100.0f + 1.0f);
    sum *= multiplier;
    dc.critAttackE = true;
  }
}

// The player's pending reductions, this slot's own reduction of the hero's
// next total, and the growth with the battle's turns.
void applyPendingFactors(DamageController& dc, const EnemyMembers& m, double& sum) {
  const BattleController& battle = dc.game.battleController();
  const int32_t row = battle.*m.row;
  const float turns = static_cast<float>(battle.*m.turns);
  // Whichever enemy totals first takes the player's pending reductions.
  forPlayerSide([&](const RowEffects&, const Marks& marks, const char*) {
    // Marks that are not pending are skipped, so their stored factor has no influence on the sum.
    if (!(dc.*marks.dmgdeff)) return;
    // Several pending reductions multiply: 200 with factors 0.8 and 0.5 becomes 80. Factor and
    // flag are then reset so that the next enemy's total does not use them again.
    sum *= dc.*marks.dmgefff;
    dc.*marks.dmgefff = 1;
    dc.*marks.dmgdeff = false;
  });
  const float reduction = valueAt(dc.game.skillController().*m.dmgDEff, row);
  // A value of 1.25 is stored as 0.8. The two fields are shared by all five slots, so a later
  // enemy's reduction replaces a waiting one and does not stack with it. The divisor check keeps
  // unusable values out of the division.
  if (reduction != 1 && usableDivisor(reduction)) {
    dc.edmgdeff = true;
    dc.edmgefff = 1.0f / reduction;
  }
  sum *= turns / 100.0f + 1.0f;
}

// Each row's effect from its active skill's element.
void prepareEnemyRowEffects(DamageController& dc, const FreshEffects& fx, const Array<Ref<Skill>>& slots,
                            const UnitStats& result) {
  // The names bind by position, so their order has to follow the declaration order of
  // FreshEffects. Writing through them fills the row arrays that the hit reads later.
  auto& [burn, burns, heal, heals, mana, manas, stuns, slow, slows] = fx;
  for (int32_t r = 0; r < kRows; ++r) {
    const Ref<Skill> s = valueAt(slots, 4 * r);
    // A row without an active skill keeps the state that renewRowEffects gave it.
    if (!s) continue;
    switch (s->SkillElements) {
      case SkillElements::Fire:
        // This is the amount per tick, taken from the fire value before crit and reductions: 100
        // fire damage and a multiplier of 0.5 burn for 50 each tick.
        burn[r] = result.FDMG * s->dotMulti;
        burns[r] = true;
        break;
      case SkillElements::Frost:
        // The stored value is the speed that remains: a slow of 0.3 gives 0.7, and 0.95 is held at
        // 0.1.
        slow[r] = clampf(1.0f - s->slowMulti, 0.1f, 1.0f);
        slows[r] = true;
        break;
      case SkillElements::Lightning:
        // The stun is decided while the total is calculated. The hit applies it only if the row is
        // current and its mana is paid.
        if (s->stunChance >= static_cast<float>(dc.game.random().Range(0, 101))) stuns[r] = true;
        break;
      case SkillElements::Holy: {
        // The last row heals from the whole total.
        const double amount = r == 2 ? result.totalDMG * s->regenMulti * 10.0 : result.HDMG * s->regenMulti;
        // Holy restores HP and MP by the same amount. In the last row a total of 500 and a
        // multiplier of 0.02 give 500 * 0.02 * 10 = 100.
        heal[r] = amount;
        heals[r] = true;
        mana[r] = amount;
        manas[r] = true;
        break;
      }
      default:
        // Clearing the triggers is enough for burn and heal, because the hit reads their amounts
        // only where the trigger is set.
        burns[r] = heals[r] = manas[r] = stuns[r] = slows[r] = false;
        slow[r] = 1;
        break;
    }
  }
}

// Mana-leech supports, position by position across the rows.
void addLeechSupports(const SkillController& skills, const EnemyMembers& m, const FreshEffects& fx,
                      const Array<Ref<Skill>>& slots, double totalDMG) {
  for (int32_t position = 1; position <= 3; ++position) {
    for (int32_t r = 0; r < kRows; ++r) {
      const Ref<Skill> s = valueAt(slots, 4 * r + position);
      if (!s || !skills.isKind(*s, SkillKind::ManaLeech)) continue;
      const double amount = totalDMG * s->regenMulti * 10.0;
      fx.MPRegenTrigger[r] = true;
      // A total of 300 and a multiplier of 0.01 give 30. On top of a Holy amount of 40 the row
      // then holds 70, or just 30 in the slot that replaces. There the support in the last
      // position wins if a row has several.
      fx.MPRegenDamage[r] = m.leechReplaces ? amount : fx.MPRegenDamage[r] + amount;
    }
  }
}

// Builds the slot's total and then the effects of every row, not just the current one. Only the
// sum passes through crit, reductions and turn growth, while the element values in the result stay
// as they were after armour.
void total(DamageController& dc, const EnemyMembers& m) {
  Game& game = dc.game;
  const SkillController& skills = game.skillController();
  // The total record is dereferenced without a check, so it has to exist before this is called.
  UnitStats& result = *(dc.*kEnemies[static_cast<size_t>(m.cell)].total);

  double sum = elementSum(dc, m, result);
  rollCrit(dc, m, sum);
  applyPendingFactors(dc, m, sum);
  // This has to be stored before the row effects are prepared, because the last row's Holy amount
  // is taken from it.
  result.totalDMG = finiteTotal(sum);
  put(dc.*m.recorded, game.battleController().*m.row, result.totalDMG);
  game.uiController().enemyStats();

  const FreshEffects fx = renewRowEffects(dc, m.effects);
  const Array<Ref<Skill>>& slots = skills.*m.skills;
  prepareEnemyRowEffects(dc, fx, slots, result);
  // Leech comes after the active skills because Holy assigns the row's MP amount and would
  // overwrite a leech written earlier.
  addLeechSupports(skills, m, fx, slots, result.totalDMG);
}

// Applies the stored total to the hero, pays the mana, starts the row's effects, then rolls
// charges and the counter and lets thorns strike. The early return comes before all of these, so a
// blocked hit costs no mana, makes no random draw and leaves the pending thorns in place.
void hit(DamageController& dc, const EnemyMembers& m) {
  Game& game = dc.game;
  BattleController& battle = game.battleController();
  StatsController& stats = game.statsController();
  UIController& ui = game.uiController();
  const EnemySlot& slot = kEnemies[static_cast<size_t>(m.cell)];
  UnitStats* heroRecord = stats.heroStats.get();
  UnitStats* enemyRecord = (stats.*slot.stats).get();
  // The last stand shields the hero, and pending thorns wait for a later hit.
  if (battle.cannotdie || !heroRecord || !(heroRecord->cHP > 0) || !enemyRecord || !(enemyRecord->cHP > 0) ||
      battle.battleSequenceEnded)
    return;
  UnitStats& hero = *heroRecord;
  UnitStats& enemy = *enemyRecord;
  SkillController& skills = game.skillController();
  const TreeItem& tree = orNeutral(game.treeController().treeAdditive);
  const PetItem& pets = orNeutral(game.petController().petAdditive);
  const int32_t row = battle.*m.row;
  const double full = orNeutral(dc.*slot.total).totalDMG;

  // Unpaid, the hit loses the row's damage efficiency that the enemy's
  // scaled damage holds, and the row's effects.
  const double cost = rowCost(enemy, skills.*m.manaCost, row);
  // Checked again instead of relying on the cast time's check, because the enemy's mana may have
  // changed in between.
  const bool paid = enemy.cMP >= cost;
  const float eff = valueAt(skills.*m.dmgEff, row);
  // An unpaid total of 300 with an efficiency of 1.5 lands as 200. An efficiency that cannot serve
  // as a divisor leaves the total unchanged.
  const double dealt = paid ? full : full / static_cast<double>(usableDivisor(eff) ? eff : 1.0f);
  hero.cHP -= dealt;
  if (hero.cHP < 0) hero.cHP = 0;
  ui.ehit();
  if (paid) {
    enemy.cMP -= cost;
    if (enemy.cMP < 0) enemy.cMP = 0;
  }
  // The number shows the whole hit, even when the hero had less HP left than that.
  dc.damageController(kHeroHitSlot, dealt);
  if (ui.logOpened) ui.LogText(m.dealtText + game.GetGameInstace().convertValue(dealt) + " damage!", Color::white);

  if (paid) {
    const RowEffects& fx = m.effects;
    Scheduler& scheduler = game.scheduler();
    // The coroutine receives the amount by value, so a later total that rewrites the row arrays
    // does not change a burn already running.
    if (valueAt(dc.*fx.DOTTrigger, row))
      scheduler.start(&dc, dc.eDoT(valueAt(dc.*fx.DOTDamage, row), kBurnTicks), 0, "eDoT");
    if (valueAt(dc.*fx.RegenTrigger, row))
      scheduler.start(&dc, dc.eRegen(valueAt(dc.*fx.RegenDamage, row), m.regenTicks), 0, "eRegen");
    if (valueAt(dc.*fx.MPRegenTrigger, row))
      scheduler.start(&dc, dc.eRegenMP(valueAt(dc.*fx.MPRegenDamage, row), m.regenTicks), 0, "eRegenMP");
    if (valueAt(dc.*fx.stunTrigger, row)) {
      battle.StunnedHero = true;
      showIcon(dc.status, 1);
    }
    if (valueAt(dc.*fx.slowTrigger, row)) {
      dc.*fx.slowedEnemy = true;
      dc.*fx.slowedEnemyMulti = valueAt(dc.*fx.slowMulti, row);
      showIcon(dc.status, 0);
      logLine(game, m.slowedText);
      ui.ehit();
    }
  }

  // Charges are rolled for paid and unpaid hits alike, and also when this hit has killed the hero.
  for (const Charge& c : kCharges) {
    const int32_t roll = game.random().Range(1, 101);
    // A tree chance of 4 becomes 20, so rolls from 1 to 20 succeed. The number is drawn before
    // this test, which keeps the count of draws equal for any chance.
    if (!(tree.*c.chance * 5.0f >= static_cast<float>(roll))) continue;
    dc.*c.count = wrapAdd(dc.*c.count, 1);
    // One coroutine drains the whole count, so a further charge only raises the number it is
    // working on. The count has to go up first, since the decay loop ends at once when it finds 0.
    if (!(dc.*c.running)) game.scheduler().start(&dc, (dc.*c.decay)(), 0, c.name);
  }

  const float counter = tree.counter + pets.counter;
  // Tree and pet chances add up: 10 and 5 counter on 15. The conditions run left to right, so no
  // number is drawn when the hero is dead or has no counter chance.
  if (hero.cHP > 0 && counter > 0 && counter >= static_cast<float>(game.random().Range(0, 101))) {
    showIcon(dc.status, 2);
    const double amount = dc.heroTotalDMG->totalDMG;
    // Cells count from 0 while woundEnemy is given the slot number counted from 1. The damage is
    // the hero's last stored total, not a new calculation.
    woundEnemy(dc, m.cell + 1, amount);
    dc.damageController(m.counterSlot, amount);
    ui.hit(battle.heroTurnCount);
    logLine(game, m.counterText);
  }

  // Every pending thorns strikes the first enemy hit that gets here, also
  // one whose enemy the counter just killed.
  forPlayerSide([&](const RowEffects&, const Marks& marks, const char* source) {
    if (!(dc.*marks.thorns)) return;
    // Thorns use the full total even when the hit was unpaid: 300 with a factor of 0.2 returns 60
    // although only 200 landed. Clearing the flag makes each mark strike once.
    const double amount = full * dc.*marks.thornsdmg;
    woundEnemy(dc, m.cell + 1, amount);
    dc.*marks.thorns = false;
    dc.damageController(m.thornsSlot, amount);
    if (ui.logOpened) ui.LogText(source + game.GetGameInstace().convertValue(amount) + " Thorns damage!", Color::white);
  });
}

}  // namespace

void damage::burnHero(DamageController& dc, double dotdamage) {
  Game& game = dc.game;
  UnitStats* hero = game.statsController().heroStats.get();
  if (!hero) return;
  hero->cHP -= dotdamage;
  // Only the last stand holds HP at 0 here. Otherwise a burn can leave it negative, which the
  // later checks for HP above 0 also treat as dead.
  if (game.battleController().cannotdie && hero->cHP < 0) hero->cHP = 0;
  dc.damageController(kHeroBurnSlot, dotdamage);
}

void DamageController::checkEMana() { preCast(*this, kSlots[0]); }
void DamageController::checkEManaTwo() { preCast(*this, kSlots[1]); }
void DamageController::checkEManaThree() { preCast(*this, kSlots[2]); }
void DamageController::checkEManaFour() { preCast(*this, kSlots[3]); }
void DamageController::checkEManaFive() { preCast(*this, kSlots[4]); }

void DamageController::calculateTotalEDMG() { total(*this, kSlots[0]); }
void DamageController::calculateTotalEDMGTwo() { total(*this, kSlots[1]); }
void DamageController::calculateTotalEDMGThree() { total(*this, kSlots[2]); }
void DamageController::calculateTotalEDMGFour() { total(*this, kSlots[3]); }
void DamageController::calculateTotalEDMGFive() { total(*this, kSlots[4]); }

// These use the total and row effects stored by the matching calculateTotalEDMG call. If the row
// changed in between, damage and effects would come from different rows.
void DamageController::enemyDamageCalc() { hit(*this, kSlots[0]); }
void DamageController::enemyDamageCalcTwo() { hit(*this, kSlots[1]); }
void DamageController::enemyDamageCalcThree() { hit(*this, kSlots[2]); }
void DamageController::enemyDamageCalcFour() { hit(*this, kSlots[3]); }
void DamageController::enemyDamageCalcFive() { hit(*this, kSlots[4]); }

namespace {

// Shared condition of the burn and regeneration ticks: the hero has to exist and be alive, and the
// battle must not have ended.
bool enemyTicking(Game& game) {
  const UnitStats* hero = game.statsController().heroStats.get();
  return hero && hero->cHP > 0 && !game.battleController().battleSequenceEnded;
}

// Every living enemy gains the amount, then every slot is held to its
// maximum; the number shows the amount, whatever was healed.
void regenerateEnemies(DamageController& dc, double UnitStats::*current, double UnitStats::*maximum, double amount,
                       int32_t shown) {
  Game& game = dc.game;
  const BattleController& battle = game.battleController();
  for (int32_t cell = 0; cell < 5; ++cell) {
    const EnemySlot& e = kEnemies[static_cast<size_t>(cell)];
    // Each living enemy gets the whole amount, not a share: a tick of 50 with three alive adds up
    // to 150 before the caps, while one number of 50 is shown.
    if (UnitStats* u = (game.statsController().*e.stats).get(); u && !valueAt(battle.enemyIsDead, cell))
      u->*current += amount;
  }
  for (const EnemySlot& e : kEnemies)
    if (UnitStats* u = (game.statsController().*e.stats).get(); u && u->*current >= u->*maximum)
      u->*current = u->*maximum;
  dc.damageController(shown, amount);
}

// The enemy side's decay of one charge kind. Its interval is fixed when it
// starts: 8 battle seconds in a mirror battle, else 20.
Routine enemyDecay(DamageController& dc, int32_t DamageController::*count, bool DamageController::*running,
                   int32_t icon) {
  const BattleController& battle = dc.game.battleController();
  // At game speed 2 the wait is 8 / 2 = 4 or 20 / 2 = 10 real seconds.
  const float interval = (battle.mirror ? 8.0f : 20.0f) / battle.gameSpeed;
  // Set before the first wait, so that a charge gained during it does not start a second decay.
  dc.*running = true;
  if (const Ref<Node> shown = valueAt(dc.chargesE, icon)) shown->setActive(true);
  // One charge goes per interval, so three charges last three intervals and each one gained on the
  // way adds another.
  while (dc.*count > 0) {
    co_await waitSeconds(interval);
    // A reset during the wait leaves 0, not -1.
    if (dc.*count > 0) dc.*count -= 1;
  }
  // Reached only when the count is 0. From here on the next charge has to start a new coroutine.
  dc.*running = false;
  if (const Ref<Node> shown = valueAt(dc.chargesE, icon)) shown->setActive(false);
}

}  // namespace

// The first tick falls at once and the wait follows it, so two ticks land at 0 and 1 battle
// seconds.
Routine DamageController::eDoT(double dotdamage, int32_t dotcount) {
  for (int32_t i = 0; i < dotcount; ++i) {
    // Skipping a tick also skips its wait, so once the hero is dead or the battle is over the
    // remaining rounds run out immediately and the coroutine ends.
    if (!enemyTicking(game)) continue;
    damage::burnHero(*this, dotdamage);
    // The speed is read anew for each tick, so a change during the burn affects the next wait,
    // unlike the fixed interval of the charge decay.
    co_await waitSeconds(1.0f / game.battleController().gameSpeed);
  }
}

// Heals every living enemy, not just the one whose hit started it. Several of these can run side
// by side, each with its own amount.
Routine DamageController::eRegen(double regendamage, int32_t regencount) {
  for (int32_t i = 0; i < regencount; ++i) {
    if (!enemyTicking(game)) continue;
    regenerateEnemies(*this, &UnitStats::cHP, &UnitStats::sbHP, regendamage, kEnemyHPSlot);
    co_await waitSeconds(1.0f / game.battleController().gameSpeed);
  }
}

Routine DamageController::eRegenMP(double regendamage, int32_t regencount) {
  for (int32_t i = 0; i < regencount; ++i) {
    if (!enemyTicking(game)) continue;
    regenerateEnemies(*this, &UnitStats::cMP, &UnitStats::sbMP, regendamage, kEnemyMPSlot);
    co_await waitSeconds(1.0f / game.battleController().gameSpeed);
  }
}

// Hands back the shared decay coroutine, which keeps a reference to this controller, so the
// controller has to outlive it. The last argument is the icon's index in chargesE.
Routine DamageController::frenzyChargeE() {
  return enemyDecay(*this, &DamageController::frenzychargeE, &DamageController::frenzychargeboolE, 0);
}

// The icon order differs from the order of the charge table: power uses index 2 and armour index
// 1.
Routine DamageController::powerChargeE() {
  return enemyDecay(*this, &DamageController::powerchargeE, &DamageController::powerchargeboolE, 2);
}

Routine DamageController::armorChargeE() {
  return enemyDecay(*this, &DamageController::armorchargeE, &DamageController::armorchargeboolE, 1);
}

}  // namespace fw
