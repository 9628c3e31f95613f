// The enemies of a battle: base templates, rarity and element rolls, and the
// scaling of each slot by battle mode.
//
// Precision: the stat members, the per-slot double arrays, the powers and
// every product with them are double. Sub-expressions made only of floats
// (the scale factor, the rarity factor, the tree and map sums, the constants
// 1.03, 1.05, 1.1, 1.08, 1.18 and 1.025) are computed in float and widen where
// they meet a double; a power is taken in double from its widened base and
// exponent. Integer sub-expressions (kill counts, slot and world numbers)
// stay integers, wrapping like the stored counters, until they meet a float.
// `w / 100` and `currentBoss / 100` divide in float.
#include <cmath>

#include "battle/BattleController.h"
#include "damage/DamageController.h"
#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "maps/MapController.h"
#include "maps/PetController.h"
#include "platform/core/IntMath.h"
#include "platform/core/Random.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/Refusal.h"
#include "shell/WorldController.h"
#include "skills/SkillController.h"
#include "stats/ElementMembers.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

using namespace elements;

// As the engine clamps: a NaN passes through unchanged.
float clampf(float v, float lo, float hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

float minf(float a, float b) { return a < b ? a : b; }

double power(float base, float exponent) { return std::pow(static_cast<double>(base), static_cast<double>(exponent)); }

// Starting HP or MP that overflowed or came out non-positive.
double repaired(double v, double fallback) { return !(v > 0) || std::isinf(v) ? fallback : v; }

void fill(UnitStats& e) {
  e.mHP = e.sbHP;
  e.mMP = e.sbMP;
  e.cHP = e.sbHP;
  e.cMP = e.sbMP;
}

void setArmorsTo(UnitStats& e, double v) {
  for (UnitNumber armor : scaledArmor) e.*armor = v;
}

// The dungeon and titan scalings write into the rows the record holds. A
// record that lacks them (an extra slot before its first normal scaling)
// gets zero-filled ones; rows of other elements are cleared, so an enemy
// deals only the element the scaling gives it.
void clearRowsInPlace(UnitStats& e) {
  for (UnitRows rows : scaledDamage) {
    if ((e.*rows).lengthOrZero() < 3) e.*rows = Array<double>::New(3);
    for (double& v : e.*rows) v = 0;
  }
  if (e.scaledMPEFF.lengthOrZero() < 3) e.scaledMPEFF = Array<float>::New(3);
  if (e.scaledCastEFF.lengthOrZero() < 3) e.scaledCastEFF = Array<float>::New(3);
}

struct RarityRow {
  RarityType type;
  float baseWeight;
  float factor;
  float MapItem::*map;
  float EquipItem::*equip;
  float TreeItem::*tree;
  float PetItem::*pet;
};

constexpr RarityRow rarityRows[4] = {
    {RarityType::Boss, 1, 10, &MapItem::moreBoss, &EquipItem::moreBoss, &TreeItem::moreBoss, &PetItem::moreBoss},
    {RarityType::Unique, 5, 6, &MapItem::moreUnique, &EquipItem::moreUnique, &TreeItem::moreUnique,
     &PetItem::moreUnique},
    {RarityType::Rare, 10, 3, &MapItem::moreRare, &EquipItem::moreRare, &TreeItem::moreRare, &PetItem::moreRare},
    {RarityType::Magic, 20, 2, &MapItem::moreMagic, &EquipItem::moreMagic, &TreeItem::moreMagic, &PetItem::moreMagic},
};
constexpr float commonWeight = 70;

}  // namespace

void StatsController::resetEnemyBaseStats() {
  const BattleController& battle = game.battleController();
  const bool strong = battle.reaper || battle.legendaryTower || battle.boss;
  for (const Ref<UnitStats>& slot : {enemyStats, enemyStatsTwo, enemyStatsThree, enemyStatsFour, enemyStatsFive}) {
    if (!slot) continue;
    UnitStats& e = *slot;
    e.bHP = e.bMP = strong ? 50 : 5;
    e.bAS = e.cAS = strong ? 1.0f : 1.25f;
    for (UnitNumber d : flatDamage) e.*d = strong ? 1 : 0;
    for (UnitNumber a : flatArmor) e.*a = strong ? 25 : 1;
  }
}

