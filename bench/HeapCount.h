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

}  // namespace fw::bench
