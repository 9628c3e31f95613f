// The welcome-back estimate and its credit. Targets: the estimate costs the
// same for a minute away and for the capped 2,500,000 s, under 20 us; the
// credit with 50 exploring pets and 100 recharging raids under 50 us, its
// drop and exploring batches started but not yet rolled.
#include <benchmark/benchmark.h>

#include <memory>

#include "economy/ConversionChains.h"
#include "economy/SupplyController.h"
#include "maps/InventoryController.h"
#include "maps/LootController.h"
#include "maps/PetController.h"
#include "maps/PetSlot.h"
#include "platform/core/Clock.h"
#include "platform/core/Platform.h"
#include "platform/core/Random.h"
#include "records/Loot.h"
#include "records/Resources.h"
#include "scene/GameScene.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"
#include "support/TestPlatform.h"

namespace fw {
namespace {

// Builds the fixture both benchmarks start from: a game with its scene, a fixed random seed so
// that runs are comparable, and the stocks, rates, weights and flags written over what the scene
// set up. The caller owns the game, and references taken from it hold only while that pointer
// lives.
std::unique_ptr<Game> townAway() {
  Platform p = test::testPlatform();
  p.random = std::make_unique<SeededRandom>(7);
  auto game = std::make_unique<Game>(std::move(p));
  buildGameScene(*game);
  SupplyController& supply = game->supplyController();
  // Runs before the resources are bound and filled in, so that nothing it sets can overwrite the
  // values below.
  supply.baseResources();
  Resources& r = *supply.resources;
  // Every chain staffed and producing, so that every line of the report is
  // written.
  for (const ConversionChain& c : kConversionChainTable) r.*c.workers = 2;
  r.goldPerSecAdjusted = r.knowledgePerSecAdjusted = r.healingHerbPerSecAdjusted = 1;
  r.NStonePerSecAdjusted = r.FStonePerSecAdjusted = r.IStonePerSecAdjusted = r.LStonePerSecAdjusted = 1;
  r.WStonePerSecAdjusted = r.CStonePerSecAdjusted = r.HStonePerSecAdjusted = 1;
  r.orbPerSec = r.hpPoolPerSec = r.mpPoolPerSec = 1;
  r.NMarblePerSec = r.FMarblePerSec = r.IMarblePerSec = r.LMarblePerSec = 1;
  r.WMarblePerSec = r.CMarblePerSec = r.HMarblePerSec = 1;
  r.coin = 1e300;
  StatsController& stats = game->statsController();
  stats.weight = Array<float>::New(5);
  const float w[] = {1, 5, 10, 20, 70};
  for (int32_t i = 0; i < 5; ++i) stats.weight[i] = w[i];
  stats.expquant = 1;
  if (!stats.heroStats) stats.heroStats = New<UnitStats>();
  LootController& loot = game->lootController();
  // Replaces the scene's table with five entries of equal weight, 20 of 100 each, so none is
  // favoured by its weight.
  loot.loot = Array<Ref<Loot>>::New(5);
  for (Ref<Loot>& l : loot.loot) {
    l = New<Loot>();
    l->dropWeight = 20;
  }
  InventoryController& inv = game->inventoryController();
  inv.quant = 2;
  inv.coinquant = inv.rockquant = inv.mapquant = 2;
  UIController& ui = game->uiController();
  // Fresh arrays drop whatever flags the scene set; only the entries switched on here are true.
  ui.hideSupplyBool = Array<bool>::New(200);
  ui.hideSupplyBool[9] = true;
  ui.newAccountMapBool = Array<bool>::New(50);
  ui.newAccountMapBool[24] = true;
  game->gameController().ascendCount = 1;
  game->gameController().MaxEnemyLevel = 600;
  return game;
}

// Times calcOffline alone for a span of state.range(0) seconds. The login time is set back from
// the clock anew in each iteration, so every call sees the same span.
void estimate(benchmark::State& state) {
  std::unique_ptr<Game> game = townAway();
  GameController& gc = game->gameController();
  const TimeSpan away = TimeSpan::fromSeconds(static_cast<double>(state.range(0)));
  for (auto _ : state) {
    gc.offlineCreditPending = false;  // each estimate is a new login's
    gc.offline = game->clock().Now() + TimeSpan{-away.ticks};
    gc.calcOffline();
  }
  // Spans over the cap must be credited as exactly 2,500,000 s: the argument 2,592,000 (30 days)
  // gives 2,500,000, while 60 stays 60.
  if (gc.secondsOffline != std::min<int64_t>(state.range(0), 2500000)) state.SkipWithError("span not credited");
}
BENCHMARK(estimate)->Arg(60)->Arg(2500000)->Arg(2592000)->Unit(benchmark::kMicrosecond);

// Runs the estimate once, untimed, for ten hours away, then times repeated credits of that same
// span.
void creditWithFiftyExplorersAndAHundredRaids(benchmark::State& state) {
  std::unique_ptr<Game> game = townAway();
  GameController& gc = game->gameController();
  PetController& pets = game->petController();
  for (int32_t i = 0; i < 50; ++i) {
    // Each explorer is a cell whose child node carries the PetSlot, with its item and stats filled
    // in.
    Ref<Node> cell = Node::create("exploring");
    Ref<Node> view = Node::create("pet");
    PetSlot& slot = view->addBehaviour<PetSlot>();
    slot.petitem = New<PetItem>();
    slot.petstats = New<UnitStats>();
    cell->append(view);
    pets.petSlotPickedExp[i] = cell;
    pets.exploringTimesBase[i] = 600;
  }
  pets.raidTimesText = Array<Ref<Node>>::New(100);
  for (int32_t i = 0; i < 100; ++i) {
    pets.raidTimesText[i] = Node::create("raid");
    pets.raidTimesBase[i] = 3600;
  }
  gc.offline = game->clock().Now() + TimeSpan::fromSeconds(-36000);
  gc.calcOffline();
  for (auto _ : state) {
    // The raid state, the pending flag and the drop counts are set again before every credit, so
    // each iteration starts from the same state. This reset is part of the measured time.
    for (int32_t i = 0; i < 100; ++i) {
      pets.raidComplete[i] = true;
      pets.raidTimes[i] = 1e9f;
    }
    gc.offlineCreditPending = true;
    gc.equipOffline = gc.mapOffline = gc.petOffline = 10;
    gc.calcOfflineAdd();
  }
  // 36,000 s away over a base time of 600 s gives 60 explorations. The last of the 50 explorers is
  // checked after all iterations, so the count must not add up from one credit to the next.
  if (gc.exploreOffline[49] != 60) state.SkipWithError("explorers not credited");
}
BENCHMARK(creditWithFiftyExplorersAndAHundredRaids)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fw
