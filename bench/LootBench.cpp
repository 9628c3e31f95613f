// One kill's loot rules for a rock drop: the drop-quality factor, the pick
// over the kill-drop table and the drop with its ores and rocks, the log
// closed, the battle texts off and the town bag not refreshed. The target
// is under 1 us with no heap allocation.
//
// Counter: the heap allocations of 1000 drops.
#include <benchmark/benchmark.h>

#include <memory>

#include "HeapCount.h"
#include "economy/SupplyController.h"
#include "maps/InventoryController.h"
#include "maps/LootController.h"
#include "platform/core/Platform.h"
#include "platform/core/Random.h"
#include "platform/screen/Node.h"
#include "records/Resources.h"
#include "scene/GameScene.h"
#include "shell/Game.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"
#include "support/TestPlatform.h"

namespace fw {
namespace {

void RockDropOfOneKill(benchmark::State& state) {
  Platform p = test::testPlatform();
  p.random = std::make_unique<SeededRandom>(5);
  Game game(std::move(p));
  buildGameScene(game);
  UIController& ui = game.uiController();
  ui.logOpened = false;
  if (ui.battletext && ui.battletext->toggle()) ui.battletext->toggle()->setIsOn(false, false);
  ui.hideSupplyBool[9] = true;
  game.statsController().rarityType = RarityType::Rare;
  LootController& loot = game.lootController();
  // Only the rock entry (the last of five) can be picked.
  for (int32_t i = 0; i < loot.loot.lengthOrZero(); ++i)
    if (loot.loot[i]->itemName.str() != "Rock") loot.loot[i]->dropWeight = 0;
  for (auto _ : state) loot.CalculateLootDrop();
  benchmark::DoNotOptimize(game.supplyController().resources->normalRock);
  if (game.supplyController().resources->normalRock <= 0) state.SkipWithError("no rock dropped");

  bench::HeapCount& heap = bench::heapCount();
  heap = bench::HeapCount{true, 0, 0, 0};
  for (int32_t i = 0; i < 1000; ++i) loot.CalculateLootDrop();
  heap.on = false;
  state.counters["allocs_per_1000_drops"] = static_cast<double>(heap.allocations);
}
BENCHMARK(RockDropOfOneKill)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace fw