void StatsController::raritySelect() {
  const BattleController& battle = game.battleController();
  MapController& maps = game.mapController();
  if (battle.reaper || battle.legendaryTower || battle.boss) {
    rarityType = RarityType::Legendary;
    rarityFactor = 25;
    return;
  }
  // One completed map yields one boss enemy.
  if (maps.mapBossTrigger) {
    rarityType = RarityType::Boss;
    rarityFactor = 10;
    maps.mapBossTrigger = false;
    return;
  }
  // Below top level 26 no roll is made and the last roll's weights stay.
  if (game.gameController().MaxEnemyLevel < 26) {
    rarityType = RarityType::Common;
    rarityFactor = 1;
    return;
  }

  const MapItem& M = orNeutral(maps.mapAdditive);
  const EquipItem& E = orNeutral(game.equipController().equipAdditive);
  const TreeItem& T = orNeutral(game.treeController().treeAdditive);
  const PetItem& P = orNeutral(game.petController().petAdditive);
  // The global battle-time bonus, the one that lengthens the battle timer.
  const float battleTime = 1.0f + orNeutral(game.gameController().gVar).globalbattletime / 100.0f;
  weight = Array<float>::New(5);
  for (int32_t i = 0; i < 4; ++i) {
    const RarityRow& row = rarityRows[i];
    weight[i] = row.baseWeight * (1.0f + M.*row.map / 100.0f) * (1.0f + E.*row.equip / 100.0f) *
                (1.0f + T.*row.tree / 100.0f) * (1.0f + P.*row.pet / 100.0f) * battleTime;
  }
  weight[4] = commonWeight;
  topend = weight[0] + weight[1] + weight[2] + weight[3] + weight[4];

  const float r = game.random().Range(0.0f, topend);
  float running = 0;
  for (int32_t i = 0; i < 5; ++i) {
    running += weight[i];
    if (running >= r) {
      rarityType = i < 4 ? rarityRows[i].type : RarityType::Common;
      rarityFactor = i < 4 ? rarityRows[i].factor : 1.0f;
      return;
    }
  }
  // Only a NaN weight or draw passes every index; the last rarity stays.
}

void StatsController::elementSelect() {
  if (game.battleController().legendaryTower) {
    elementType = static_cast<ElementType>(game.random().Range(0, 7));
    return;
  }
  const int32_t w = game.worldController().currentWorld;
  if (w >= 0 && w <= 6) {
    elementType = static_cast<ElementType>(w);
  } else if (w == 7) {
    elementType = static_cast<ElementType>(game.random().Range(0, 7));
  }
}

std::optional<StatsController::EnemySkills> StatsController::enemySkills(int32_t slot) const {
  const SkillController& s = game.skillController();
  switch (slot) {
    case 1:
      return EnemySkills{s.SkillActiveE, s.skillERowDMGEFF, s.skillERowMPEFF, s.skillERowCastEFF,
                         &SkillController::enemySkillSelect};
    case 2:
      return EnemySkills{s.SkillActiveETwo, s.skillERowDMGEFFTwo, s.skillERowMPEFFTwo, s.skillERowCastEFFTwo,
                         &SkillController::enemySkillSelectTwo};
    case 3:
      return EnemySkills{s.SkillActiveEThree, s.skillERowDMGEFFThree, s.skillERowMPEFFThree, s.skillERowCastEFFThree,
                         &SkillController::enemySkillSelectThree};
    case 4:
      return EnemySkills{s.SkillActiveEFour, s.skillERowDMGEFFFour, s.skillERowMPEFFFour, s.skillERowCastEFFFour,
                         &SkillController::enemySkillSelectFour};
    case 5:
      return EnemySkills{s.SkillActiveEFive, s.skillERowDMGEFFFive, s.skillERowMPEFFFive, s.skillERowCastEFFFive,
                         &SkillController::enemySkillSelectFive};
  }
  refuseNumber(game, "enemy slot", slot, "enemy skills");
  return std::nullopt;
}

void StatsController::ScaledEnemyStats() {
  if (!enemyStats) return;
  // The record slot 1 refers to now; a mirror or PVP battle moves it later.
  const Ref<UnitStats> slot = enemyStats;
  UnitStats& e = *slot;
  const BattleController& battle = game.battleController();
  if (battle.raid) {
    scaleRaid(e);
  } else if (battle.dungeon) {
    scaleDungeon(e);
  } else if (battle.titan) {
    resetEnemyBaseStats();
    rarityType = RarityType::Unique;
    elementType = ElementType::Normal;
    scaleTitan(e);
  } else {
    const bool boss = battle.boss;
    resetEnemyBaseStats();
    raritySelect();
    elementSelect();
    if (boss) {
      scaleBoss(e);
    } else {
      scaleNormal(e, *enemySkills(1), 1000);
    }
  }
}

