// What the hero's and the pets' damage steps share: the members that tell
// one fighter's data apart, and the steps that are the same for all five.
// Internal to damage/.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "damage/DamageController.h"
#include "damage/FloatingSlots.h"
#include "records/Skill.h"
#include "records/World.h"
#include "shell/UIController.h"
#include "skills/SkillController.h"
#include "stats/ElementMembers.h"
#include "stats/StatsController.h"

namespace fw::damage {

inline constexpr int32_t kRows = 3;

using elements::orNeutral;
using elements::valueAt;

// One fighter's set of row effects and its pending slow on the enemies.
struct RowEffects {
  Array<double> DamageController::*DOTDamage;
  Array<bool> DamageController::*DOTTrigger;
  Array<double> DamageController::*RegenDamage;
  Array<bool> DamageController::*RegenTrigger;
  Array<double> DamageController::*MPRegenDamage;
  Array<bool> DamageController::*MPRegenTrigger;
  Array<bool> DamageController::*stunTrigger;
  Array<float> DamageController::*slowMulti;
  bool DamageController::*slowedEnemy;
  float DamageController::*slowedEnemyMulti;
  Array<bool> DamageController::*slowTrigger;
};

inline constexpr RowEffects kHeroEffects{
    &DamageController::DOTDamage,        &DamageController::DOTTrigger,    &DamageController::RegenDamage,
    &DamageController::RegenTrigger,     &DamageController::MPRegenDamage, &DamageController::MPRegenTrigger,
    &DamageController::stunTrigger,      &DamageController::slowMulti,     &DamageController::slowedEnemy,
    &DamageController::slowedEnemyMulti, &DamageController::slowTrigger};

// The marks a fighter's total arms for the enemies: thorns with the share
// of the striking enemy's total, and a reduction of their next total.
struct Marks {
  bool DamageController::*thorns;
  float DamageController::*thornsdmg;
  bool DamageController::*dmgdeff;
  float DamageController::*dmgefff;
};

inline constexpr Marks kHeroMarks{&DamageController::thorns, &DamageController::thornsdmg, &DamageController::dmgdeff,
                                  &DamageController::dmgefff};

// Everything by which the four pets differ. Cell k (0 to 3) indexes
// petSlotPicked and petTurnCount.
struct PetMembers {
  int32_t cell;
  const char* dealtText;
  const char* slowedText;
  Ref<UnitStats> DamageController::*total;
  Array<int32_t> DamageController::*dmgtype;
  RowEffects effects;
  Marks marks;
  Array<Ref<Skill>> SkillController::*slots;
  int32_t firstPanelSlot;  // skillslotlevel index of row 0's active slot
  Array<float> SkillController::*dmgEff;
  Array<float> SkillController::*dmgDEff;
  Array<float> SkillController::*amrDEff;
  Array<float> SkillController::*mpEff;
  Array<float> SkillController::*castEff;
  Array<float> SkillController::*critChance;
  Array<float> SkillController::*critMulti;
  Array<float> SkillController::*thornsRow;
  Array<int32_t> SkillController::*manaCost;
};

using DC = DamageController;
using SC = SkillController;

// clang-format off
inline constexpr std::array<PetMembers, 4> kPets{{
    {0, "Pet 1 dealt ", "Pet 1 slowed the enemy!", &DC::petOneTotalDMG, &DC::petOnedmgtype,
     {&DC::DOTDamagepone, &DC::DOTTriggerpone, &DC::RegenDamagepone, &DC::RegenTriggerpone,
      &DC::MPRegenDamagepone, &DC::MPRegenTriggerpone, &DC::stunTriggerpone, &DC::slowMultipone,
      &DC::slowedEnemypone, &DC::slowedEnemyMultipone, &DC::slowTriggerpone},
     {&DC::thornspone, &DC::thornsdmgpone, &DC::dmgdeffpone, &DC::dmgefffpone}, &SC::SkillActivePetOne, 12,
     &SC::skillRowDMGEFFPone, &SC::skillRowDMGDEFFPone, &SC::skillRowAMRDEFFPone, &SC::skillRowMPEFFPone,
     &SC::skillRowCastEFFPone, &SC::skillRowCritChanceEFFPone, &SC::skillRowCritMultiEFFPone,
     &SC::skillRowThornsPone, &SC::skillRowManaCostPone},
    {1, "Pet 2 dealt ", "Pet 2 slowed the enemy!", &DC::petTwoTotalDMG, &DC::petTwodmgtype,
     {&DC::DOTDamageptwo, &DC::DOTTriggerptwo, &DC::RegenDamageptwo, &DC::RegenTriggerptwo,
      &DC::MPRegenDamageptwo, &DC::MPRegenTriggerptwo, &DC::stunTriggerptwo, &DC::slowMultiptwo,
      &DC::slowedEnemyptwo, &DC::slowedEnemyMultiptwo, &DC::slowTriggerptwo},
     {&DC::thornsptwo, &DC::thornsdmgptwo, &DC::dmgdeffptwo, &DC::dmgefffptwo}, &SC::SkillActivePetTwo, 24,
     &SC::skillRowDMGEFFPtwo, &SC::skillRowDMGDEFFPtwo, &SC::skillRowAMRDEFFPtwo, &SC::skillRowMPEFFPtwo,
     &SC::skillRowCastEFFPtwo, &SC::skillRowCritChanceEFFPtwo, &SC::skillRowCritMultiEFFPtwo,
     &SC::skillRowThornsPtwo, &SC::skillRowManaCostPtwo},
    {2, "Pet 3 dealt ", "Pet 3 slowed the enemy!", &DC::petThreeTotalDMG, &DC::petThreedmgtype,
     {&DC::DOTDamagepthree, &DC::DOTTriggerpthree, &DC::RegenDamagepthree, &DC::RegenTriggerpthree,
      &DC::MPRegenDamagepthree, &DC::MPRegenTriggerpthree, &DC::stunTriggerpthree, &DC::slowMultipthree,
      &DC::slowedEnemypthree, &DC::slowedEnemyMultipthree, &DC::slowTriggerpthree},
     {&DC::thornspthree, &DC::thornsdmgpthree, &DC::dmgdeffpthree, &DC::dmgefffpthree}, &SC::SkillActivePetThree,
     36, &SC::skillRowDMGEFFPthree, &SC::skillRowDMGDEFFPthree, &SC::skillRowAMRDEFFPthree,
     &SC::skillRowMPEFFPthree, &SC::skillRowCastEFFPthree, &SC::skillRowCritChanceEFFPthree,
     &SC::skillRowCritMultiEFFPthree, &SC::skillRowThornsPthree, &SC::skillRowManaCostPthree},
    {3, "Pet 4 dealt ", "Pet 4 slowed the enemy!", &DC::petFourTotalDMG, &DC::petFourdmgtype,
     {&DC::DOTDamagepfour, &DC::DOTTriggerpfour, &DC::RegenDamagepfour, &DC::RegenTriggerpfour,
      &DC::MPRegenDamagepfour, &DC::MPRegenTriggerpfour, &DC::stunTriggerpfour, &DC::slowMultipfour,
      &DC::slowedEnemypfour, &DC::slowedEnemyMultipfour, &DC::slowTriggerpfour},
     {&DC::thornspfour, &DC::thornsdmgpfour, &DC::dmgdeffpfour, &DC::dmgefffpfour}, &SC::SkillActivePetFour, 48,
     &SC::skillRowDMGEFFPfour, &SC::skillRowDMGDEFFPfour, &SC::skillRowAMRDEFFPfour, &SC::skillRowMPEFFPfour,
     &SC::skillRowCastEFFPfour, &SC::skillRowCritChanceEFFPfour, &SC::skillRowCritMultiEFFPfour,
     &SC::skillRowThornsPfour, &SC::skillRowManaCostPfour},
}};
// clang-format on

// One enemy slot as the player's hits see it.
struct EnemySlot {
  Ref<UnitStats> StatsController::*stats;
  Ref<UnitStats> DamageController::*total;
  int32_t floatingSlot;  // where the player's hit damage on it is shown
  Routine (UIController::*fade)(float);
  const char* fadeName;
  const char* counterText;
  // The slot's pending slow on the player's side.
  bool DamageController::*slowed;
  float DamageController::*slowFactor;
};

// clang-format off
inline constexpr std::array<EnemySlot, 5> kEnemies{{
    {&StatsController::enemyStats, &DC::enemyTotalDMG, floating::kHitOnEnemy[0], &UIController::Fadeout, "Fadeout",
     "Enemy 1 countered the attack!", &DC::eslowedEnemy, &DC::eslowedEnemyMulti},
    {&StatsController::enemyStatsTwo, &DC::enemyTotalDMGTwo, floating::kHitOnEnemy[1], &UIController::FadeoutTwo, "FadeoutTwo",
     "Enemy 2 countered the attack!", &DC::eslowedEnemyTwo, &DC::eslowedEnemyMultiTwo},
    {&StatsController::enemyStatsThree, &DC::enemyTotalDMGThree, floating::kHitOnEnemy[2], &UIController::FadeoutThree,
     "FadeoutThree", "Enemy 3 countered the attack!", &DC::eslowedEnemyThree, &DC::eslowedEnemyMultiThree},
    {&StatsController::enemyStatsFour, &DC::enemyTotalDMGFour, floating::kHitOnEnemy[3], &UIController::FadeoutFour, "FadeoutFour",
     "Enemy 4 countered the attack!", &DC::eslowedEnemyFour, &DC::eslowedEnemyMultiFour},
    {&StatsController::enemyStatsFive, &DC::enemyTotalDMGFive, floating::kHitOnEnemy[4], &UIController::FadeoutFive, "FadeoutFive",
     "Enemy 5 countered the attack!", &DC::eslowedEnemyFive, &DC::eslowedEnemyMultiFive},
}};
// clang-format on

// The row effects of enemy slots 1 to 5 (an opposing hero and its pets in
// the duels), with each slot's pending slow on the player's side.
// clang-format off
inline constexpr std::array<RowEffects, 5> kEnemyEffects{{
    {&DC::eDOTDamage, &DC::eDOTTrigger, &DC::eRegenDamage, &DC::eRegenTrigger, &DC::eMPRegenDamage,
     &DC::eMPRegenTrigger, &DC::estunTrigger, &DC::eslowMulti, &DC::eslowedEnemy, &DC::eslowedEnemyMulti,
     &DC::eslowTrigger},
    {&DC::eDOTDamageTwo, &DC::eDOTTriggerTwo, &DC::eRegenDamageTwo, &DC::eRegenTriggerTwo,
     &DC::eMPRegenDamageTwo, &DC::eMPRegenTriggerTwo, &DC::estunTriggerTwo, &DC::eslowMultiTwo,
     &DC::eslowedEnemyTwo, &DC::eslowedEnemyMultiTwo, &DC::eslowTriggerTwo},
    {&DC::eDOTDamageThree, &DC::eDOTTriggerThree, &DC::eRegenDamageThree, &DC::eRegenTriggerThree,
     &DC::eMPRegenDamageThree, &DC::eMPRegenTriggerThree, &DC::estunTriggerThree, &DC::eslowMultiThree,
     &DC::eslowedEnemyThree, &DC::eslowedEnemyMultiThree, &DC::eslowTriggerThree},
    {&DC::eDOTDamageFour, &DC::eDOTTriggerFour, &DC::eRegenDamageFour, &DC::eRegenTriggerFour,
     &DC::eMPRegenDamageFour, &DC::eMPRegenTriggerFour, &DC::estunTriggerFour, &DC::eslowMultiFour,
     &DC::eslowedEnemyFour, &DC::eslowedEnemyMultiFour, &DC::eslowTriggerFour},
    {&DC::eDOTDamageFive, &DC::eDOTTriggerFive, &DC::eRegenDamageFive, &DC::eRegenTriggerFive,
     &DC::eMPRegenDamageFive, &DC::eMPRegenTriggerFive, &DC::estunTriggerFive, &DC::eslowMultiFive,
     &DC::eslowedEnemyFive, &DC::eslowedEnemyMultiFive, &DC::eslowTriggerFive},
}};
// clang-format on

// Floating-number slots of the hero's regeneration from the supply pools.
inline constexpr int32_t kHeroHPSlot = floating::kHeroHPGain;
inline constexpr int32_t kHeroMPSlot = floating::kHeroMPGain;
// Where the enemies' counters on the hero are shown.
inline constexpr int32_t kCounterSlot = floating::kCounterOnHero;

// A write that skips a missing entry.
template <class T>
void put(const Array<T>& a, int32_t i, T v) {
  a.putIfHeld(i, v);
}

// Clamps the way the game always has: a NaN stays NaN.
inline float clampf(float v, float lo, float hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

// A row divisor that is missing, not positive or so small that its
// reciprocal overflows counts as neutral: a damaged row never makes a
// figure infinite or not a number.
inline bool usableDivisor(float v) { return v > 0 && std::isfinite(1.0f / v); }

inline float reciprocal(float v) { return usableDivisor(v) ? 1.0f / v : 1.0f; }

// The last guard of a total: overflow stays the largest amount, and a total
// that is not a number falls to the smallest total a turn can have.
inline double finiteTotal(double v) {
  if (std::isnan(v)) return 1;
  if (std::isinf(v)) return v > 0 ? std::numeric_limits<double>::max() : 1.0;
  return v;
}

// A white line in the combat log. The log drops lines while its page is
// closed, so nothing is built then.
void logLine(Game& game, const char* text);

// Makes `a` a new array of n zeros. When nothing else holds the old one it
// is zeroed in place instead, which no holder can tell apart.
template <class T>
void renew(Array<T>& a, int32_t n) {
  if (a.lengthOrZero() == n && a.store().use_count() == 2) {
    for (T& v : a) v = T{};
    return;
  }
  a = Array<T>::New(n);
}

// Shows status or charge icon i when the scene has it.
void showIcon(const Array<Ref<Node>>& icons, int32_t i);

// Divides `cast` by every pending enemy slow, slots 1 to 5 in order, and
// clears each one taken: the first player-side pre-cast step takes them.
void takeEnemySlows(DamageController& dc, float& cast);

// The same for the player's side: divides `cast` by every pending slow of
// the hero and the pets, in that order, and clears each one taken; the
// first enemy-side pre-cast step takes them.
void takePlayerSlows(DamageController& dc, float& cast);

// Takes `amount` from enemy slot `slot`'s HP (1 to 5). An amount at least
// as large as the HP kills: HP exactly 0, the death mark set and the slot's
// fade started.
void woundEnemy(DamageController& dc, int32_t slot, double amount);

// One tick of an enemy burn on the hero, shown in floating slot 19. The last
// stand keeps the hero at 0 HP or above, so that a heal can still save it.
void burnHero(DamageController& dc, double dotdamage);

// The first living enemy slot (1 to 5; only slot 1 in the duels), or 0.
int32_t firstLivingTarget(Game& game);

// What an unpaid hit deals: the total without the row's damage
// efficiency. An efficiency of 1 or less (or not a number) is raised to 1 in
// the table, so an unpaid hit never deals more than a paid one.
double unpaidAmount(double total, const Array<float>& dmgEff, int32_t row);

// One hit of the player's side that found its target: the text style and the
// log line, the damage on enemy slot `target` with its kill and floating
// number, and for a paid hit the effects of row `row`.
void landHit(DamageController& dc, int32_t target, double amount, bool paid, const RowEffects& fx, int32_t row,
             const char* dealtText, const char* slowedText);

// Arms thorns when the row has a share above 0 and a reduction of the
// enemies' next total when its reduction value is not 1 (a value of 0 arms
// the mark and keeps the old factor).
void armMarks(DamageController& dc, const Marks& marks, float thornsShare, float reduction);

// The nine effect arrays of one set, in the order of RowEffects.
struct FreshEffects {
  Array<double>& DOTDamage;
  Array<bool>& DOTTrigger;
  Array<double>& RegenDamage;
  Array<bool>& RegenTrigger;
  Array<double>& MPRegenDamage;
  Array<bool>& MPRegenTrigger;
  Array<bool>& stunTrigger;
  Array<float>& slowMulti;
  Array<bool>& slowTrigger;
};

// Makes the set's nine effect arrays anew with three entries (flags false,
// amounts 0, slow multipliers 0; see renew), so that no row effect carries
// over from one turn to the next.
FreshEffects renewRowEffects(DamageController& dc, const RowEffects& fx);

// The sources of one fighter's row effects (`skills` is never null; the
// list it points to may be). Row k's level factor is entry firstSlot + 4k of
// `slotLevels` / 100 + 1, or 1 without slot levels. Three bases per row feed
// the Holy rows' HP and MP amounts.
struct EffectSources {
  const Array<Ref<Skill>>* skills;
  const Array<int32_t>* slotLevels;
  int32_t firstSlot;
  // A stun chance held to [0, 75], or taken as it is.
  bool stunCap;
  double burnBase;
  std::array<double, 3> holyHP, holyMP;
  // Mana-leech supports add their share of `leechBase` to the row's MP
  // amount; without `leechSupports` they add nothing.
  bool leechSupports;
  double leechBase;
  // The global life and mana leeches, taken of these amounts; none when
  // `global` is null.
  const globalVars* global;
  double lifeBase, manaBase;
};

// Makes the nine effect arrays anew and sets every row's effects from its
// active skill, then from its mana-leech supports and the global leeches.
// Draws one stun roll per Lightning row.
void prepareEffects(DamageController& dc, const RowEffects& fx, const EffectSources& src);

// The effect block of the player's side: the burn from `burnBase`, the Holy
// drains from enemy slot 1, levels from the panel slots from
// `firstPanelSlot`, the stun chance held to 75.
void prepareRowEffects(DamageController& dc, const RowEffects& fx, const Array<Ref<Skill>>& slots,
                       int32_t firstPanelSlot, double burnBase);

// The skill at place i of a list, or null for an empty or missing place;
// read without taking a share of it.
inline const Skill* skillAt(const Array<Ref<Skill>>& list, int32_t i) {
  return list.inRange(i) ? list[i].get() : nullptr;
}

// 1 for a row whose active skill deals damage from defence, 0 otherwise
// (also for an empty row).
inline int32_t damageTypeOf(const Ref<Skill>& active) {
  return active && active->skillDMGType == SkillDMGType::DEF ? 1 : 0;
}

}  // namespace fw::damage
