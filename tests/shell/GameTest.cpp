/*
 * Checks that games in one process stay isolated and that a frame runs handed-over work before
 * update callbacks. Each test builds its own games, drives them by explicit steps, and compares
 * the state each one ends up with.
 */
#include <gtest/gtest.h>

#include <thread>

#include "support/TestGame.h"

namespace fw {
namespace {

Routine countEveryFrame(int& counter) {
  for (;;) {
    ++counter;
    co_await nextFrame();
  }
}

TEST(Game, TwoGamesInOneProcessShareNothing) {
  test::TestGame a;
  test::TestGame b;
  a.random->thenSeeded(7);
  b.random->thenSeeded(7);

  int ticksA = 0, ticksB = 0;
  a.game->scheduler().start(&a, countEveryFrame(ticksA));
  b.game->scheduler().start(&b, countEveryFrame(ticksB));
  a.game->advance(1.0, 0.1f);
  // A routine runs up to its first wait as soon as it starts, so a counts 1 + 10 frames of 0.1 s =
  // 11, while b, not advanced, stays at 1.
  EXPECT_EQ(ticksA, 11);
  EXPECT_EQ(ticksB, 1);
  EXPECT_EQ(b.game->scheduler().frameCount(), 0);

  ASSERT_TRUE(a.game->files().writeAtomic("/GameDataInfo.dat", Bytes{1, 2, 3}).ok);
  EXPECT_TRUE(b.game->files().exists("/GameDataInfo.dat").missing());

  a.game->log().info("only in a");
  EXPECT_TRUE(a.log->contains("only in a"));
  EXPECT_FALSE(b.log->contains("only in a"));

  a.game->screen().root().append(Node::create("Panel"));
  EXPECT_NE(a.game->screen().find("Panel"), nullptr);
  EXPECT_EQ(b.game->screen().find("Panel"), nullptr);
}

TEST(Game, GamesRunSideBySideOnThreadsAlike) {
  // The same seeded game on two threads must give the same draws: nothing
  // is shared between them.
  auto run = [](std::vector<int32_t>& out) {
    test::TestGame g;
    g.random->thenSeeded(99);
    for (int i = 0; i < 1000; ++i) out.push_back(g.game->random().Range(0, 1000));
    g.game->advance(2.0, 1.0f / 60);
  };
  std::vector<int32_t> x, y;
  // std::thread copies its arguments, so std::ref is needed for each run to fill x or y itself;
  // both may be read only after the joins.
  std::thread t1(run, std::ref(x)), t2(run, std::ref(y));
  t1.join();
  t2.join();
  EXPECT_EQ(x, y);
}

TEST(Game, FrameDrainsHandedOverWorkBeforeInputAndRoutines) {
  test::TestGame g;
  std::vector<std::string> order;
  auto& s = g.game->scheduler();
  // Registered before the post, so registration order alone would give the opposite result.
  s.onUpdate(&g, [&](float) { order.push_back("update"); });
  g.game->dispatcher().post([&] { order.push_back("posted"); });
  g.game->step(0.016f);
  EXPECT_EQ(order, (std::vector<std::string>{"posted", "update"}));
}

}  // namespace
}  // namespace fw
