// One map drop into a full bag of 100 maps: the clean-up sort and walk,
// the smelting of about every second map and the kept drop's cell. The
// target is under 50 us.
//
// Counter: the cells a kept drop into a warm pool adds to the map list
// (the target is 0).
#include <benchmark/benchmark.h>

#include <memory>

#include "maps/InventoryController.h"
#include "maps/MapController.h"
#include "platform/core/Platform.h"
#include "platform/core/Random.h"
#include "platform/screen/Node.h"
#include "scene/GameScene.h"
#include "shell/Game.h"
#include "shell/UIController.h"
#include "support/TestPlatform.h"

namespace fw {
namespace {

void MapDropIntoAFullBag(benchmark::State& state) {
  Platform p = test::testPlatform();
  p.random = std::make_unique<SeededRandom>(11);
  Game game(std::move(p));
  buildGameScene(game);
  UIController& ui = game.uiController();
  ui.logOpened = false;
  if (ui.battletext && ui.battletext->toggle()) ui.battletext->toggle()->setIsOn(false, false);
  MapController& maps = game.mapController();
  List<Ref<MapItem>>& bag = game.inventoryController().mapInv;

  for (auto _ : state) {
    state.PauseTiming();
    while (bag.Count() < 100) maps.rollMap();
    state.ResumeTiming();
    maps.rollMap();
  }
  benchmark::DoNotOptimize(bag.Count());

  // A warm pool: the clean-up left idle cells queued.
  while (bag.Count() > 90) bag.RemoveAt(0);
  const Ref<Node>& list = ui.mapSlotParentContent;
  const int32_t before = list->childCount();
  const int32_t kept = bag.Count();
  while (bag.Count() == kept) maps.rollMap();
  state.counters["new_cells_per_kept_drop"] = static_cast<double>(list->childCount() - before);
}
BENCHMARK(MapDropIntoAFullBag)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fw