void StatsController::ScaledEnemyStatsTwo() { scaleExtraSlot(enemyStatsTwo, 2); }
void StatsController::ScaledEnemyStatsThree() { scaleExtraSlot(enemyStatsThree, 3); }
void StatsController::ScaledEnemyStatsFour() { scaleExtraSlot(enemyStatsFour, 4); }
void StatsController::ScaledEnemyStatsFive() { scaleExtraSlot(enemyStatsFive, 5); }

// Slot 1's scaling reset the base values of every slot earlier in the same
// battle start, so the extra slots start from those.
void StatsController::scaleExtraSlot(const Ref<UnitStats>& slot, int32_t index) {
  const std::optional<EnemySkills> skills = enemySkills(index);
  if (!slot || !skills) return;
  if (game.battleController().titan) {
    rarityType = RarityType::Unique;
    elementType = ElementType::Normal;
    scaleTitan(*slot);
    return;
  }
  raritySelect();
  elementSelect();
  scaleNormal(*slot, *skills, 500);
}

double StatsController::raidMaxHP(int32_t slot) const {
  const BattleController& battle = game.battleController();
  const int32_t L = valueAt(battle.raidLevel, slot);
  const double f = valueAt(battle.raidPetFactor, slot);
  return repaired(std::pow(100.0, L) * 1000 * f * std::pow(2.0, wrapAdd(L, 1)), 1e300);
}

void StatsController::scaleRaid(UnitStats& e) {
  resetEnemyBaseStats();
  rarityType = RarityType::Unique;
  elementType = ElementType::Normal;
  e.sbHP = raidMaxHP(game.battleController().raidSlot);
  // The raid enemy does not attack: no MP, no damage rows, no damage total.
  e.cHP = e.sbHP;
  e.sbMP = 0;
  e.cMP = 0;
  e.mHP = e.sbHP;
  e.mMP = 0;
  if (const Ref<UnitStats>& total = game.damageController().enemyTotalDMG) total->totalDMG = 0;
  setArmorsTo(e, e.sbHP);
}

void StatsController::scaleDungeon(UnitStats& e) {
  resetEnemyBaseStats();
  raritySelect();
  elementSelect();
  SkillController& skills = game.skillController();
  skills.enemySkillSelect(static_cast<int32_t>(elementType));

  const BattleController& battle = game.battleController();
  const int32_t s = battle.dungeonSlot;
  const double L = valueAt(battle.dungeonLevel, s);
  const double c = valueAt(battle.dungeonLevelCount, s);
  e.bAS = clampf(1.0f - static_cast<float>(L) / 100.0f, 0.1f, 5.0f);
  const int32_t slotFactor = wrapMul(wrapAdd(s, 1), 10);
  e.sbHP = slotFactor * std::pow(10.0, L + 1) * (1 + c / 100);
  e.sbMP = slotFactor * std::pow(2.0, L + 1) * (1 + c / 100);
  e.sbHP = repaired(e.sbHP, 1e300);
  e.sbMP = repaired(e.sbMP, 1e300);
  fill(e);
  setArmorsTo(e, e.sbHP);

  clearRowsInPlace(e);
  const int32_t x = static_cast<int32_t>(elementType);
  for (int32_t r = 0; r < 3; ++r) {
    if (valid(x)) (e.*scaledDamage[x])[r] = e.sbMP * valueAt(skills.skillERowDMGEFF, r);
    e.scaledMPEFF[r] = valueAt(skills.skillERowMPEFF, r);
    e.scaledCastEFF[r] = valueAt(skills.skillERowCastEFF, r);
  }
}

