// Scheduler costs: one resume of a waiting routine, a start plus a stop, and
// whole frames with 100,000 routines waiting (none due, all due).
//
// Heap allocations are counted and reported per wait and per start; they
// must stay at 0 per wait once the queues have grown.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <random>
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
  resumeBench(
      state, [](int) { return 0.0f; }, 1);
}
BENCHMARK(BM_SchedResumeNextFrame)->Arg(1)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Every routine waits the frame time in seconds: a timed wait due every frame.
void BM_SchedResumeTimed(benchmark::State& state) {
  resumeBench(
      state, [](int) { return kDt; }, 1);
}
BENCHMARK(BM_SchedResumeTimed)->Arg(1)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Seven periods of 1 to 7 frames interleaved: many short runs of due times
// instead of one. Warmed up over a whole cycle of the seven periods.
void BM_SchedResumeTimedMixed(benchmark::State& state) {
  resumeBench(
      state, [](int i) { return kDt * static_cast<float>(i % 7 + 1); }, 420);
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

// ---------------------------------------------------------------------------
// Waits of many distinct lengths: cast times per actor, effects, speed
// changes. The order of the starts decides the queue's shape, so every
// iteration starts its routines afresh and times the one frame in which they
// all come due (each resumes and waits its length again).

enum StartOrder { kShortestFirst, kLongestFirst, kRandomOrder };

// The order in which n routines of lengths 0..n-1 (shortest to longest) start.
std::vector<int> startOrder(int n, int order) {
  std::vector<int> idx(static_cast<std::size_t>(n));
  std::iota(idx.begin(), idx.end(), 0);
  if (order == kLongestFirst) std::reverse(idx.begin(), idx.end());
  if (order == kRandomOrder) std::shuffle(idx.begin(), idx.end(), std::mt19937(12345));
  return idx;
}

// Distinct float lengths between 0.25 and 0.259 s: a frame of kBefore leaves
// them all waiting, and the next one of kFrame reaches every due time.
constexpr double kFirstDue = 0.25;
constexpr double kSpread = 0.009;
constexpr float kBefore = 0.24f;
constexpr float kFrame = 0.03f;
float distinctLength(int i, int n) {
  return static_cast<float>(kFirstDue + kSpread * static_cast<double>(i) / static_cast<double>(n));
}

// 100,000 routines in each start order; every iteration sets up afresh.
// Twenty iterations, or one in the smoke test (FW_BENCH_SMOKE set,
// bench/CMakeLists.txt), which only shows that the benchmarks run.
void inEveryOrder(benchmark::internal::Benchmark* b) {
  b->ArgNames({"n", "order"});
  for (int order : {kShortestFirst, kLongestFirst, kRandomOrder}) b->Args({100000, order});
  const char* smoke = std::getenv("FW_BENCH_SMOKE");
  b->Unit(benchmark::kMillisecond)->Iterations(smoke && *smoke ? 1 : 20);
}

// The time per item of n items done in each iteration.
benchmark::Counter perItem(benchmark::State& state, int n) {
  return benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SchedDueDistinct(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<int> order = startOrder(n, static_cast<int>(state.range(1)));
  int64_t resumes = 0;
  double bytes = 0;
  double allocs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      auto s = std::make_unique<Scheduler>();
      s->step(0.0f);
      s->advance(0.2, 0.2f);  // the clock away from 0, as in a running game
      {
        bench::HeapCount& heap = bench::heapCount();
        const int64_t before = heap.now;
        CountAllocations count;
        for (int i : order) s->start(s.get(), waitLoop(distinctLength(i, n), &resumes));
        bytes = static_cast<double>(heap.now - before) / n;
        allocs = count.since() / n;
      }
      s->step(kBefore);
      resumes = 0;
      state.ResumeTiming();
      s->step(kFrame);
      state.PauseTiming();
      s.reset();
    }
    if (resumes != n) {
      state.SkipWithError("not every routine came due");
      break;
    }
    state.ResumeTiming();
  }
  state.counters["resume"] = perItem(state, n);
  state.counters["bytes_per_routine"] = bytes;
  state.counters["allocs_per_start"] = allocs;
}
BENCHMARK(BM_SchedDueDistinct)->Apply(inEveryOrder);

// The queue alone on the same work, against a plain binary heap: n wakes of
// distinct lengths pushed in start order, then the frame in which all come
// due pops each and pushes its next wake. The ratio of the two is the
// queue's cost over the plain heap's.
struct PlainWakeHeap {
  std::vector<sched::Wake> items;
  static bool later(const sched::Wake& a, const sched::Wake& b) { return sched::earlier(b, a); }
  bool empty() const { return items.empty(); }
  const sched::Wake& top() const { return items.front(); }
  void push(double due, uint64_t seq, uint32_t slot) {
    items.push_back(sched::Wake{due, seq, slot});
    std::push_heap(items.begin(), items.end(), later);
  }
  void pop() {
    std::pop_heap(items.begin(), items.end(), later);
    items.pop_back();
  }
};

template <class Queue>
void queueDueDistinct(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<int> order = startOrder(n, static_cast<int>(state.range(1)));
  std::vector<double> length(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) length[static_cast<std::size_t>(i)] = distinctLength(i, n);
  sched::WakeList due;
  for (auto _ : state) {
    state.PauseTiming();
    auto q = std::make_unique<Queue>();
    uint64_t seq = 0;
    const double start = 0.2;
    for (int i : order) q->push(start + length[static_cast<std::size_t>(i)], ++seq, static_cast<uint32_t>(i));
    state.ResumeTiming();
    const double now = start + kBefore + kFrame;
    while (!q->empty() && q->top().due <= now) {
      due.push(q->top());
      q->pop();
    }
    for (std::size_t k = 0; k < due.size(); ++k) q->push(now + length[due[k].slot], ++seq, due[k].slot);
    benchmark::DoNotOptimize(due.size());
    due.clear();
    state.PauseTiming();
    q.reset();
    state.ResumeTiming();
  }
  state.counters["wake"] = perItem(state, n);
}

void BM_WakeQueueDueDistinct(benchmark::State& state) { queueDueDistinct<sched::TimerQueue>(state); }
void BM_PlainHeapDueDistinct(benchmark::State& state) { queueDueDistinct<PlainWakeHeap>(state); }
BENCHMARK(BM_WakeQueueDueDistinct)->Apply(inEveryOrder);
BENCHMARK(BM_PlainHeapDueDistinct)->Apply(inEveryOrder);

}  // namespace
}  // namespace fw
