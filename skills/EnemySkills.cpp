// The enemies' skills: each enemy slot taking part in a battle fills its
// twelve slots from the pools by the current world's progress (at random in
// the tower), levels the chosen pool records to the battle mode's base and
// condenses them into its three rows.
#include <string>

#include "battle/BattleController.h"
#include "platform/core/IntMath.h"
#include "platform/core/Random.h"
#include "shell/Game.h"
#include "shell/WorldController.h"
#include "skills/SkillController.h"

namespace fw {

namespace {

constexpr int32_t kRows = 3;
constexpr int32_t kSlotsPerOwner = 12;

// A slot opens when the selection level is strictly above its level.
constexpr int32_t kOpeningLevel[kSlotsPerOwner] = {51, 100, 300, 1000, 101, 201, 400, 800, 151, 250, 600, 1500};
constexpr int32_t kActiveSlots[3] = {0, 4, 8};
// Supports are drawn row by row within each position.
constexpr int32_t kSupportDrawOrder[9] = {1, 5, 9, 2, 6, 10, 3, 7, 11};
constexpr int32_t kTowerSupportOrder[9] = {1, 2, 3, 5, 6, 7, 9, 10, 11};

float castMultiplierAt(int32_t a) { return static_cast<float>(wrapAdd(a, 1)) * -0.01f + 1.5f; }

// The last base whose cast-time multiplier is still above zero. Higher
// bases keep its value: a multiplier of zero or below would give the enemy
// a cast time of zero or less.
constexpr int32_t kLastPositiveCastBase = 148;

// Each write depends only on `a` and the field's current value, so a record
// held by several slots comes out the same however often it is levelled.
// A field at its neutral value stays there: a skill keeps only the kinds of
// effect it already has.
void levelRecord(Skill& s, int32_t a) {
  s.level = a;
  const float plusTwo = static_cast<float>(wrapAdd(a, 2));
  if (s.damageEffectiveness != 1) s.damageEffectiveness = plusTwo;
  if (s.damageDEffectiveness != 1) s.damageDEffectiveness = plusTwo;
  if (s.armorEffectiveness != 1) s.armorEffectiveness = plusTwo;
  if (s.armorDEffectiveness != 1) s.armorDEffectiveness = plusTwo;
  if (s.manaCost > 0) s.manaCost = wrapAdd(a, 3);
  if (s.manaMultiplier != 1) s.manaMultiplier = static_cast<float>(wrapAdd(a, 1)) * 0.2f + 2.0f;
  if (s.castTimeMultiplier != 1) {
    const float cast = castMultiplierAt(a);
    s.castTimeMultiplier = cast > 0 ? cast : castMultiplierAt(kLastPositiveCastBase);
  }
  if (s.critChance > 0) s.critChance = static_cast<float>(wrapAdd(a, 6));
  if (s.critMulti != 1) s.critMulti = static_cast<float>(wrapAdd(a, 3));
  if (s.regenMulti > 0) s.regenMulti = plusTwo;
  if (s.thorns > 0) s.thorns = plusTwo;
  if (s.stunChance > 0) s.stunChance = static_cast<float>(wrapMul(2, a)) + 3.5f;
  if (s.slowMulti > 0) s.slowMulti = static_cast<float>(wrapAdd(a, 1)) * 4.0f + 5.0f;
  if (s.dotMulti > 0) s.dotMulti = static_cast<float>(wrapAdd(wrapMul(2, a), 1)) * 0.1f + 0.1f;
}

}  // namespace

Ref<World> SkillController::currentWorldRecord() {
  const WorldController& w = game.worldController();
  if (w.world.inRange(w.currentWorld) && w.world[w.currentWorld]) return w.world[w.currentWorld];
  reportRepair("Report Bug ID 22: No world record for world " + std::to_string(w.currentWorld) + "!");
  return New<World>();
}

int32_t SkillController::selectionLevel() {
  // Always the current world's record, even against another world's boss.
  const Ref<World> w = currentWorldRecord();
  return game.battleController().boss ? wrapMul(w->currentBossKill, 11) : w->MaxEnemyLevel;
}

int32_t SkillController::levellingBase() {
  const BattleController& b = game.battleController();
  int32_t a = 0;
  if (b.legendaryTower) {
    a = b.towerKilledCount / 100;
  } else if (b.dungeon) {
    double level = 0;
    if (b.dungeonLevel.inRange(b.dungeonSlot)) level = b.dungeonLevel[b.dungeonSlot];
    else reportRepair("Report Bug ID 23: No level for dungeon " + std::to_string(b.dungeonSlot) + "!");
    a = toIntSat(level) / 2;
  } else if (b.boss) {
    a = currentWorldRecord()->currentBossKill / 10;
  } else {
    a = b.enemyKilledCount / 100;
  }
  // Counters never go below zero; a negative base would level efficiencies
  // to zero or below, which the damage totals divide by.
  if (a < 0) {
    reportRepair("Report Bug ID 24: Enemy skill level is negative!");
    a = 0;
  }
  return a;
}

void SkillController::selectEnemySkills(int slot, int32_t elementType) {
  Array<Ref<Skill>>* slotSkills = enemySlots(slot);
  if (!slotSkills) return;
  const int32_t level = selectionLevel();
  repairPools();
  Array<Ref<Skill>> chosen = Array<Ref<Skill>>::New(kSlotsPerOwner);
  *slotSkills = chosen;
  const BattleController& b = game.battleController();
  Random& random = game.random();
  if (b.legendaryTower) {
    // Every slot, whatever the progress and the element.
    for (int32_t s : kActiveSlots) chosen[s] = skillPoolAct[random.RangeInt(0, skillPoolAct.Length())];
    for (int32_t s : kTowerSupportOrder) chosen[s] = skillPoolSprt[random.RangeInt(0, skillPoolSprt.Length())];
  } else {
    // A boss fights without supports.
    if (!b.boss)
      for (int32_t s : kSupportDrawOrder)
        if (level > kOpeningLevel[s]) chosen[s] = skillPoolSprt[random.RangeInt(0, skillPoolSprt.Length())];
    const int32_t hit = elementType >= 1 && elementType <= 6 ? elementType : 0;
    for (int32_t s : kActiveSlots)
      if (level > kOpeningLevel[s]) chosen[s] = skillPoolAct[hit];
  }
  levelEnemySkills(slot);
  buildEnemyRows(slot);
}

void SkillController::levelEnemySkills(int slot) {
  const Array<Ref<Skill>>* slotSkills = enemySlots(slot);
  if (!slotSkills) return;
  const Array<Ref<Skill>>& slots = *slotSkills;
  const int32_t a = levellingBase();
  for (int32_t i = 0; i < kSlotsPerOwner; ++i)
    if (slots.inRange(i) && slots[i]) levelRecord(*slots[i], a);
}

void SkillController::buildEnemyRows(int slot) {
  const std::optional<EnemyRows> slotRows = enemyRows(slot);
  if (!slotRows) return;
  const EnemyRows& rows = *slotRows;
  if (!rowsUsable(rows)) {
    reportRepair("Report Bug ID 20: Skill data skillERow arrays were missing or short!");
    makeEnemyRows(rows);
  }
  resetEnemyRows(rows);
  // Values as the records hold them: no slot level or mastery for enemies.
  const Array<Ref<Skill>>& slots = *enemySlots(slot);
  for (int32_t r = 0; r < kRows; ++r)
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t j = 4 * r + k;
      const Ref<Skill> s = slots.inRange(j) ? slots[j] : nullptr;
      if (!s) continue;
      rows.dmg[r] *= s->damageEffectiveness;
      rows.dmgD[r] *= s->damageDEffectiveness;
      rows.amr[r] *= s->armorEffectiveness;
      rows.amrD[r] *= s->armorDEffectiveness;
      rows.mp[r] *= s->manaMultiplier;
      rows.cast[r] *= s->castTimeMultiplier;
      rows.critChance[r] += s->critChance;
      rows.critMulti[r] *= s->critMulti;
      rows.attackCount[r] = wrapMul(rows.attackCount[r], s->attackCount);
    }
  // An empty active slot keeps the cost and the name of an earlier run.
  if (slot == 1) ensureLength(SkillActiveNameE, kRows, "SkillActiveNameE");
  for (int32_t r = 0; r < kRows; ++r) {
    const Ref<Skill> a = slots.inRange(4 * r) ? slots[4 * r] : nullptr;
    if (!a) continue;
    rows.manaCost[r] = a->manaCost;
    if (slot == 1) SkillActiveNameE[r] = a->name;
  }
}

