// The headless runner (ferrowind --headless) as the program runs it: a new
// account's 14,400 game seconds, seed 7, in frames of 1/60 s, on one core,
// with the game screen built (the HUD, the pages, their marks and notes)
// and the saves written, where HeadlessPlay (BattleBench.cpp) plays the
// battles alone. Target: at least 20,000 times real time on a quiet core
// (the run in under 0.72 s).
//
// And what its frames allocate once the game runs steadily: a frame that
// only lets time pass (the HUD refreshed, the bars moved, the marks and
// notes left alone, the battle waiting) allocates nothing; the frames that
// allocate are those in which something happens (a hit, a floating number,
// a drop, a battle's end).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "HeapCount.h"
#include "app/Run.h"
#include "platform/core/Platform.h"
#include "platform/core/Random.h"
#include "scene/GameScene.h"
#include "shell/Game.h"
#include "shell/PlayerSteps.h"
#include "support/TestPlatform.h"

namespace fw {
namespace {

constexpr double kSeconds = 14400;

// The calling thread's processor time.
double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_HeadlessRun(benchmark::State& state) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("fw-bench-headless-" + std::to_string(::getpid()));
  double wall = 0, cpu = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    std::ostringstream out, err;
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = threadCpuSeconds();
    const int status = runProgram({"--headless", "--seconds", "14400", "--seed", "7", "--data-dir", dir.string()},
                                  Environment{false}, out, err);
    cpu = threadCpuSeconds() - cpu0;
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (status != 0) state.SkipWithError(err.str().c_str());
  }
  std::filesystem::remove_all(dir);
  state.counters["wall_s"] = wall;
  state.counters["x_real_time"] = wall > 0 ? kSeconds / wall : 0;
  // On a busy machine the wall time counts the waits for a core too.
  state.counters["cpu_s"] = cpu;
  state.counters["x_real_time_cpu"] = cpu > 0 ? kSeconds / cpu : 0;
}
BENCHMARK(BM_HeadlessRun)->Unit(benchmark::kSecond)->Iterations(1);

// Ten minutes into a new account's play, then an hour of frames, each
// counted on its own.
void BM_HeadlessFrameAllocations(benchmark::State& state) {
  constexpr float kFrame = 1.0f / 60;
  constexpr int32_t kFrames = 216000;
  int64_t allocating = 0, allocations = 0;
  for (auto _ : state) {
    Platform p = test::testPlatform();
    p.random = std::make_unique<SeededRandom>(7);
    auto game = std::make_unique<Game>(std::move(p));
    buildGameScene(*game);
    enterSlot(*game, 0);
    game->advance(600, kFrame);
    bench::HeapCount& heap = bench::heapCount();
    allocating = allocations = 0;
    for (int32_t f = 0; f < kFrames; ++f) {
      heap = bench::HeapCount{};
      heap.on = true;
      game->step(kFrame);
      heap.on = false;
      allocations += heap.allocations;
      allocating += heap.allocations > 0 ? 1 : 0;
    }
  }
  state.counters["frames"] = kFrames;
  state.counters["allocating_frames"] = static_cast<double>(allocating);
  state.counters["quiet_frames_share"] = 1.0 - static_cast<double>(allocating) / kFrames;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / kFrames;
}
BENCHMARK(BM_HeadlessFrameAllocations)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace fw
