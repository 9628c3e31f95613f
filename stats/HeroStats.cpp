// The hero's scaled layer, and the mirror opponent copied from it.
//
// Every formula keeps the precision of its terms: the talent-tree sum, the
// attribute points, the perk factors and the row multipliers are floats and
// their sub-expressions stay in float variables; the equipment sum, the base
// members and the awareness are doubles. Chains are evaluated left to right
// as written, so that results match to the last bit.
#include <cmath>

#include "battle/BattleController.h"
#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "maps/InventoryController.h"
#include "platform/core/IntMath.h"
#include "progression/AscendController.h"
#include "progression/QuestController.h"
#include "shell/Game.h"
#include "skills/SkillController.h"
#include "stats/ElementMembers.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

using namespace elements;

int32_t uniqueCount(const Array<Ref<Inventory>>& items, int32_t index) {
  const Ref<Inventory> item = valueAt(items, index);
  return item ? item->itemCount : 0;
}

bool unusable(double v) { return !(v > 0) || std::isinf(v); }

// The pool fills the deficit when it can, losing the deficit truncated to a
// whole number; otherwise all of it goes in. A negative deficit (the maximum
// fell below the current value) moves the truncated surplus into the pool.
void payFromPool(double& current, double maximum, double& pool) {
  const double deficit = maximum - current;
  if (deficit <= pool) {
    pool = pool - toIntSat(deficit);
    current = maximum;
  } else {
    current = current + pool;
    pool = 0;
  }
}

// The inputs every step of the hero's scaling reads.
struct Scaling {
  double A;  // the awareness
  float a;   // "Passive Multiplier": attribute points
  float b;   // "Training Multiplier": the hero's own base values
  const EquipItem& E;
  const TreeItem& T;
  const Array<Ref<Perk>>& perks;
  double L;  // the level
};

// A row deals only the damage of its active skill's element; a row without
// one still takes its mana and cast multipliers.
void scaleDamageRows(UnitStats& h, const Scaling& in, const SkillController& skills) {
  const auto& [A, a, b, E, T, perks, L] = in;
  const float strPoints = h.STR * a;
  const float treeDamage = 1.0f + T.damageEffectiveness / 100.0f;
  h.scaledBase = A + (1 + (E.str + strPoints + T.str) / 100) * 3 * (1 + E.damageEffectiveness / 100) * treeDamage * L;

  for (int32_t i = 0; i < 3; ++i) {
    const Ref<Skill> skill = valueAt(skills.SkillActive, 4 * i);
    const int32_t x = skill ? static_cast<int32_t>(skill->SkillElements) : -1;
    if (valid(x)) {
      double v = A + (h.scaledBase + h.*flatDamage[x] * b + E.*equip.flatDamage[x] + T.*tree.flatDamage[x]) *
                         (1 + (h.*percentDamage[x] * b + E.*equip.percentDamage[x] + T.*tree.percentDamage[x]) / 100) *
                         valueAt(skills.skillRowDMGEFF, i);
      if (unusable(v)) v = 0;
      (h.*scaledDamage[x])[i] = v;
    }
    h.scaledMPEFF[i] = valueAt(skills.skillRowMPEFF, i);
    h.scaledCastEFF[i] = valueAt(skills.skillRowCastEFF, i);
  }
}

// The HP and MP maxima; an unusable maximum falls back to 9999 and a current
// value that is not a number to its maximum.
void scaleMaxima(UnitStats& h, const Scaling& in, const Array<Ref<Inventory>>& uniques) {
  const auto& [A, a, b, E, T, perks, L] = in;
  const float staPoints = h.STA * a;
  const float uniqueHP = 1.0f + static_cast<float>(uniqueCount(uniques, 8)) / 100.0f;
  const float treeHP = 1.0f + T.hitpoints / 100.0f;
  h.mHP = A + (h.bHP * b + 10 + E.bhp + T.bhp) * (1 + h.pbHP * b / 100) *
                  (1 + (E.stamina + staPoints + T.stamina) / 100) * L * uniqueHP * (1 + E.hitpoints / 100) * treeHP;

  // The awareness term of MP is a tenth of A.
  const float intPoints = h.INT * a;
  const float uniqueMP = 1.0f + static_cast<float>(uniqueCount(uniques, 10)) / 100.0f;
  const float treeMP = 1.0f + T.manapoints / 100.0f;
  h.mMP = 0.1 * A + (h.bMP * b + 5 + E.bmp + T.bmp) * (1 + h.pbMP * b / 100) *
                        (1 + (E.intelligence + intPoints + T.intelligence) / 100) * L / 3 * uniqueMP *
                        (1 + E.manapoints / 100) * treeMP;

  h.mHP = h.mHP * perkFactor(perks, 6);  // "HP Up"
  h.mMP = h.mMP * perkFactor(perks, 7);  // "MP Up"
  if (unusable(h.mHP)) h.mHP = 9999;
  if (unusable(h.mMP)) h.mMP = 9999;
  if (std::isnan(h.cHP)) h.cHP = h.mHP;
  if (std::isnan(h.cMP)) h.cMP = h.mMP;
}

