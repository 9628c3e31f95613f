// Per-world records and the game-wide bonuses won from titans.
#pragma once

#include "platform/savefile/Schema.h"

namespace fw {

// One world's levels and kill tallies. The member types are part of the
// stored form: currentTowerLevel is a double while MaxTowerLevel is an int.
struct World {
  int32_t MaxEnemyLevel = 0;
  double MaxEnemyKill = 0;
  int32_t currentEnemyLevel = 0;
  double currentEnemyKill = 0;
  int32_t enemyKilledCount = 0, MaxTowerLevel = 0;
  double MaxTowerKill = 0, currentTowerLevel = 0, currentTowerKill = 0;
  int32_t towerKilledCount = 0, maxBossKill = 0, currentBossKill = 0, totalBossKill = 0;

  static const ClassInfo& classInfo();
};

// Ten game-wide bonus percentages. The game holds one instance; the player's
// own PVP record refers to that same instance when it is built.
struct globalVars {
  float frenzyEff = 0, armorEff = 0, powerEff = 0, globalMonsQual = 0, globalbattletime = 0, lifeLeech = 0,
        manaLeech = 0, armorBlock = 0, dmgCounter = 0, asDodge = 0;

  static const ClassInfo& classInfo();
};

}  // namespace fw
