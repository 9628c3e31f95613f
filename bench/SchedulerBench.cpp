// Scheduler costs: one resume of a waiting routine, a start plus a stop, and
// whole frames with 100,000 routines waiting (none due, all due).
//
// Heap allocations are counted and reported per wait and per start; they
// must stay at 0 per wait once the queues have grown.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "HeapCount.h"
#include "platform/routines/Scheduler.h"

namespace fw {
namespace {

// Counts this thread's allocations while it lives (coroutine frames and
// queue growth all go through operator new).
struct CountAllocations {
  CountAllocations() : before(bench::heapCount().allocations) { bench::heapCount().on = true; }
  ~CountAllocations() { bench::heapCount().on = false; }
  double since() const { return static_cast<double>(bench::heapCount().allocations - before); }
  int64_t before;
};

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
  CountAllocations count;
  for (int i = 0; i < 100; ++i) s.step(kDt);
  return count.since() / static_cast<double>(resumes);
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
  CountAllocations count;
  for (auto _ : state) {
    const RoutineHandle h = s.start(&resumes, waitLoop(1.0f, &resumes), group, "Bench");
    s.stop(h);
  }
  state.counters["allocs_per_start"] = benchmark::Counter(count.since(), benchmark::Counter::kAvgIterations);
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
