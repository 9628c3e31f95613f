// The layout check (support/LayoutCheck.h) over the screens before the
// game (the login screen with its options, the character screen, the
// loading screen and the title scene) and the desktop's stand-ins for the
// services' own screens (a leaderboard, an advert). PageLayout reaches these
// too, by taps; here each is opened by the call that shows it, so a fault in
// a screen shows apart from a fault in the taps that lead to it, and the
// world's leaderboard is seen besides the PvP board that the walk opens.
#ifdef FW_WITH_WINDOW
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/screen/Screen.h"
#include "scene/AdvertPanel.h"
#include "scene/LeaderboardPanel.h"
#include "scene/TitleScene.h"
#include "shell/GameController.h"
#include "support/LayoutCheck.h"
#include "support/TestGame.h"

namespace fw {
namespace {

using test::LayoutCheck;
using test::LayoutFault;

constexpr float kDt = 1.0f / 60;

class PageLayoutBeforeTheGame : public ::testing::Test {
 protected:
  PageLayoutBeforeTheGame() { g.random->thenSeeded(5); }
  void frames(int n = 30) {
    for (int i = 0; i < n; ++i) game.step(kDt);
  }
  void look(const Screen& screen, const std::string& page) {
    for (LayoutFault& f : check.check(screen, page)) faults.push_back(f.page + ": " + f.path + ": " + f.what);
  }

  TextFont font;
  LayoutCheck check{font};
  std::vector<std::string> faults;
  test::TestGame g{false, true};
  Game& game = *g.game;
};

TEST_F(PageLayoutBeforeTheGame, TheLoginLoadingAndTitleScreensAndTheServicePanelsFitAndRead) {
  ASSERT_EQ(font.warning(), "") << "the check measures with the window's font";
  GameController& gc = game.gameController();
  gc.Start();
  frames();
  look(game.screen(), "Login");
  gc.Options();
  frames();
  look(game.screen(), "Login/Options");
  gc.Back();
  gc.openSelectScreen();
  frames();
  look(game.screen(), "Characters");
  gc.selectedChar(0);
  game.advance(1.0, kDt);
  ASSERT_TRUE(gc.loading());
  look(game.screen(), "Loading");
  while (gc.loading()) game.step(kDt);

  LeaderboardPanel boards(game.screen(), game.scheduler(), *game.services().localGames, *game.services().games);
  boards.show(LeaderboardIds{}.world);
  frames(3);
  look(game.screen(), "Leaderboard");
  boards.close();

  auto advert = std::make_shared<AdvertPanel>(game.screen(), game.scheduler());
  advert->present("rewardedVideo", [](AdResult) {});
  frames(3);
  look(game.screen(), "Advert");
  advert.reset();

  Screen title;
  buildTitleScene(title);
  look(title, "Title");

  EXPECT_EQ(check.pagesChecked(), 7);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

}  // namespace
}  // namespace fw
#endif  // FW_WITH_WINDOW
