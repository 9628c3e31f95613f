// The town's twenty conversion chains in the frame step, the town tab
// closed, with no battle running. Targets: a frame with every chain mid-tick
// under 2 us; the two frames in which every chain ends its tick and starts
// the next under 10 us.
#include <benchmark/benchmark.h>

#include <memory>

#include "battle/BattleController.h"
#include "economy/ConversionChains.h"
#include "economy/SupplyController.h"
#include "platform/core/Platform.h"
#include "platform/core/Random.h"
#include "records/Resources.h"
#include "scene/GameScene.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "support/TestPlatform.h"

namespace fw {
namespace {

std::unique_ptr<Game> townAtWork() {
  Platform p = test::testPlatform();
  p.random = std::make_unique<SeededRandom>(5);
  auto game = std::make_unique<Game>(std::move(p));
  buildGameScene(*game);
  SupplyController& supply = game->supplyController();
  supply.baseResources();
  Resources& r = *supply.resources;
  for (const ConversionChain& c : kConversionChainTable) {
    r.*c.workers = 2;
    supply.*c.automated = true;
    for (double Resources::*input : c.inputs)
      if (input) r.*input = 1e300;
  }
  game->uiController().townOpened = false;
  game->gameController().gameStarted = true;
  game->battleController().gameSpeed = 1;
  return game;
}

bool allBusy(const Game& game) {
  const SupplyController& supply = const_cast<Game&>(game).supplyController();
  for (const ConversionChain& c : kConversionChainTable)
    if (!(supply.*c.busy)) return false;
  return true;
}

void FrameWithTwentyChainsMidTick(benchmark::State& state) {
  std::unique_ptr<Game> game = townAtWork();
  game->step(1.0f / 60);
  if (!allBusy(*game)) state.SkipWithError("not every chain started");
  // Frames so short that no tick ends while measured.
  for (auto _ : state) game->step(1e-9f);
  if (!allBusy(*game)) state.SkipWithError("a chain ended");
}
BENCHMARK(FrameWithTwentyChainsMidTick)->Unit(benchmark::kNanosecond);

void TwentyChainsEndAndRestart(benchmark::State& state) {
  std::unique_ptr<Game> game = townAtWork();
  game->step(2.0f);  // every chain starts
  const double before = game->supplyController().resources->gold;
  for (auto _ : state) {
    game->step(2.0f);  // every tick ends
    game->step(2.0f);  // every chain starts again
  }
  if (!allBusy(*game)) state.SkipWithError("a chain did not restart");
  benchmark::DoNotOptimize(game->supplyController().resources->gold - before);
}
BENCHMARK(TwentyChainsEndAndRestart)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace fw
