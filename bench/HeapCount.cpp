/*
 * Replaces the global operator new and delete with ones over malloc that also keep a tally for the
 * calling thread while its switch is on.
 */
#include "HeapCount.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace fw::bench {
namespace {
thread_local HeapCount heap;
}  // namespace

HeapCount& heapCount() { return heap; }

}  // namespace fw::bench

void* operator new(size_t n) {
  // malloc(0) may return null, which would pass for a failure here.
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  fw::bench::HeapCount& heap = fw::bench::heapCount();
  if (heap.on) {
    ++heap.allocations;
    heap.now += static_cast<int64_t>(malloc_usable_size(p));
    if (heap.now > heap.peak) heap.peak = heap.now;
  }
  return p;
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  fw::bench::HeapCount& heap = fw::bench::heapCount();
  // Blocks made before counting began are subtracted too, so now can go below zero. The size must
  // be read before the free.
  if (p && heap.on) heap.now -= static_cast<int64_t>(malloc_usable_size(p));
  std::free(p);
}
#pragma GCC diagnostic pop
void operator delete(void* p, size_t) noexcept { operator delete(p); }
