/*
 * Describes a map record to the save code as one table of its members, built on the first call and
 * then shared by every caller.
 */
#include "records/MapItem.h"

namespace fw {

// MapElement, MapRarity, MapAttributes and MapEnemyCount in the table mean the data members, which
// have the same names as their enumerations.
const ClassInfo& MapItem::classInfo() {
  using R = MapItem;
  // Member tables are laid out by hand.
  // clang-format off
  static const ClassInfo c = ClassInfo::of<R>("MapItem", {
      FW_FIELD(R, enemyCount), FW_FIELD(R, quantity), FW_FIELD(R, quality), FW_FIELD(R, tier),
      FW_FIELD(R, mapID), FW_FIELD(R, locked), FW_FIELD(R, qualquant), FW_FIELD(R, castTimeMultiplier),
      FW_FIELD(R, manaMultiplier), FW_FIELD(R, hitpoints), FW_FIELD(R, damageEffectiveness),
      FW_FIELD(R, armorEffectiveness), FW_FIELD(R, critChance), FW_FIELD(R, critMulti),
      FW_FIELD(R, experience), FW_FIELD(R, moreMagic), FW_FIELD(R, moreRare), FW_FIELD(R, moreUnique),
      FW_FIELD(R, moreBoss), FW_FIELD(R, MapElement), FW_FIELD(R, MapRarity), FW_FIELD(R, MapAttributes),
      FW_FIELD(R, MapEnemyCount)
  });
  // clang-format on
  return c;
}

}  // namespace fw
