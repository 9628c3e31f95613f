// One whole login from the saved slot to the rewards taken: the report
// shows while the loading runs, and its controls wait for the loading.
#include <gtest/gtest.h>

#include <string>

#include "economy/SupplyController.h"
#include "persistence/SessionKit.h"
#include "platform/screen/Screen.h"
#include "records/Resources.h"
#include "shell/PlayerSteps.h"
#include "tests/economy/OfflineKit.h"

namespace fw {
namespace {

constexpr float kFrame = 1.0f / 60;

TEST(OfflineLogin, ARestartShowsTheReportDuringTheLoadingAndCreditsItAfterIt) {
  test::DataFolder folder;
  const DateTime left = DateTime::FromCivil({.year = 2024, .month = 3, .day = 1}, DateKind::Local);
  {
    test::Session first(folder, left);
    first.play(0);
    takeFirstSteps(*first.game);
    first.game->supplyController().resources->goldPerSecAdjusted = 2;
    first.game->supplyController().resources->goldWorker = 1;
    first.game->supplyController().resources->coin = 1e6;
    first.gc().saveGame();
    first.quit();
  }
  test::Session next(folder, left + TimeSpan::fromSeconds(7200));
  next.gc().Start();
  GameController& gc = next.gc();
  gc.openSelectScreen();
  gc.selectedChar(0);
  ASSERT_TRUE(gc.loading());
  Resources& res = *next.game->supplyController().resources;
  const double gold = res.gold;
  const Text* report = firstText(next.game->uiController().rewardText);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->text().rfind("\nWelcome back!\n\nOffline: 02H : 00M : 00S\n", 0), 0u) << report->text();
  EXPECT_NE(report->text().find("Battles won: "), std::string::npos);
  // Before the pets and maps are loaded the controls and the back key do
  // nothing.
  test::pressReward(*next.game, "TakeRewards");
  EXPECT_EQ(res.gold, gold);
  next.game->screen().backKey();
  next.game->step(kFrame);
  EXPECT_EQ(res.gold, gold);
  EXPECT_EQ(panelAlpha(next.game->uiController().rewardPanel), 1);
  int32_t stages = 0;
  ASSERT_TRUE(firstText(gc.progressText));
  std::string last = firstText(gc.progressText)->text();
  EXPECT_EQ(last, "USER INTERFACE");
  while (gc.loading()) {
    next.game->step(kFrame);
    const Text* stage = firstText(gc.progressText);
    if (stage && stage->text() != last) {
      last = stage->text();
      ++stages;
    }
  }
  EXPECT_EQ(stages, 10);  // the first stage was shown inside the choice
  EXPECT_EQ(last, "DONE!");
  ASSERT_TRUE(gc.gameStarted);
  ASSERT_EQ(panelAlpha(next.game->uiController().rewardPanel), 1);
  test::pressReward(*next.game, "TakeRewards");
  EXPECT_EQ(res.gold, gold + gc.towngold);
  EXPECT_GT(gc.towngold, 0);
  EXPECT_EQ(panelAlpha(next.game->uiController().rewardPanel), 0);
}

}  // namespace
}  // namespace fw
