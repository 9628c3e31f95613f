#include <gtest/gtest.h>

#include "platform/routines/FramePool.h"
#include "platform/routines/Scheduler.h"

namespace fw {
namespace {

Routine waitOnce(int& ran) {
  ++ran;
  co_await waitSeconds(1.0f);
  ++ran;
}

TEST(FramePool, AFinishedRoutinesFrameIsUsedAgain) {
  Scheduler scheduler;
  int ran = 0;
  scheduler.start(&scheduler, waitOnce(ran));
  scheduler.advance(1.0, 1.0f);
  ASSERT_EQ(ran, 2);
  const std::size_t pooled = frames::pooledBlocks();
  ASSERT_GE(pooled, 1u);
  // The next call of the same routine takes that frame, and gives it back.
  scheduler.start(&scheduler, waitOnce(ran));
  EXPECT_EQ(frames::pooledBlocks(), pooled - 1);
  scheduler.stopAll(&scheduler);
  EXPECT_EQ(frames::pooledBlocks(), pooled);
  EXPECT_EQ(ran, 3);
}

TEST(FramePool, SizesAboveTheClassesUseTheHeap) {
  const std::size_t pooled = frames::pooledBlocks();
  void* big = frames::allocate(1 << 20);
  frames::release(big, 1 << 20);
  EXPECT_EQ(frames::pooledBlocks(), pooled);
  // Blocks of one size class (65 to 128 bytes) are handed out last in,
  // first out.
  void* small = frames::allocate(100);
  const std::size_t without = frames::pooledBlocks();
  frames::release(small, 100);
  EXPECT_EQ(frames::pooledBlocks(), without + 1);
  EXPECT_EQ(frames::allocate(128), small);
  frames::release(small, 128);
}

}  // namespace
}  // namespace fw
