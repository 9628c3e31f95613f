// The quest hooks every battle runs: the one-time check, the per-kill count
// and the automatic claim, with nothing claimable (target: no allocation,
// well under a microsecond per battle), on the whole game screen.
#include <benchmark/benchmark.h>

#include <memory>

#include "HeapCount.h"

#include "maps/InventoryController.h"
#include "platform/core/Platform.h"
#include "progression/QuestController.h"
#include "scene/GameScene.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"
#include "support/TestPlatform.h"

namespace fw {
namespace {

void QuestBattleHooks(benchmark::State& state) {
  auto game = std::make_unique<Game>(test::testPlatform());
  buildGameScene(*game);
  QuestController& quests = game->questController();
  quests.initPerks();
  quests.PopulateQuestText();
  quests.PopulatePerQuestText();
  UIController& ui = game->uiController();
  if (ui.newAccountMapBool.inRange(13)) ui.newAccountMapBool[13] = true;
  if (ui.hideSupplyBool.inRange(9)) ui.hideSupplyBool[9] = true;
  if (game->inventoryController().autoToggle.inRange(16)) game->inventoryController().autoToggle[16] = true;
  game->gameController().ascendCount = 1;
  game->gameController().MaxEnemyLevel = 10;
  StatsController& stats = game->statsController();
  stats.rarityType = RarityType::Magic;
  const auto battle = [&] {
    // The counts start again below every goal, so nothing turns claimable.
    for (int32_t& t : quests.questTrackerPer) t = 0;
    quests.CheckPerQuestMilestone();
    quests.CheckQuestMilestone();
    quests.autoClaimPerQuest();
  };
  for (auto _ : state) battle();
  bench::HeapCount& heap = bench::heapCount();
  heap = bench::HeapCount{true, 0, 0, 0};
  for (int i = 0; i < 1000; ++i) battle();
  heap.on = false;
  state.counters["allocs_per_1000_battles"] = static_cast<double>(heap.allocations);
}

BENCHMARK(QuestBattleHooks)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace fw
