// Storage for routine frames. Every routine call needs a coroutine frame;
// battles make them many times a second (a burn or a drain per paid hit, a
// fade per kill), so freed frames are kept by size and handed out again
// instead of going back to the heap.
//
// The pool belongs to the thread: it holds only free blocks, never a live
// frame's contents, so games on one thread share it without seeing each
// other, and nothing a game computes depends on it. A frame may be freed on
// another thread than the one that made it (a scheduler handed between
// threads); the block then joins that thread's pool. Blocks above the
// largest size class, and blocks beyond a class's cap, use the heap.
#pragma once

#include <cstddef>

namespace fw::frames {

void* allocate(std::size_t bytes);
void release(void* block, std::size_t bytes) noexcept;

// The free blocks this thread's pool holds: the memory it keeps back from
// the heap beside the live frames, and the measure of its reuse.
std::size_t pooledBlocks() noexcept;

}  // namespace fw::frames
