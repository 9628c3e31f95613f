// The PVP opponent's stat record.
#include "stats/StatsController.h"

namespace fw {

void StatsController::ScaledEnemyStatsPVP() {
  // TODO(duels): the opponent's UnitStats from pvpStatsDatabase into
  // enemyStatsPVP, pvpStatsPVP := pvpStatsDatabase, enemyStats :=
  // enemyStatsPVP.
}

}  // namespace fw
