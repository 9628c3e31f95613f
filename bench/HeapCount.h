// Heap use of the calling thread, counted by the benchmark program's own
// operator new and delete while counting is on. Benchmark instrumentation
// only: no game code depends on it.
#pragma once

#include <cstdint>

namespace fw::bench {

struct HeapCount {
  bool on = false;
  int64_t now = 0;          // bytes in use
  int64_t peak = 0;         // the most bytes in use at once
  int64_t allocations = 0;  // calls of operator new
};

// This thread's counter.
HeapCount& heapCount();

// The heap allocations of `times` calls of `step`, counting only inside it;
// `between` runs uncounted after each call.
template <class Step, class Between>
int64_t allocationsOver(int32_t times, Step&& step, Between&& between) {
  HeapCount& heap = heapCount();
  heap = HeapCount{};
  for (int32_t i = 0; i < times; ++i) {
    heap.on = true;
    step();
    heap.on = false;
    between();
  }
  return heap.allocations;
}

}  // namespace fw::bench