void SkillController::enemySkillSelect(int32_t elementType) { selectEnemySkills(1, elementType); }
void SkillController::enemySkillSelectTwo(int32_t elementType) { selectEnemySkills(2, elementType); }
void SkillController::enemySkillSelectThree(int32_t elementType) { selectEnemySkills(3, elementType); }
void SkillController::enemySkillSelectFour(int32_t elementType) { selectEnemySkills(4, elementType); }
void SkillController::enemySkillSelectFive(int32_t elementType) { selectEnemySkills(5, elementType); }
void SkillController::skillELevel() { levelEnemySkills(1); }
void SkillController::skillELevelTwo() { levelEnemySkills(2); }
void SkillController::skillELevelThree() { levelEnemySkills(3); }
void SkillController::skillELevelFour() { levelEnemySkills(4); }
void SkillController::skillELevelFive() { levelEnemySkills(5); }
void SkillController::GetEDMGEFF() { buildEnemyRows(1); }
void SkillController::GetEDMGEFFTwo() { buildEnemyRows(2); }
void SkillController::GetEDMGEFFThree() { buildEnemyRows(3); }
void SkillController::GetEDMGEFFFour() { buildEnemyRows(4); }
void SkillController::GetEDMGEFFFive() { buildEnemyRows(5); }

}  // namespace fw
