// The battle outcome reports won battles to the daily tasks: task 4 for the
// normal world, task 5 for the legendary tower, nothing for other modes.
#include <functional>

#include "battle/BattleTestKit.h"
#include "progression/DailyController.h"

namespace fw {
namespace {

struct Mode {
  const char* what;
  std::function<void(BattleController&)> set;
  int32_t task;  // -1: counted by no task
};

TEST(DailyReports, WonBattlesCountForTheirTask) {
  const Mode modes[] = {
      {"normal world", [](BattleController&) {}, 4},
      {"tower", [](BattleController& b) { b.legendaryTower = true; }, 5},
      {"boss", [](BattleController& b) { b.boss = true; }, -1},
      {"raid", [](BattleController& b) { b.raid = true; }, -1},
      {"titan", [](BattleController& b) { b.titan = true; }, -1},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.what);
    test::BattleFixture t;
    DailyController& daily = t.g.game->dailyController();
    daily.checkDaily();
    daily.signinDaily();
    m.set(t.battle);
    t.battle.enemyIsDeadBool = true;
    t.g.random->thenSeeded(1);
    t.battle.IsAnyoneDead();
    for (int32_t task = 1; task < DailyController::kTasks; ++task)
      EXPECT_EQ(daily.dailyTracker[task], task == m.task ? 1 : 0) << task;
  }
}

}  // namespace
}  // namespace fw
