// Headless play of the normal world from a new hero, in frames of 1/60 s of
// virtual time: simulated seconds per wall second (target: 10,000 on one
// core, a day of play in under 9 s), with the cost per battle at several
// lengths of play so that it shows linear. And an idle frame, with nothing
// due (target: under 1 µs and no allocation).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "HeapCount.h"

#include "platform/core/Platform.h"
#include "platform/routines/Scheduler.h"
#include "shell/Game.h"
#include "shell/PlayerSteps.h"
#include "support/TestPlatform.h"

namespace fw {
namespace {

constexpr float kFrame = 1.0f / 60;

void HeadlessPlay(benchmark::State& state) {
  const double seconds = static_cast<double>(state.range(0));
  int64_t battles = 0;
  double simulated = 0;
  double wall = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<Game>(test::testPlatform());
    startNewAccount(*game, 1);
    BattleTally tally;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const int64_t frames = static_cast<int64_t>(seconds * 60);
    for (int64_t f = 0; f < frames; ++f) {
      game->step(kFrame);
      tally.observe(*game);
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += game->scheduler().timeExact();
    battles += tally.fought;
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
  state.counters["sim_seconds_per_second"] = simulated / wall;
  state.counters["battles"] = static_cast<double>(battles) / static_cast<double>(state.iterations());
  state.counters["ns_per_battle"] = battles ? wall * 1e9 / static_cast<double>(battles) : 0;
}

BENCHMARK(HeadlessPlay)->Arg(600)->Arg(3600)->Arg(14400)->Unit(benchmark::kMillisecond);

void IdleFrame(benchmark::State& state) {
  auto game = std::make_unique<Game>(test::testPlatform());
  for (auto _ : state) game->step(kFrame);
  bench::HeapCount& heap = bench::heapCount();
  heap = bench::HeapCount{true, 0, 0, 0};
  for (int i = 0; i < 600; ++i) game->step(kFrame);
  heap.on = false;
  state.counters["allocs_per_600_frames"] = static_cast<double>(heap.allocations);
}

BENCHMARK(IdleFrame)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace fw
