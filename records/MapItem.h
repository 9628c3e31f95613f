// One map, or the sum of the active maps, and the map enumerations.
#pragma once

#include "platform/savefile/Schema.h"

namespace fw {

// The map enumerations repeat the members of ElementType and RarityType but
// are stored under their own type names.
FW_ENUM(MapElement, Normal, Fire, Ice, Lightning, Wind, Chaos, Holy);
FW_ENUM(MapRarity, Common, Magic, Rare, Unique, Boss, Legendary);
FW_ENUM(MapAttributes, castTimeMultiplier, manaMultiplier, hitpoints, damageEffectiveness, critChance, critMulti,
        experience, moreMagic, moreRare, moreUnique, moreBoss, moreArmor);
FW_ENUM(MapEnemyCount, Ten, Twenty, Thirty, Fourty);

// A new record is a spent Common map: enemyCount 0, every bonus 0.
// MapAttributes and MapEnemyCount are stored but set by no rule.
struct MapItem {
  int32_t enemyCount = 0, quantity = 0, quality = 0, tier = 0, mapID = 0;
  bool locked = false;
  int32_t qualquant = 0;
  float castTimeMultiplier = 0, manaMultiplier = 0, hitpoints = 0, damageEffectiveness = 0, armorEffectiveness = 0,
        critChance = 0, critMulti = 0, experience = 0, moreMagic = 0, moreRare = 0, moreUnique = 0, moreBoss = 0;
  fw::MapElement MapElement = fw::MapElement::Normal;
  fw::MapRarity MapRarity = fw::MapRarity::Common;
  fw::MapAttributes MapAttributes = fw::MapAttributes::castTimeMultiplier;
  fw::MapEnemyCount MapEnemyCount = fw::MapEnemyCount::Ten;

  static const ClassInfo& classInfo();
};

}  // namespace fw