// Every titan of a battle gets the same values from the chosen titan slot.
void StatsController::scaleTitan(UnitStats& e) {
  const BattleController& battle = game.battleController();
  const int32_t t = battle.titanSlot;
  const int32_t L = valueAt(battle.titanLevel, t);
  const double g = valueAt(battle.titanFactor, t);
  e.bAS = clampf(1.0f - static_cast<float>(L) / 100.0f, 0.1f, 5.0f);
  e.sbHP = std::pow(2.0, wrapAdd(t, 1)) * 1000 * std::pow(100.0, wrapAdd(L, 1)) * g;
  e.sbMP = wrapMul(wrapAdd(t, 1), 1000) * std::pow(2.0, wrapAdd(L, 1)) * g;
  e.sbHP = repaired(e.sbHP, 1e308);
  e.sbMP = repaired(e.sbMP, 1e308);
  fill(e);
  setArmorsTo(e, e.sbHP);

  // A titan has no skills: plain Normal damage at unit multipliers.
  clearRowsInPlace(e);
  for (int32_t r = 0; r < 3; ++r) {
    e.scaledPDMG[r] = e.sbMP;
    e.scaledMPEFF[r] = 1;
    e.scaledCastEFF[r] = 1;
  }
}

void StatsController::scaleBoss(UnitStats& e) {
  e.rarityType = rarityType;
  game.skillController().enemySkillSelect(static_cast<int32_t>(elementType));

  const WorldController& worlds = game.worldController();
  const int32_t boss = worlds.currentBoss;
  const Ref<World> record = valueAt(worlds.world, boss);
  const int32_t k = record ? record->currentBossKill : 0;
  applyElementProfile(e, k, 10, true);

  const float sf = static_cast<float>(k) * 10.5f + static_cast<float>(wrapMul(boss, 75));
  scalefactor = sf;
  e.scaledBase = sf / 1000.0f;
  mapfactor = 1;
  newRows(e);

  // All three rows carry the boss's own element; its skills add no damage.
  const float rf = rarityFactor;
  const int32_t x = static_cast<int32_t>(elementType);
  const double growth = power(1.03f, minf(sf, 20000.0f));
  for (int32_t r = 0; r < 3; ++r) {
    if (valid(x)) {
      (e.*scaledDamage[x])[r] = e.scaledBase * growth * e.*flatDamage[x] * sf * rf * (1 + e.*percentDamage[x] / 100);
    }
    e.scaledMPEFF[r] = 1;
    e.scaledCastEFF[r] = 1;
  }

  const float bossBase = static_cast<float>(boss) / 100.0f + 1.08f;
  const double P = power(bossBase, minf(sf * 1.025f, 7000.0f));
  e.sbHP = e.bHP * rf * P;
  e.sbMP = e.bMP * rf * power(1.05f, minf(sf * 1.025f, 10000.0f));
  e.sbHP = repaired(e.sbHP, 1e300);
  e.sbMP = repaired(e.sbMP, 1e300);
  fill(e);
  for (int32_t a = 0; a < count; ++a) e.*scaledArmor[a] = e.*flatArmor[a] * rf * P * (1 + e.*percentArmor[a] / 100);
  e.bAS = clampf(1.0f - sf / 1000.0f - rf / 100.0f, 0.25f, 2.5f);
}

