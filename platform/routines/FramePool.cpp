#include "platform/routines/FramePool.h"

#include <array>
#include <new>

namespace fw::frames {

namespace {

constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 16;  // up to 1 KiB
// Enough for every routine of a long battle at once, few enough that a burst
// of starts does not keep memory for good.
constexpr std::size_t kCap = 4096;

struct FreeBlock {
  FreeBlock* next;
};

class Pool {
 public:
  Pool() = default;
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;
  ~Pool() {
    for (std::size_t c = 0; c < kClasses; ++c)
      while (FreeBlock* b = heads_[c]) {
        heads_[c] = b->next;
        ::operator delete(b);
      }
  }

  void* take(std::size_t c) {
    FreeBlock* b = heads_[c];
    if (!b) return ::operator new((c + 1) * kGrain);
    heads_[c] = b->next;
    --counts_[c];
    return b;
  }

  void give(std::size_t c, void* p) noexcept {
    if (counts_[c] >= kCap) {
      ::operator delete(p);
      return;
    }
    FreeBlock* b = static_cast<FreeBlock*>(p);
    b->next = heads_[c];
    heads_[c] = b;
    ++counts_[c];
  }

  std::size_t blocks() const noexcept {
    std::size_t n = 0;
    for (std::size_t count : counts_) n += count;
    return n;
  }

 private:
  std::array<FreeBlock*, kClasses> heads_{};
  std::array<std::size_t, kClasses> counts_{};
};

// The thread's pool, made on first use. A frame freed while the thread is
// ending, after its pool has gone, goes straight back to the heap.
thread_local bool poolGone = false;
struct PoolHolder {
  Pool pool;
  ~PoolHolder() { poolGone = true; }
};
thread_local PoolHolder holder;

std::size_t sizeClass(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kGrain; }

}  // namespace

void* allocate(std::size_t bytes) {
  const std::size_t c = sizeClass(bytes);
  if (c >= kClasses || poolGone) return ::operator new(bytes);
  return holder.pool.take(c);
}

void release(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  const std::size_t c = sizeClass(bytes);
  if (c >= kClasses || poolGone) {
    ::operator delete(block);
    return;
  }
  holder.pool.give(c, block);
}

std::size_t pooledBlocks() noexcept { return poolGone ? 0 : holder.pool.blocks(); }

}  // namespace fw::frames
