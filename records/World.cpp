#include "records/World.h"

namespace fw {

const ClassInfo& World::classInfo() {
  using R = World;
  // Member tables are laid out by hand.
  // clang-format off
  static const ClassInfo c = ClassInfo::of<R>("World", {
      FW_FIELD(R, MaxEnemyLevel), FW_FIELD(R, MaxEnemyKill), FW_FIELD(R, currentEnemyLevel),
      FW_FIELD(R, currentEnemyKill), FW_FIELD(R, enemyKilledCount), FW_FIELD(R, MaxTowerLevel),
      FW_FIELD(R, MaxTowerKill), FW_FIELD(R, currentTowerLevel), FW_FIELD(R, currentTowerKill),
      FW_FIELD(R, towerKilledCount), FW_FIELD(R, maxBossKill), FW_FIELD(R, currentBossKill),
      FW_FIELD(R, totalBossKill)
  });
  // clang-format on
  return c;
}

const ClassInfo& globalVars::classInfo() {
  using R = globalVars;
  // Member tables are laid out by hand.
  // clang-format off
  static const ClassInfo c = ClassInfo::of<R>("globalVars", {
      FW_FIELD(R, frenzyEff), FW_FIELD(R, armorEff), FW_FIELD(R, powerEff), FW_FIELD(R, globalMonsQual),
      FW_FIELD(R, globalbattletime), FW_FIELD(R, lifeLeech), FW_FIELD(R, manaLeech), FW_FIELD(R, armorBlock),
      FW_FIELD(R, dmgCounter), FW_FIELD(R, asDodge)
  });
  // clang-format on
  return c;
}

}  // namespace fw
