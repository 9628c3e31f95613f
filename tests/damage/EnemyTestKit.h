// The damage fixture set up for the enemy side's turns: five living enemy
// slots with neutral rows and the enemy charge icons. The slot table names
// every field that differs between the five slots, so one test body runs
// for each of them.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "damage/DamageTestKit.h"
#include "maps/MapController.h"

namespace fw::test {

using DC = DamageController;
using SC = SkillController;
using BC = BattleController;

// The fields of one enemy slot, written out here from the slot tables.
struct EnemySlotFields {
  // The table below fills these fields by position. Neighbours often share a type, so two swapped
  // entries still compile; a new field needs its value at the same place in all five rows.
  int32_t slot;  // 1 to 5
  // Points to the Ref member rather than to the record, so a test that re-aims the Ref, as the
  // mirror tests do, is followed.
  Ref<UnitStats> StatsController::*stats;
  Ref<UnitStats> DC::*total;
  int32_t BC::*row;
  int32_t BC::*turns;
  // Twelve entries, four per row: the active skill of row r at 4 * r, its supports in the three
  // after it.
  Array<Ref<Skill>> SC::*skills;
  // Multiplied by the unit's scaledMPEFF of the row to give the mana a hit costs.
  Array<int32_t> SC::*manaCost;
  // Divides the damage of an unpaid hit; 0 leaves the damage whole.
  Array<float> SC::*dmgEff;
  // Divides the hero's armour: a value of 3 leaves a third.
  Array<float> SC::*amrDEff;
  // Its reciprocal becomes the factor for the hero's next total: 4 gives 0.25.
  Array<float> SC::*dmgDEff;
  Array<float> SC::*critChance;
  Array<float> SC::*critMulti;
  // The total step stores its result here under the current row.
  Array<double> DC::*recorded;
  // From here to `slow`, per-row flags and amounts link two steps: the total step fills them and a
  // paid hit acts on those of its row.
  Array<bool> DC::*burns;
  Array<double> DC::*burn;
  Array<bool> DC::*heals;
  Array<double> DC::*heal;
  Array<bool> DC::*manas;
  Array<double> DC::*mana;
  Array<bool> DC::*stuns;
  Array<bool> DC::*slows;
  Array<float> DC::*slow;
  bool DC::*slowed;
  // Receives the row's `slow` value when a hit slows the hero.
  float DC::*slowFactor;
  void (DC::*preCast)();
  void (DC::*totalStep)();
  void (DC::*hit)();
  // This and thornsSlot are indices into floatingDMG, where the amounts add up until a test zeroes
  // them.
  int32_t counterSlot;
  int32_t thornsSlot;
  const char* fade;
  const char* dealt;
  const char* slowedText;
  // Compared letter for letter: slots 1 and 2 say "enemy", slots 3 to 5 say "monster".
  const char* counterText;
};

// clang-format off
inline const std::array<EnemySlotFields, 5> kSlotFields{{
    {1, &StatsController::enemyStats, &DC::enemyTotalDMG, &BC::enemyTurnCount, &BC::enemyTurnCountTotal,
     &SC::SkillActiveE, &SC::skillERowManaCost, &SC::skillERowDMGEFF, &SC::skillERowAMRDEFF,
     &SC::skillERowDMGDEFF, &SC::skillERowCritChanceEFF, &SC::skillERowCritMultiEFF, &DC::eDamage,
     &DC::eDOTTrigger, &DC::eDOTDamage, &DC::eRegenTrigger, &DC::eRegenDamage, &DC::eMPRegenTrigger,
     &DC::eMPRegenDamage, &DC::estunTrigger, &DC::eslowTrigger, &DC::eslowMulti, &DC::eslowedEnemy,
     &DC::eslowedEnemyMulti, &DC::checkEMana, &DC::calculateTotalEDMG, &DC::enemyDamageCalc, 0, 4, "Fadeout",
     "Enemy 1 dealt ", "Enemy 1 slowed the hero!", "Hero countered enemy 1!"},
    {2, &StatsController::enemyStatsTwo, &DC::enemyTotalDMGTwo, &BC::enemyTurnCountTwo,
     &BC::enemyTurnCountTotalTwo, &SC::SkillActiveETwo, &SC::skillERowManaCostTwo, &SC::skillERowDMGEFFTwo,
     &SC::skillERowAMRDEFFTwo, &SC::skillERowDMGDEFFTwo, &SC::skillERowCritChanceEFFTwo,
     &SC::skillERowCritMultiEFFTwo, &DC::eDamageTwo, &DC::eDOTTriggerTwo, &DC::eDOTDamageTwo,
     &DC::eRegenTriggerTwo, &DC::eRegenDamageTwo, &DC::eMPRegenTriggerTwo, &DC::eMPRegenDamageTwo,
     &DC::estunTriggerTwo, &DC::eslowTriggerTwo, &DC::eslowMultiTwo, &DC::eslowedEnemyTwo,
     &DC::eslowedEnemyMultiTwo, &DC::checkEManaTwo, &DC::calculateTotalEDMGTwo, &DC::enemyDamageCalcTwo, 1, 5,
     "FadeoutTwo", "Enemy 2 dealt ", "Enemy 2 slowed the hero!", "Hero countered enemy 2!"},
    {3, &StatsController::enemyStatsThree, &DC::enemyTotalDMGThree, &BC::enemyTurnCountThree,
     &BC::enemyTurnCountTotalThree, &SC::SkillActiveEThree, &SC::skillERowManaCostThree,
     &SC::skillERowDMGEFFThree, &SC::skillERowAMRDEFFThree, &SC::skillERowDMGDEFFThree,
     &SC::skillERowCritChanceEFFThree, &SC::skillERowCritMultiEFFThree, &DC::eDamageThree,
     &DC::eDOTTriggerThree, &DC::eDOTDamageThree, &DC::eRegenTriggerThree, &DC::eRegenDamageThree,
     &DC::eMPRegenTriggerThree, &DC::eMPRegenDamageThree, &DC::estunTriggerThree, &DC::eslowTriggerThree,
     &DC::eslowMultiThree, &DC::eslowedEnemyThree, &DC::eslowedEnemyMultiThree, &DC::checkEManaThree,
     &DC::calculateTotalEDMGThree, &DC::enemyDamageCalcThree, 2, 6, "FadeoutThree", "Enemy 3 dealt ",
     "Enemy 3 slowed the hero!", "Hero countered monster 3!"},
    {4, &StatsController::enemyStatsFour, &DC::enemyTotalDMGFour, &BC::enemyTurnCountFour,
     &BC::enemyTurnCountTotalFour, &SC::SkillActiveEFour, &SC::skillERowManaCostFour, &SC::skillERowDMGEFFFour,
     &SC::skillERowAMRDEFFFour, &SC::skillERowDMGDEFFFour, &SC::skillERowCritChanceEFFFour,
     &SC::skillERowCritMultiEFFFour, &DC::eDamageFour, &DC::eDOTTriggerFour, &DC::eDOTDamageFour,
     &DC::eRegenTriggerFour, &DC::eRegenDamageFour, &DC::eMPRegenTriggerFour, &DC::eMPRegenDamageFour,
     &DC::estunTriggerFour, &DC::eslowTriggerFour, &DC::eslowMultiFour, &DC::eslowedEnemyFour,
     &DC::eslowedEnemyMultiFour, &DC::checkEManaFour, &DC::calculateTotalEDMGFour, &DC::enemyDamageCalcFour, 15,
     17, "FadeoutFour", "Enemy 4 dealt ", "Enemy 4 slowed the hero!", "Hero countered monster 4!"},
    {5, &StatsController::enemyStatsFive, &DC::enemyTotalDMGFive, &BC::enemyTurnCountFive,
     &BC::enemyTurnCountTotalFive, &SC::SkillActiveEFive, &SC::skillERowManaCostFive, &SC::skillERowDMGEFFFive,
     &SC::skillERowAMRDEFFFive, &SC::skillERowDMGDEFFFive, &SC::skillERowCritChanceEFFFive,
     &SC::skillERowCritMultiEFFFive, &DC::eDamageFive, &DC::eDOTTriggerFive, &DC::eDOTDamageFive,
     &DC::eRegenTriggerFive, &DC::eRegenDamageFive, &DC::eMPRegenTriggerFive, &DC::eMPRegenDamageFive,
     &DC::estunTriggerFive, &DC::eslowTriggerFive, &DC::eslowMultiFive, &DC::eslowedEnemyFive,
     &DC::eslowedEnemyMultiFive, &DC::checkEManaFive, &DC::calculateTotalEDMGFive, &DC::enemyDamageCalcFive, 16,
     18, "FadeoutFive", "Enemy 5 dealt ", "Enemy 5 slowed the hero!", "Hero countered monster 5!"},
}};
// clang-format on

class EnemyFixture : public DamageFixture {
 protected:
  EnemyFixture() : maps(*g.game->mapController().mapAdditive) {
    for (const EnemySlotFields& f : kSlotFields) {
      battle.enemyIsDead[f.slot - 1] = false;
      UnitStats& e = enemyOf(f);
      // Large enough to outlast the tests' hits of a few hundred; tests about death or clamping
      // set their own HP.
      e.cHP = e.mHP = e.sbHP = 1e6;
      e.cMP = e.mMP = e.sbMP = 1000;
      e.bAS = 2;
      e.scaledMPEFF = Array<float>::Of({1, 1, 1});
      e.scaledCastEFF = Array<float>::Of({1, 1, 1});
      // Three rows of zero damage per element, so tests can write a single row by index and the
      // rest falls to the floor of 1.
      for (const Element& element : kElements) e.*element.damage = Array<double>::New(3);
    }
    dc.chargesE = icons(3);
  }