// Refill: one cause is consumed per call, in this order; otherwise the
// supply pools pay for the deficit. Then the pools' caps follow the maxima.
void refill(UnitStats& h, StatsController& stats) {
  Game& game = stats.game;
  BattleController& battle = game.battleController();
  const bool fill = battle.heroIsDeadBool || stats.heroLeveled || stats.firstTimeEver || battle.pvp;
  if (battle.heroIsDeadBool) {
    battle.heroIsDeadBool = false;
  } else if (stats.heroLeveled) {
    stats.heroLeveled = false;
  } else if (stats.firstTimeEver) {
    stats.firstTimeEver = false;
  }
  const Ref<Resources>& pools = game.supplyController().resources;
  if (fill) {
    h.cHP = h.mHP;
    h.cMP = h.mMP;
  } else if (pools) {
    payFromPool(h.cHP, h.mHP, pools->hpPool);
    payFromPool(h.cMP, h.mMP, pools->mpPool);
  }
  if (pools) {
    const float hpCap = 1.0f + static_cast<float>(pools->hpPoolMaxCounter) / 100.0f;
    const float mpCap = 1.0f + static_cast<float>(pools->mpPoolMaxCounter) / 100.0f;
    pools->hpPoolMax = toIntSat(h.mHP * hpCap);
    pools->mpPoolMax = toIntSat(h.mMP * mpCap);
  }
}

// Defence points multiply as a factor of their own.
void scaleArmours(UnitStats& h, const Scaling& in) {
  const auto& [A, a, b, E, T, perks, L] = in;
  const float defPoints = 1.0f + h.DEF / 100.0f * a;
  const float treeArmor = 1.0f + T.armorEffectiveness / 100.0f;
  const float treeDef = 1.0f + T.def / 100.0f;
  const float armorUp = perkFactor(perks, 5);  // "Armor Up"
  for (int32_t x = 0; x < count; ++x) {
    const float treePercent = 1.0f + T.*tree.percentArmor[x] / 100.0f;
    double v = A + (h.*flatArmor[x] * b + 1 + E.*equip.flatArmor[x] + T.*tree.flatArmor[x]) *
                       (1 + h.*percentArmor[x] * b / 100) * L * defPoints * (1 + E.armorEffectiveness / 100) *
                       (1 + E.def / 100) * (1 + E.*equip.percentArmor[x] / 100) * treeArmor * treeDef * treePercent;
    h.*scaledArmor[x] = v * armorUp;
  }
}

}  // namespace

void StatsController::ScaledHeroStats() {
  if (!heroStats) return;
  UnitStats& h = *heroStats;
  const Array<Ref<Perk>>& perks = game.questController().perk;
  const Scaling in{.A = orNeutral(game.ascendController().rebirth).awarenesspre,
                   .a = perkFactor(perks, 11),
                   .b = perkFactor(perks, 12),
                   .E = orNeutral(game.equipController().equipAdditive),
                   .T = orNeutral(game.treeController().treeAdditive),
                   .perks = perks,
                   .L = static_cast<double>(h.LVL)};

  newRows(h);
  scaleDamageRows(h, in, game.skillController());
  scaleMaxima(h, in, game.inventoryController().inventoryUnlocked);
  refill(h, *this);
  scaleArmours(h, in);
}

void StatsController::ScaledEnemyStatsSelf() {
  if (!heroStats) return;
  const UnitStats& h = *heroStats;
  const SkillController& skills = game.skillController();
  Ref<UnitStats> copy = New<UnitStats>();
  UnitStats& c = *copy;
  newRows(c);
  c.scaledBase = h.scaledBase;
  for (int32_t i = 0; i < 3; ++i) {
    for (UnitRows rows : scaledDamage) (c.*rows)[i] = valueAt(h.*rows, i);
    c.scaledMPEFF[i] = valueAt(skills.skillRowMPEFF, i);
    c.scaledCastEFF[i] = valueAt(skills.skillRowCastEFF, i);
  }
  c.mHP = h.mHP;
  c.mMP = h.mMP;
  c.sbHP = h.mHP;
  c.sbMP = h.mMP;
  c.cHP = h.cHP;
  c.cMP = h.cMP;
  for (UnitNumber armor : scaledArmor) c.*armor = h.*armor;
  enemyStatsSelf = copy;
  enemyStats = copy;
}

}  // namespace fw
