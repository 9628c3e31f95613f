// One battle end's automatic training with all 16 training flags on, the
// multiplier at 100 and stocks for every purchase: 3,200 purchases, each
// with its raise routine. Targets: 1 ms with the hero panel closed, 2 ms with
// it open (its rows then rewritten once per call).
//
// Between repetitions, untimed, the rows go back to level 1 and price 1, the
// stocks are refilled and the raise routines run out.
#include <benchmark/benchmark.h>

#include <memory>

#include "economy/SupplyController.h"
#include "hero/TrainingSlots.h"
#include "maps/InventoryController.h"
#include "platform/core/Platform.h"
#include "platform/core/Random.h"
#include "records/Resources.h"
#include "scene/GameScene.h"
#include "shell/Game.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"
#include "support/TestPlatform.h"

namespace fw {
namespace {

void autoTrainOfOneBattleEnd(benchmark::State& state, bool heroPanelOpen) {
  Platform p = test::testPlatform();
  p.random = std::make_unique<SeededRandom>(5);
  Game game(std::move(p));
  buildGameScene(game);
  UIController& ui = game.uiController();
  StatsController& stats = game.statsController();
  InventoryController& inv = game.inventoryController();
  Resources& res = *game.supplyController().resources;
  stats.statBase = 1.12f;
  ui.trainSlotScaler = 100;
  if (heroPanelOpen) ui.ShowPanel(5);
  for (int32_t k = 0; k < kTrainingFlags; ++k) inv.autoToggle[k] = true;
  int32_t bought = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int32_t s = 0; s < kTrainingSlotCount; ++s) {
      stats.statCost[s] = 1.0;
      stats.statCount[s] = 1;
      res.*kTrainingSlots[s].stock = 1e9;
    }
    game.step(0.02f);
    state.ResumeTiming();
    inv.autoTrain();
    state.PauseTiming();
    bought = 0;
    for (int32_t s = 0; s < kTrainingSlotCount; ++s) bought += stats.statCount[s] - 1;
    state.ResumeTiming();
  }
  if (bought != 3200) state.SkipWithError("not every purchase was made");
  state.counters["purchases"] = bought;
}

void AutoTrainPanelClosed(benchmark::State& state) { autoTrainOfOneBattleEnd(state, false); }
void AutoTrainPanelOpen(benchmark::State& state) { autoTrainOfOneBattleEnd(state, true); }
BENCHMARK(AutoTrainPanelClosed)->Unit(benchmark::kMicrosecond);
BENCHMARK(AutoTrainPanelOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fw