  // Looks the Ref up on each call, so the result follows a Ref that was re-aimed in mid-test.
  UnitStats& enemyOf(const EnemySlotFields& f) { return *(stats.*f.stats); }
  UnitStats& total(const EnemySlotFields& f) { return *(dc.*f.total); }

  using DamageFixture::skill;
  // Names matter for supports: "Mana Leech" is picked out by its name. Without the
  // using-declaration above, this overload would hide the base's one-argument version that it
  // calls.
  static Ref<Skill> skill(SkillElements element, const char* name) {
    Ref<Skill> s = skill(element);
    s->name = name;
    return s;
  }

  // The routines started, but for the floating-number display, which every
  // amount shown may start.
  std::vector<std::string> effectRoutines() const {
    std::vector<std::string> out;
    for (const std::string& name : started.names)
      if (name != "floatingDamage") out.push_back(name);
    return out;
  }
  // Matches whole names, so counting "Fadeout" does not pick up "FadeoutTwo".
  int64_t startedCount(const std::string& name) const {
    return std::count(started.names.begin(), started.names.end(), name);
  }
  // Clears the combat log alone; started.names has to be cleared separately.
  void clearLog() { test::clearCombatLog(*g.game); }

  // Refers to the game's own map item, so values set here reach the controller.
  MapItem& maps;
};

}  // namespace fw::test
