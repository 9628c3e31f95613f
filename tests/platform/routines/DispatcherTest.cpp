/*
 * Posts closures to a dispatcher from the test thread and from workers, then drains it on the test
 * thread and checks what ran, in which order and how much is left. A drain runs what was queued
 * when it began and returns that number; work posted meanwhile waits for the next one. Off the
 * main thread a drain throws instead of running anything.
 */
#include "platform/routines/Dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/services/ServicesTestSupport.h"
#include "support/RunUntilIdle.h"

namespace fw {
namespace {

TEST(Dispatcher, DrainRunsInPostOrderAndLeavesLaterPostsForTheNextDrain) {
  Dispatcher d;
  std::vector<int> ran;
  d.post([&] { ran.push_back(1); });
  d.post([&] {
    ran.push_back(2);
    d.post([&] { ran.push_back(4); });
  });
  d.post([&] { ran.push_back(3); });
  EXPECT_EQ(d.pending(), 3u);
  EXPECT_EQ(d.drain(), 3u);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(d.pending(), 1u);
  EXPECT_EQ(d.drain(), 1u);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(d.drain(), 0u);
}

TEST(Dispatcher, RunUntilIdleFollowsChainsAndStopsWorkThatNeverEnds) {
  Dispatcher d;
  int depth = 0;
  // chain refers to itself by reference, so it has to stay alive as long as it may still run. Runs
  // 1 to 4 post it again; run 5 raises depth to 5 and posts nothing, hence five runs.
  std::function<void()> chain = [&] {
    if (++depth < 5) d.post(chain);
  };
  d.post(chain);
  EXPECT_EQ(test::runUntilIdle(d), 5u);
  EXPECT_EQ(d.pending(), 0u);

  std::function<void()> forever = [&] { d.post(forever); };
  d.post(forever);
  EXPECT_EQ(test::runUntilIdle(d, 50), 50u);
  // Every run posts one successor, so stopping at the limit of 50 leaves exactly one queued.
  EXPECT_EQ(d.pending(), 1u);
}

TEST(Dispatcher, ThrowingWorkKeepsTheRestQueuedAheadOfLaterPosts) {
  Dispatcher d;
  std::vector<int> ran;
  d.post([&] { ran.push_back(1); });
  d.post([] { throw std::runtime_error("boom"); });
  d.post([&] { ran.push_back(2); });
  EXPECT_THROW(d.drain(), std::runtime_error);
  d.post([&] { ran.push_back(3); });
  // The throwing piece is used up, not retried: what is left is the push of 2 and the later push
  // of 3.
  EXPECT_EQ(d.drain(), 2u);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(Dispatcher, DrainOffTheMainThreadRunsNothing) {
  Dispatcher d;
  bool ran = false;
  d.post([&] { ran = true; });
  bool refused = false;
  // An exception that leaves a thread's function ends the program, so the catch has to sit inside
  // it.
  std::thread([&] {
    try {
      d.drain();
    } catch (const std::logic_error&) {
      refused = true;
    }
  }).join();
  EXPECT_TRUE(refused);
  EXPECT_FALSE(ran);
  EXPECT_EQ(d.pending(), 1u);
  d.drain();
  EXPECT_TRUE(ran);
}

// A test waits for a worker's posts (tests/platform/services/
// ServicesTestSupport.h): the wait ends once as many as it asked for are
// pending, at once when they already are, and says when they are not.
TEST(Dispatcher, AWaitForPostsEndsOnceTheWorkersPostedEnough) {
  Dispatcher d;
  EXPECT_FALSE(testing::waitForPosts(d, 1, std::chrono::milliseconds(0)));
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) d.post([] {});
  });
  EXPECT_TRUE(testing::waitForPosts(d, 3, std::chrono::seconds(10)));
  worker.join();
  EXPECT_EQ(d.pending(), 3u);
  EXPECT_TRUE(testing::waitForPosts(d, 2, std::chrono::milliseconds(0)));
  EXPECT_FALSE(testing::waitForPosts(d, 4, std::chrono::milliseconds(0)));
  d.drain();
  EXPECT_FALSE(testing::waitForPosts(d, 1, std::chrono::milliseconds(0)));
}

TEST(Dispatcher, PostsFromManyThreadsRunOnTheMainThreadInOrderPerThread) {
  Dispatcher d;
  const std::thread::id main = std::this_thread::get_id();
  constexpr int kThreads = 4, kPosts = 3000;
  std::vector<int> next(kThreads, 0);
  std::atomic<int> offMain{0}, outOfOrder{0}, done{0};
  int ran = 0;

  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t)
    workers.emplace_back([&, t] {
      for (int i = 0; i < kPosts; ++i)
        d.post([&, t, i] {
          if (std::this_thread::get_id() != main) ++offMain;
          if (next[t] != i) ++outOfOrder;
          next[t] = i + 1;
          ++ran;
        });
      // Raised after the last post, so once done reaches kThreads every piece has been queued.
      ++done;
    });
  // Drain while the workers are still posting, as the frame loop would.
  while (done.load() < kThreads) d.drain();
  for (auto& w : workers) w.join();
  // A drain that began before the last posts may have left some behind; they run here.
  test::runUntilIdle(d);

  EXPECT_EQ(ran, kThreads * kPosts);
  EXPECT_EQ(offMain.load(), 0);
  EXPECT_EQ(outOfOrder.load(), 0);
}

}  // namespace
}  // namespace fw