void StatsController::scaleNormal(UnitStats& e, const EnemySkills& skills, float hpDivisor) {
  (game.skillController().*skills.select)(static_cast<int32_t>(elementType));
  e.rarityType = rarityType;
  const BattleController& battle = game.battleController();
  // The profile follows the world's kill count also in the tower.
  applyElementProfile(e, battle.enemyKilledCount, 99, false);

  const bool tower = battle.legendaryTower;
  const int32_t n = tower ? battle.towerKilledCount : battle.enemyKilledCount;
  const int32_t w = game.worldController().currentWorld;
  const float worldStep = static_cast<float>(w) / 100.0f;
  const float sf = static_cast<float>(wrapAdd(wrapAdd(n, 1), wrapMul(w, 100))) * (worldStep + 1.0f);
  scalefactor = sf;
  // Normal enemies grow with the player's own talent tree and active maps.
  const MapItem& M = orNeutral(game.mapController().mapAdditive);
  const TreeItem& T = orNeutral(game.treeController().treeAdditive);
  mapfactor = M.damageEffectiveness / 100.0f + 1.0f;
  newRows(e);
  const float base = sf * ((T.str / 100.0f + 1.0f) * (T.damageEffectiveness / 100.0f + 1.0f)) / 1000.0f;
  e.scaledBase = base;

  const float rf = rarityFactor;
  const double growth = power(1.03f, minf(sf, 20000.0f));
  for (int32_t r = 0; r < 3; ++r) {
    const Ref<Skill> skill = valueAt(skills.active, 4 * r);
    const int32_t x = skill ? static_cast<int32_t>(skill->SkillElements) : -1;
    if (valid(x)) {
      const float treeFlat = T.*tree.flatDamage[x] * sf / 1000.0f;
      const float treePercent = 1.0f + T.*tree.percentDamage[x] / 100.0f * sf / 1000.0f;
      (e.*scaledDamage[x])[r] = e.scaledBase * growth * (e.*flatDamage[x] + treeFlat) * sf * rf *
                                (1 + e.*percentDamage[x] / 100) * mapfactor * valueAt(skills.dmgEff, r) * treePercent;
    }
    e.scaledMPEFF[r] = valueAt(skills.mpEff, r);
    e.scaledCastEFF[r] = valueAt(skills.castEff, r);
  }

  double P;
  float d;
  if (tower) {
    P = power(worldStep + 1.18f, minf(sf, 3500.0f));
    d = 500;
  } else {
    P = power(worldStep + 1.08f, minf(sf, 7000.0f));
    d = hpDivisor;
  }
  const float mapHP = 1.0f + M.hitpoints / 100.0f;
  const float treeStamina = 1.0f + T.stamina / 100.0f * sf / d;
  const float treeHP = 1.0f + sf * (T.hitpoints / 100.0f) / d;
  e.sbHP = P * ((e.bHP + T.bhp * sf / d) * rf) * mapHP * treeStamina * treeHP;

  // The MP divisor is 500 everywhere.
  const float mapMP = 1.0f + M.manaMultiplier / 100.0f;
  const float treeInt = 1.0f + T.intelligence / 100.0f * sf / 500.0f;
  const float treeMP = 1.0f + T.manapoints / 100.0f * sf / 500.0f;
  e.sbMP = (e.bMP + T.bmp * sf / 500.0f) * rf * power(1.05f, minf(sf, 10000.0f)) * mapMP * treeInt * treeMP;
  e.sbHP = repaired(e.sbHP, 1e300);
  e.sbMP = repaired(e.sbMP, 1e300);
  fill(e);

  const double armorGrowth = power(1.1f, minf(sf, 7000.0f));
  const float mapArmor = 1.0f + M.armorEffectiveness / 100.0f;
  const float treeArmor = 1.0f + T.armorEffectiveness / 100.0f;
  const float treeDef = 1.0f + T.def / 100.0f;
  for (int32_t a = 0; a < count; ++a) {
    const float rarityArmor = rf + T.*tree.flatArmor[a];
    const float treePercent = 1.0f + T.*tree.percentArmor[a] / 100.0f;
    e.*scaledArmor[a] = e.*flatArmor[a] * rarityArmor * armorGrowth * (1 + e.*percentArmor[a] / 100) * mapArmor *
                        treeArmor * treeDef * treePercent;
  }
  e.bAS = clampf(1.0f - sf / 1000.0f - rf / 100.0f, 0.5f, 5.0f);
}

void StatsController::applyElementProfile(UnitStats& e, int32_t k, int32_t threshold, bool boss) const {
  // Per element: the damage member set to 1, the armour that grows tenfold
  // and the one that halves.
  struct Profile {
    int32_t strong;
    int32_t weak;
  };
  static constexpr Profile profiles[7] = {{0, 0}, {1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 5}};
  const bool above = k > threshold;
  const int32_t x = static_cast<int32_t>(elementType);
  if (x >= 1 && x <= 6) {
    const Profile& p = profiles[x];
    e.bHP = x == 1 && !above ? 20 : 50;
    e.bMP = 5;
    e.*flatDamage[p.strong] = 1;
    e.*flatArmor[p.strong] = e.*flatArmor[p.strong] * 10;
    e.*flatArmor[p.weak] = e.*flatArmor[p.weak] * 0.5;
    return;
  }
  // Normal, and any value outside Fire .. Holy.
  if (above) {
    e.bHP = 50;
    e.bMP = 5;
    e.PDMG = 1;
    e.PArmor = e.PArmor * 10;
  } else if (boss) {
    e.bHP = 2.5;
    e.bMP = 1;
    e.PDMG = 0.1f;
  } else {
    e.bHP = 20;
    e.bMP = 5;
    e.PDMG = 1;
    e.PArmor = e.PArmor * 5;
  }
}

}  // namespace fw
