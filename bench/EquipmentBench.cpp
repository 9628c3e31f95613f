// One gear drop into a full gear bag: the sort by rating, the smelt of the
// lowest piece with its cell, the new piece and its new cell. The target
// is under 20 us.
#include <benchmark/benchmark.h>

#include <memory>

#include "equipment/EquipController.h"
#include "maps/InventoryController.h"
#include "platform/core/Platform.h"
#include "platform/core/Random.h"
#include "platform/screen/Screen.h"
#include "scene/GameScene.h"
#include "shell/Game.h"
#include "shell/WorldController.h"
#include "support/TestPlatform.h"

namespace fw {
namespace {

void GearDropIntoAFullBag(benchmark::State& state) {
  Platform p = test::testPlatform();
  p.random = std::make_unique<SeededRandom>(5);
  Game game(std::move(p));
  buildGameScene(game);
  game.worldController().currentWorld = 3;
  EquipController& ec = game.equipController();
  while (game.inventoryController().equipInv.Count() < kBagSize) ec.rollEquipment();
  game.step(1.0f / 60);
  int64_t drops = 0;
  for (auto _ : state) {
    ec.rollEquipment();
    // Frees the cells given back, as the next frame would.
    if (++drops % 64 == 0) {
      state.PauseTiming();
      game.screen().dispatchInput();
      state.ResumeTiming();
    }
  }
  if (game.inventoryController().equipInv.Count() != kBagSize) state.SkipWithError("the bag left 100");
}
BENCHMARK(GearDropIntoAFullBag)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fw
