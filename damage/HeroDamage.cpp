/*
 * Works out and lands the hero's hit for the current skill row, heroTurnCount. checkMana
 * regenerates HP and MP and sets the cast time, calculateTotalHDMG fills heroTotalDMG and the
 * per-row effect arrays, and heroDamageCalc pays the row's cost and strikes the first living enemy
 * with that stored total. The total has to be computed before the hit and before the pets' totals,
 * which scale it. checkMana tests the cost without taking it and heroDamageCalc tests it again, so
 * mana spent in between can turn a quick cast into an unpaid hit.
 */
#include <algorithm>

#include "battle/BattleController.h"
#include "damage/DamageSteps.h"
#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "maps/InventoryController.h"
#include "maps/PetController.h"
#include "platform/core/IntMath.h"
#include "platform/core/Random.h"
#include "progression/QuestController.h"
#include "shell/Game.h"
#include "shell/GameController.h"

namespace fw {

using namespace damage;

namespace {

// Talent nodes read by the hero's steps.
constexpr int32_t kPayWithHP = 302;    // rows cost five times as much HP
// If both payment nodes are taken, kPayWithHP wins, because checkMana and heroDamageCalc test it
// first.
constexpr int32_t kPaySplit = 323;     // rows cost half HP, half MP
// The rate differs by use: at 10 total turns the damage factor is 2, the cast time divisor 1.5 and
// the cost factor 1.1.
constexpr int32_t kTurnScaling = 328;  // scalers grow with the turns

// The row's cost before the payment mode and the turn scaler.
float heroRowCost(Game& game, const UnitStats& hero, int32_t row) {
  // The gear and talent reductions are percentages that multiply: efficiency 1.5 on a cost of 40
  // with 10 and 20 percent off gives 60 * 0.9 * 0.8 = 43.2.
  const EquipItem& equip = orNeutral(game.equipController().equipAdditive);
  const TreeItem& tree = orNeutral(game.treeController().treeAdditive);
  return valueAt(hero.scaledMPEFF, row) * static_cast<float>(valueAt(game.skillController().skillRowManaCost, row)) *
         (100.0f - equip.manaMultiplier) / 100.0f * (100.0f - tree.manaMultiplier) / 100.0f;
}

// Regeneration of HP or MP from a supply pool by a percentage of the
// maximum; a short pool pays what it holds.
void regenerate(DamageController& dc, double& current, double max, double& pool, float treePercent, float petPercent,
                int32_t floatingSlot) {
  // The negated comparisons also return on NaN. A full bar leaves both the pool and the display
  // untouched.
  if (!(treePercent + petPercent > 0) || !(current < max)) return;
  double amount = max * static_cast<double>(treePercent / 100.0f + petPercent / 100.0f);
  // With a maximum of 1000, 8 percent and 950 held, 80 is due but 50 fits, so a pool of 200 drops
  // to 150. A pool of 30 gives its 30 and ends at 0.
  if (pool - amount >= 0) amount = std::min(amount, max - current);
  else amount = std::min(pool, max - current);
  current += amount;
  pool -= amount;
  dc.damageController(floatingSlot, amount);
}

// Stops at zero. Costs are tested against the pool beforehand, but counter damage also comes
// through here and may exceed the HP left.
void payFrom(double& pool, double cost) {
  pool -= cost;
  if (pool < 0) pool = 0;
}

// The player's three charges, each rolled after every hero hit.
struct Charge {
  int32_t DamageController::*count;
  // Keeps a second decay routine from being started while one is marked as running.
  bool DamageController::*running;
  float TreeItem::*treeChance;
  float PetItem::*petChance;
  Routine (DamageController::*decay)();
  const char* name;
};

// clang-format off
constexpr Charge kCharges[3] = {
    {&DamageController::frenzycharge, &DamageController::frenzychargebool, &TreeItem::frenzycharge,
     &PetItem::frenzycharge, &DamageController::frenzyCharge, "frenzyCharge"},
    {&DamageController::powercharge, &DamageController::powerchargebool, &TreeItem::powercharge,
     &PetItem::powercharge, &DamageController::powerCharge, "powerCharge"},
    {&DamageController::armorcharge, &DamageController::armorchargebool, &TreeItem::armorcharge,
     &PetItem::armorcharge, &DamageController::armorCharge, "armorCharge"},
};
// clang-format on

// The factors of the hero's total that the turn scaling and the charges
// give.
struct HeroFactors {
  // 1 without the kTurnScaling node, otherwise 0.1 more for each total turn.
  float turn;
  // powerEff counts only while at least one charge is held: 20 charges and a powerEff of 10 give
  // 1.3.
  float power;
  // Multiplies the enemy's armour, so a larger value lowers the hero's damage.
  float enemyArmor;
};

// Damage from defence: the hero's own armour, no enemy armour, no crit.
// The element damages keep the values of the last attack turn.
void heroDefenceTotal(DamageController& dc, const HeroFactors& f) {
  // The sum starts from sPArmor and the loop from element 1, so the entry of element 0 is not
  // added on top. An armour of 400 with efficiency 1.5, turn factor 2 and power 1.1 gives 1320.
  Game& game = dc.game;
  const SkillController& skills = game.skillController();
  const UnitStats& hero = orNeutral(game.statsController().heroStats);
  UnitStats& total = *dc.heroTotalDMG;
  const int32_t t = game.battleController().heroTurnCount;
  double armour = hero.sPArmor;
  for (int32_t e = 1; e < elements::count; ++e) armour += hero.*elements::scaledArmor[e];
  total.totalDMGfromDef = armour * valueAt(skills.skillRowDMGEFF, t) * f.turn * f.power;
  total.totalDMG = total.totalDMGfromDef;
}

// Damage from attack: every element against enemy slot 1's armour, the
// floor of 3, then the crit roll.
void heroAttackTotal(DamageController& dc, const HeroFactors& f) {
  Game& game = dc.game;
  const BattleController& battle = game.battleController();
  const SkillController& skills = game.skillController();
  StatsController& stats = game.statsController();
  const UnitStats& hero = orNeutral(stats.heroStats);
  const UnitStats& enemy = orNeutral(stats.enemyStats);
  const TreeItem& tree = orNeutral(game.treeController().treeAdditive);
  const EquipItem& equip = orNeutral(game.equipController().equipAdditive);
  UnitStats& total = *dc.heroTotalDMG;
  const int32_t t = battle.heroTurnCount;

  total.scaledBase = hero.scaledBase;
  // The armour divisors of the hero's and every pet's current row, each
  // applied as its single-precision reciprocal.
  const float enemyArmorEff = valueAt(skills.skillERowAMREFF, battle.enemyTurnCount);
  // Entry 0 belongs to the hero and entry cell + 1 to each pet, so another pet cell needs a longer
  // array.
  std::array<float, 5> divisors;
  divisors[0] = 1.0f / valueAt(skills.skillRowAMRDEFF, t);
  for (const PetMembers& p : kPets)
    divisors[static_cast<size_t>(p.cell) + 1] = 1.0f / valueAt(skills.*p.amrDEff, valueAt(battle.petTurnCount, p.cell));
  for (int32_t e = 0; e < elements::count; ++e) {
    const double dealt = valueAt(hero.*elements::scaledDamage[e], t) * f.power * f.turn;
    double armour = enemy.*elements::scaledArmor[e] * f.enemyArmor * enemyArmorEff;
    for (float d : divisors) armour *= d;
    const double sum = dealt + armour;
    // Armour weakens a hit by proportion and not by subtraction: 100 dealt against 50 armour
    // leaves 10000 / 150 = 66.7, and zero armour leaves all 100. The test for a zero sum avoids 0
    // / 0 when the row has no damage of this element and the enemy no armour.
    const double result = sum == 0 ? 0.0 : dealt * dealt / sum;
    total.*elements::flatDamage[e] = result < 0 ? 0.0 : result;
  }
  // scaledBase joins after the loop, so armour, power and turn factors do not touch it.
  total.totalDMGfromATK =
      total.scaledBase + total.PDMG + total.FDMG + total.IDMG + total.LDMG + total.WDMG + total.CDMG + total.HDMG;
  // The floor comes before the crit, so a critical hit multiplies at least 3.
  if (total.totalDMGfromATK < 3) total.totalDMGfromATK = 3;

  const float roll = game.random().Range(0.0f, 100.0f);
  float chance = valueAt(skills.skillRowCritChanceEFF, t);
  for (const PetMembers& p : kPets) chance += valueAt(skills.*p.critChance, valueAt(battle.petTurnCount, p.cell));
  // Row chances add up first, then gear and talents multiply: 10 percent from the rows with 50 and
  // 20 gives 10 * 1.5 * 1.2 = 18 percent.
  chance = chance * (equip.critChance / 100.0f + 1.0f) * (tree.critChance / 100.0f + 1.0f);
  if (roll <= chance) {
    float rows = valueAt(skills.skillRowCritMultiEFF, t);
    for (const PetMembers& p : kPets) rows += valueAt(skills.*p.critMulti, valueAt(battle.petTurnCount, p.cell));
    // Built like the chance: rows adding up to 1.5, with 50 from gear and 20 from talents, give
    // 1.5 * 1.5 * 1.2 = 2.7.
    const double multiplier = (equip.critMulti / 100.0 + 1.0) * static_cast<double>(rows) *
                              static_cast<double>(tree.critMulti / 100.0f + 1.0f);
    total.totalDMGfromATK *= multiplier;
    // FDMG is the base of the burn that calculateTotalHDMG prepares next, so the burn carries the
    // crit as well.
    total.FDMG *= multiplier;
    total.HDMG *= multiplier;
    // Stays set until the next landHit, which uses it to style the number and clears it.
    dc.critAttackH = true;
    logLine(game, "Hero critical attack incoming!");
  }
  total.totalDMG = total.totalDMGfromATK;
}

// Drains that do not depend on the element: mana-leech supports of each
// row, and the global leeches on every row.
void addHeroDrains(DamageController& dc) {
  // The amounts are fixed here from enemy slot 1's current HP and MP; wounds taken before the hit
  // lands do not change them.
  Game& game = dc.game;
  const SkillController& skills = game.skillController();
  const UnitStats& enemy = orNeutral(game.statsController().enemyStats);
  const globalVars& global = orNeutral(game.gameController().gVar);
  for (int32_t r = 0; r < kRows; ++r) {
    for (int32_t position = 1; position <= 3; ++position) {
      // Each row owns four slots: 4 * r holds its main skill and the next three its supports.
      const Ref<Skill> s = valueAt(skills.SkillActive, 4 * r + position);
      if (!s || !skills.isKind(*s, SkillKind::ManaLeech)) continue;
      dc.MPRegenDamage[r] += enemy.cMP * s->regenMulti;
      dc.MPRegenTrigger[r] = true;
    }
  }
  if (global.lifeLeech > 0) {
    for (int32_t r = 0; r < kRows; ++r) {
      // lifeLeech is a percentage: 3 against an enemy at 5000 HP adds 150 to every row.
      dc.RegenDamage[r] += enemy.cHP * global.lifeLeech / 100;
      dc.RegenTrigger[r] = true;
    }
  }
  if (global.manaLeech > 0) {
    for (int32_t r = 0; r < kRows; ++r) {
      dc.MPRegenDamage[r] += enemy.cMP * global.manaLeech / 100;
      dc.MPRegenTrigger[r] = true;
    }
  }
}

}  // namespace

// Run before the cast, since it sets cAS for the current row. A row that cannot be paid loses its
// cast efficiency but is still cast.
void DamageController::checkMana() {
  UnitStats* heroRecord = game.statsController().heroStats.get();
  if (!heroRecord) return;
  UnitStats& hero = *heroRecord;
  const BattleController& battle = game.battleController();
  const TreeController& treeController = game.treeController();
  const TreeItem& tree = orNeutral(treeController.treeAdditive);
  const EquipItem& equip = orNeutral(game.equipController().equipAdditive);
  const PetItem& pets = orNeutral(game.petController().petAdditive);
  const globalVars& global = orNeutral(game.gameController().gVar);
  const int32_t t = battle.heroTurnCount;

  const float turns = static_cast<float>(battle.heroTurnCountTotal);
  const bool scaling = treeController.nodeTaken(kTurnScaling);
  turnscalerHero = scaling ? turns * 0.05f + 1.0f : 1.0f;
  turnscalerMP = scaling ? turns * 0.01f + 1.0f : 1.0f;

  // With HP payment the hero's MP is not regenerated.
  const bool payWithHP = treeController.nodeTaken(kPayWithHP);
  if (Resources* res = game.supplyController().resources.get()) {
    regenerate(*this, hero.cHP, hero.mHP, res->hpPool, tree.hpregen, pets.hpregen, kHeroHPSlot);
    if (!payWithHP) regenerate(*this, hero.cMP, hero.mMP, res->mpPool, tree.mpregen, pets.mpregen, kHeroMPSlot);
  }

  // Each item counted in entry 3 takes one percent off the cast time; an empty entry takes none.
  const Ref<Inventory> castItem = valueAt(game.inventoryController().inventoryUnlocked, 3);
  const float itemReduction = static_cast<float>(castItem ? castItem->itemCount : 0);
  const float base = hero.bAS - equip.bas - tree.bas;
  // Flat reductions were subtracted in base; these percentages multiply: 10, 20 and 25 leave 0.9 *
  // 0.8 * 0.75 = 0.54.
  const float reductions = (100.0f - itemReduction) / 100.0f * (100.0f - equip.castTimeMultiplier) / 100.0f *
                           (100.0f - tree.castTimeMultiplier) / 100.0f;
  // Speed bonuses add up in the divisor: turn scaler 1.5, 20 frenzy charges and a frenzyEff of 10
  // give 1.8, so a base of 3 at 0.54 becomes 0.9.
  const float divisor = turnscalerHero + static_cast<float>(frenzycharge) / 100.0f + global.frenzyEff / 100.0f;
  const float cost = heroRowCost(game, hero, t);
  const float paidCast = base * valueAt(hero.scaledCastEFF, t) * reductions / divisor;
  const float unpaidCast = base * reductions / divisor;

  float cast;
  if (payWithHP) {
    // The lower floor of 0.1 matters when a slow follows: 0.1 slowed by 0.5 ends at 0.25 after the
    // last clamp, while a start of 0.25 would end at 0.5.
    cast = hero.cHP >= turnscalerMP * cost * 5.0f ? clampf(paidCast, 0.1f, 10.0f) : clampf(unpaidCast, 0.25f, 10.0f);
  } else {
    bool payable;
    if (treeController.nodeTaken(kPaySplit)) {
      const float half = turnscalerMP * cost * 0.5f;
      payable = hero.cMP >= half && hero.cHP >= half;
    } else {
      payable = hero.cMP >= turnscalerMP * cost;
    }
    cast = clampf(payable ? paidCast : unpaidCast, 0.25f, 10.0f);
  }
  // Slows come after the first clamp and before the last, so they lengthen even a cast at its
  // floor but cannot push cAS past 5.
  takeEnemySlows(*this, cast);
  hero.cAS = clampf(cast, 0.25f, 5.0f);
}

void DamageController::calculateTotalHDMG() {
  const BattleController& battle = game.battleController();
  SkillController& skills = game.skillController();
  const globalVars& global = orNeutral(game.gameController().gVar);
  UnitStats& total = *heroTotalDMG;
  const int32_t t = battle.heroTurnCount;

  // Just one of the two branches below writes its own part, so the other has to be zeroed here.
  total.totalDMG = 0;
  total.totalDMGfromDef = 0;
  total.totalDMGfromATK = 0;
  // An emptied row goes back to the attack type rather than keeping the
  // type of the skill it held before.
  for (int32_t r = 0; r < kRows; ++r) put(dmgtype, r, damageTypeOf(valueAt(skills.SkillActive, 4 * r)));

  const HeroFactors factors{
      .turn = game.treeController().nodeTaken(kTurnScaling)
                  ? static_cast<float>(battle.heroTurnCountTotal) * 0.1f + 1.0f
                  : 1.0f,
      .power = powercharge >= 1 ? static_cast<float>(powercharge) / 100.0f + 1.0f + global.powerEff / 100.0f : 1.0f,
      .enemyArmor = armorchargeE >= 1 ? static_cast<float>(armorchargeE) / 100.0f + 1.0f : 1.0f,
  };
  // Type 0 is an attack row; other types draw on the hero's armour.
  if (valueAt(dmgtype, t) != 0) {
    heroDefenceTotal(*this, factors);
  } else {
    heroAttackTotal(*this, factors);
  }

  total.totalDMG = total.totalDMG * perkFactor(game.questController().perk, 4);
  // A one-time factor: it is reset to 1 with its flag so that the next total is not scaled again.
  if (edmgdeff) {
    total.totalDMG = total.totalDMG * edmgefff;
    edmgefff = 1;
    edmgdeff = false;
  }
  put(heroDamage, t, total.totalDMG);
  game.uiController().skillRowInfoInfo();

  armMarks(*this, kHeroMarks, valueAt(skills.skillRowThorns, t), valueAt(skills.skillRowDMGDEFF, t));
  // Has to run before addHeroDrains, because it renews the arrays that the drains add to.
  prepareRowEffects(*this, kHeroEffects, skills.SkillActive, 0, total.FDMG);
  addHeroDrains(*this);
}

// Uses the total stored by calculateTotalHDMG. A row that cannot be paid still hits, but without
// its damage efficiency and without burn, drains, stun or slow.
void DamageController::heroDamageCalc() {
  UnitStats* heroRecord = game.statsController().heroStats.get();
  BattleController& battle = game.battleController();
  if (!heroRecord || !(heroRecord->cHP > 0) || battle.battleSequenceEnded) return;
  UnitStats& hero = *heroRecord;
  // A hit that finds no living enemy deals, logs and costs nothing.
  const int32_t target = firstLivingTarget(game);
  if (target == 0) {
    battle.enemyIsDeadBool = true;
    return;
  }
  const TreeController& treeController = game.treeController();
  const TreeItem& tree = orNeutral(treeController.treeAdditive);
  const PetItem& pets = orNeutral(game.petController().petAdditive);
  const int32_t t = battle.heroTurnCount;

  // Computed again so that the price follows the turn count at the time of the hit. A base of 20
  // at 10 total turns costs 22 MP, 110 HP, or 11 of each when split.
  turnscalerMP =
      treeController.nodeTaken(kTurnScaling) ? static_cast<float>(battle.heroTurnCountTotal) * 0.01f + 1.0f : 1.0f;
  const float base = heroRowCost(game, hero, t);
  bool paid = false;
  if (treeController.nodeTaken(kPayWithHP)) {
    const float cost = turnscalerMP * base * 5.0f;
    if (hero.cHP >= cost) {
      payFrom(hero.cHP, cost);
      paid = true;
    }
  } else if (treeController.nodeTaken(kPaySplit)) {
    const float cost = turnscalerMP * base * 0.5f;
    // Both pools are tested before either is charged, so a failed split payment takes nothing.
    if (hero.cHP >= cost && hero.cMP >= cost) {
      payFrom(hero.cHP, cost);
      payFrom(hero.cMP, cost);
      paid = true;
    }
  } else {
    const float cost = turnscalerMP * base;
    if (hero.cMP >= cost) {
      payFrom(hero.cMP, cost);
      paid = true;
    }
  }
  const double amount =
      paid ? heroTotalDMG->totalDMG : unpaidAmount(heroTotalDMG->totalDMG, game.skillController().skillRowDMGEFF, t);
  landHit(*this, target, amount, paid, kHeroEffects, t, "Hero dealt ", "Hero slowed the enemy!");

  // Charges are rolled for unpaid hits too. The roll starts at 1, so a chance of 0 cannot win.
  for (const Charge& c : kCharges) {
    const int32_t roll = game.random().Range(1, 101);
    if (!(tree.*c.treeChance + pets.*c.petChance >= static_cast<float>(roll))) continue;
    this->*c.count = wrapAdd(this->*c.count, 1);
    // While a decay routine is running, a new charge just raises the count.
    if (!(this->*c.running)) game.scheduler().start(this, (this->*c.decay)(), 0, c.name);
  }

  // Every living enemy may counter, with the hero's own counter chance.
  if (!(tree.counter > 0)) return;
  StatsController& stats = game.statsController();
  for (const EnemySlot& e : kEnemies) {
    const UnitStats* enemy = (stats.*e.stats).get();
    // The hit has already landed, so an enemy it killed stands at 0 HP and does not counter.
    if (!enemy || !(enemy->cHP > 0)) continue;
    const int32_t roll = game.random().Range(0, 101);
    if (!(tree.counter >= static_cast<float>(roll))) continue;
    const double counter = orNeutral(this->*e.total).totalDMG;
    // The counter takes the enemy's full total with no armour applied, and the HP stops at 0.
    payFrom(hero.cHP, counter);
    showIcon(statusE, 2);
    damageController(kCounterSlot, counter);
    game.uiController().ehit();
    logLine(game, e.counterText);
  }
}

}  // namespace fw
