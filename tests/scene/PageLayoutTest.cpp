// The layout check over every page of the game screen, for a fresh account
// and one that has played: what a page shows fits, reads and stays inside
// its panel (support/LayoutCheck.h).
#ifdef FW_WITH_WINDOW
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "shell/PlayerSteps.h"
#include "support/PageLayout.h"
#include "support/PageWalk.h"
#include "support/ScriptedPlayer.h"
#include "support/TestGame.h"

namespace fw {
namespace {

using test::LayoutCheck;
using test::PagesChecked;

TEST(PageLayout, EveryPageOfAFreshAndAPlayedAccount) {
  TextFont font;
  ASSERT_EQ(font.warning(), "") << "the check measures with the window's font";
  LayoutCheck check(font);
  std::set<std::string> reached;
  const auto report = [&](const PagesChecked& r) {
    for (const test::LayoutFault& f : r.faults) ADD_FAILURE() << test::faultLine(f);
    reached.insert(r.opened.begin(), r.opened.end());
    for (const std::string& m : r.missed) std::printf("not opened: %s\n", m.c_str());
  };

  test::TestGame fresh{false, true};
  fresh.random->thenSeeded(5);
  startNewAccount(*fresh.game, 1);
  report(test::checkEveryPage(*fresh.game, "fresh account", check));

  test::TestGame played{false, true};
  played.random->thenSeeded(7);
  startNewAccount(*played.game, 1);
  test::ScriptedPlayer player(*played.game);
  for (int round = 0; round < 30; ++round) {
    player.playRound();
    played.game->advance(120, 1.0f / 60);
  }
  report(test::checkEveryPage(*played.game, "played account", check));

  for (const test::Page& p : test::gamePages())
    if (!reached.count(p.name)) ADD_FAILURE() << "no account opened the page " << p.name;
  std::printf("pages checked: %d, texts checked: %d\n", check.pagesChecked(), check.textsChecked());
}

}  // namespace
}  // namespace fw

#endif  // FW_WITH_WINDOW
