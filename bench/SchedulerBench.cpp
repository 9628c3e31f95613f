// Scheduler costs: one resume of a waiting routine, a start plus a stop, and
// whole frames with 100,000 routines waiting (none due, all due).
//
// Heap allocations are counted and reported per wait and per start; they
// must stay at 0 per wait once the queues have grown.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Scheduler.h"

// Allocations are counted where every operator new of this program ends up:
// malloc. (Another benchmark of the program replaces operator new, and a
// program holds only one replacement.) The count forwards to glibc's own
// allocator, so its pointers stay good for free, realloc and
// malloc_usable_size. Benchmark instrumentation only; the benchmarks run on
// one thread.
extern "C" void* __libc_malloc(std::size_t size);

namespace {
thread_local uint64_t mallocCalls = 0;
}

extern "C" void* malloc(std::size_t size) noexcept {
  ++mallocCalls;
  return __libc_malloc(size);
}

namespace fw {
namespace {

uint64_t allocationCount() { return mallocCalls; }

Routine waitLoop(float seconds, int64_t* resumes) {
  for (;;) {
    co_await waitSeconds(seconds);
    ++*resumes;
  }
}

constexpr float kDt = 0.01f;

// Runs more frames outside the timed loop (whose start and end allocate
// inside the benchmark library) and counts the allocations per wait.
double allocationsPerWait(Scheduler& s, int64_t& resumes) {
  resumes = 0;
  const uint64_t before = allocationCount();
  for (int i = 0; i < 100; ++i) s.step(kDt);
  return static_cast<double>(allocationCount() - before) / static_cast<double>(resumes);
}

// Starts state.range(0) routines, routine i waiting period(i) in a loop,
// steps warmup frames so the queues reach their working size, then times one
// frame per iteration and reports the time per resume.
template <class Period>
void resumeBench(benchmark::State& state, Period period, int warmup) {
  const int n = static_cast<int>(state.range(0));
  Scheduler s;
  int64_t resumes = 0;
  for (int i = 0; i < n; ++i) s.start(&s, waitLoop(period(i), &resumes));
  for (int i = 0; i < warmup; ++i) s.step(kDt);
  resumes = 0;
  for (auto _ : state) s.step(kDt);
  const double waits = static_cast<double>(resumes);
  state.counters["resume"] = benchmark::Counter(waits, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_wait"] = allocationsPerWait(s, resumes);
}

// Every routine waits one frame (nextFrame): each frame resumes them all.
void BM_SchedResumeNextFrame(benchmark::State& state) {
  resumeBench(state, [](int) { return 0.0f; }, 1);
}
BENCHMARK(BM_SchedResumeNextFrame)->Arg(1)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Every routine waits the frame time in seconds: a timed wait due every frame.
void BM_SchedResumeTimed(benchmark::State& state) {
  resumeBench(state, [](int) { return kDt; }, 1);
}
BENCHMARK(BM_SchedResumeTimed)->Arg(1)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Seven periods of 1 to 7 frames interleaved: many short runs of due times
// instead of one. Warmed up over a whole cycle of the seven periods.
void BM_SchedResumeTimedMixed(benchmark::State& state) {
  resumeBench(state, [](int i) { return kDt * static_cast<float>(i % 7 + 1); }, 420);
}
BENCHMARK(BM_SchedResumeTimedMixed)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A frame in which none of 100,000 waiting routines is due.
void BM_SchedFrameNoneDue(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Scheduler s;
  int64_t resumes = 0;
  for (int i = 0; i < n; ++i) s.start(&s, waitLoop(1.0e6f + static_cast<float>(i % 100), &resumes));
  for (auto _ : state) s.step(kDt);
  if (resumes != 0) state.SkipWithError("a routine came due");
}
BENCHMARK(BM_SchedFrameNoneDue)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Start a routine (its first step runs and waits) and stop it again.
void BM_SchedStartStop(benchmark::State& state) {
  Scheduler s;
  int64_t resumes = 0;
  const GroupId group = s.newGroup();
  // Other routines alive meanwhile, as in a game.
  for (int i = 0; i < 1000; ++i) s.start(&s, waitLoop(1.0f, &resumes), group);
  const uint64_t before = allocationCount();
  for (auto _ : state) {
    const RoutineHandle h = s.start(&resumes, waitLoop(1.0f, &resumes), group, "Bench");
    s.stop(h);
  }
  state.counters["allocs_per_start"] =
      benchmark::Counter(static_cast<double>(allocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SchedStartStop);

// Start a routine whose first step ends it.
Routine quick(int64_t* runs) {
  ++*runs;
  co_return;
}

void BM_SchedStartFinish(benchmark::State& state) {
  Scheduler s;
  int64_t runs = 0;
  for (auto _ : state) s.start(&s, quick(&runs));
  benchmark::DoNotOptimize(runs);
}
BENCHMARK(BM_SchedStartFinish);

}  // namespace
}  // namespace fw
