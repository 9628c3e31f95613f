// Saving and resuming a late-game character on the memory file store: the
// fill and write of the slot file, and its read with the ten loaders and the
// migration. Bags full: the gear and jewel bags at their 100, the map bag
// likewise; the argument is the count of each.
#include <benchmark/benchmark.h>

#include <memory>

#include "equipment/EquipController.h"
#include "maps/InventoryController.h"
#include "persistence/SaveLoadController.h"
#include "platform/core/Platform.h"
#include "platform/files/FileStore.h"
#include "platform/savefile/Nrbf.h"
#include "platform/savefile/NrbfSample.h"
#include "scene/GameScene.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PlayerSteps.h"
#include "support/TestPlatform.h"

namespace fw {
namespace {

std::unique_ptr<Game> lateGame(int32_t items) {
  auto game = std::make_unique<Game>(test::testPlatform());
  buildGameScene(*game);
  enterSlot(*game, 0);
  InventoryController& inv = game->inventoryController();
  // Items with every member set, as rolled items have.
  SampleShape shape;
  shape.holes = false;
  shape.oddFloats = false;
  shape.arrayLength = 3;
  for (int32_t i = 0; i < items; ++i) {
    shape.seed = static_cast<uint32_t>(i + 1);
    inv.equipInv.Add(makeSample<EquipItem>(shape));
    inv.jewelInv.Add(makeSample<EquipItem>(shape));
    inv.mapInv.Add(makeSample<MapItem>(shape));
  }
  return game;
}

void SaveFillWrite(benchmark::State& state) {
  std::unique_ptr<Game> game = lateGame(static_cast<int32_t>(state.range(0)));
  SaveLoadController& saves = game->saveLoadController();
  for (auto _ : state)
    if (!saves.SaveOne()) state.SkipWithError("the slot file was not written");
  FileValue<uint64_t> size = game->files().size("GameDataInfoOne.dat");
  state.counters["bytes"] = size ? static_cast<double>(*size) : 0;
}

// Read, loaders and migration; `old` stamps the file with an early version,
// so that every step of the migration runs.
void SaveReadLoad(benchmark::State& state, bool old) {
  std::unique_ptr<Game> game = lateGame(static_cast<int32_t>(state.range(0)));
  SaveLoadController& saves = game->saveLoadController();
  saves.SaveOne();
  if (old) {
    FileValue<Bytes> bytes = game->files().readAll("GameDataInfoOne.dat");
    Ref<SaveData> record = readRoot<SaveData>(*bytes).value;
    record->gameVersionStored = record->gameVersionStoredCone = 0.4f;
    game->files().writeAtomic("GameDataInfoOne.dat", writeRoot(*record));
  }
  for (auto _ : state) {
    if (!saves.loadSlot(0)) state.SkipWithError("the slot file did not load");
    benchmark::DoNotOptimize(saves.GlobalData.get());
  }
}

void SaveReadLoadCurrent(benchmark::State& state) { SaveReadLoad(state, false); }
void SaveReadLoadMigrated(benchmark::State& state) { SaveReadLoad(state, true); }

BENCHMARK(SaveFillWrite)->Arg(kBagSize)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveReadLoadCurrent)->Arg(kBagSize)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveReadLoadMigrated)->Arg(kBagSize)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fw
