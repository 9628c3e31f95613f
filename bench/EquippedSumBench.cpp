// The equipped sum with 30 pieces, 18 jewels and 4 rings worn. The target is
// under 5 us, allocating only the new arrays and the new sum.
#include <benchmark/benchmark.h>

#include <memory>

#include "HeapCount.h"
#include "equipment/EquipController.h"
#include "equipment/EquipSlot.h"
#include "platform/core/Platform.h"
#include "scene/GameScene.h"
#include "shell/Game.h"
#include "shell/UIController.h"
#include "support/TestPlatform.h"

namespace fw {
namespace {

// Takes a cell from the gear pool, puts the new piece into its slot and only then hangs it under
// the holder. Stats are equal for each piece, so only the id tells them apart.
void wear(EquipController& ec, const Ref<Node>& holder, int32_t id) {
  Ref<EquipItem> it = New<EquipItem>();
  it->equipID = id;
  it->tier = 50;
  it->rating = 100;
  it->level = 3;
  it->hitpoints = it->str = it->pdmg = it->phdef = 10;
  it->critChance = it->dodge = 1;
  Ref<Node> cell = ec.gearPoolGet();
  slotOf(*cell)->equipItemSlot = it;
  cell->setParent(holder.get(), false);
}

void EquippedSumFullyWorn(benchmark::State& state) {
  Game game(test::testPlatform());
  buildGameScene(game);
  EquipController& ec = game.equipController();
  UIController& ui = game.uiController();
  int32_t id = 0;
  // The id runs on through all three arrays, starting at 1, so no two worn pieces share one.
  for (const Array<Ref<Node>>* hs : {&ui.equipSlotUIPicked, &ui.equipSlotJewelPicked, &ui.equipSlotRingPicked})
    for (const Ref<Node>& h : *hs) wear(ec, h, ++id);
  bench::HeapCount& heap = bench::heapCount();
  // One assignment clears the tallies and starts counting, so the setup's own allocations stay
  // out.
  heap = bench::HeapCount{true, 0, 0, 0};
  ec.calculateEquipment();
  // Counting stops before the result is stored, as adding an entry to the counters may itself
  // allocate.
  heap.on = false;
  state.counters["allocations"] = static_cast<double>(heap.allocations);
  for (auto _ : state) {
    ec.calculateEquipment();
    // Keeps the compiler from dropping the sum as unused.
    benchmark::DoNotOptimize(ec.equipAdditive->hitpoints);
  }
}
BENCHMARK(EquippedSumFullyWorn)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fw
