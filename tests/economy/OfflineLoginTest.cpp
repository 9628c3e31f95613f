// One whole login from the saved slot to the rewards taken: the report
// shows while the loading runs, and its controls wait for the loading.
#include <gtest/gtest.h>

#include <functional>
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

const DateTime kLeft = DateTime::FromCivil({.year = 2024, .month = 3, .day = 1}, DateKind::Local);

// A first game on the folder that earns gold in the town, left at kLeft;
// `before` does what else it did before it saved.
void leaveSlot(test::DataFolder& folder, const std::function<void(Game&)>& before = {}) {
  test::Session first(folder, kLeft);
  first.play(0);
  takeFirstSteps(*first.game);
  if (before) before(*first.game);
  first.game->supplyController().resources->goldPerSecAdjusted = 2;
  first.game->supplyController().resources->goldWorker = 1;
  first.game->supplyController().resources->coin = 1e6;
  first.gc().saveGame();
  first.quit();
}

// The slot chosen in the next game: its loading has begun.
void comeBack(test::Session& next) {
  next.gc().Start();
  next.gc().openSelectScreen();
  next.gc().selectedChar(0);
}

TEST(OfflineLogin, ARestartShowsTheReportDuringTheLoadingAndCreditsItAfterIt) {
  test::DataFolder folder;
  leaveSlot(folder);
  test::Session next(folder, kLeft + TimeSpan::fromSeconds(7200));
  comeBack(next);
  GameController& gc = next.gc();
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

// Whatever reaches the credit before the loading has seated the exploring
// pets credits nothing: taken then, an exploring pet's time away would be
// lost. Once the loading is done the same credit pays the pet its cycles.
TEST(OfflineLogin, NothingIsCreditedBeforeTheLoadingSeatsTheExploringPets) {
  test::DataFolder folder;
  leaveSlot(folder, [](Game& game) {
    PetController& pets = game.petController();
    pets.petList[9]->getBehaviour<PetSlot>()->petitem->enabled = true;
    pets.openExplorer(1);
    pets.pickPet(pets.petList[9]->siblingIndex());
  });
  test::Session next(folder, kLeft + TimeSpan::fromSeconds(10 * 3600));
  comeBack(next);
  GameController& gc = next.gc();
  ASSERT_TRUE(gc.loading());
  ASSERT_TRUE(gc.offlineCreditOwed());
  Resources& res = *next.game->supplyController().resources;
  const double gold = res.gold;
  gc.takeOfflineRewards();
  EXPECT_EQ(res.gold, gold);
  EXPECT_TRUE(gc.offlineCreditOwed());
  EXPECT_EQ(panelAlpha(next.game->uiController().rewardPanel), 1);
  while (gc.loading()) next.game->step(kFrame);
  PetController& pets = next.game->petController();
  ASSERT_TRUE(pets.exploringPetAt(1));
  const int32_t cycle = static_cast<int32_t>(pets.exploringTimesBase[1]);
  ASSERT_GT(cycle, 0);
  ASSERT_LE(cycle, gc.secondsOffline);
  gc.takeOfflineRewards();
  EXPECT_GT(gc.towngold, 0);
  EXPECT_EQ(res.gold, gold + gc.towngold);
  EXPECT_EQ(gc.exploreOffline[1], gc.secondsOffline / cycle);
  EXPECT_EQ(panelAlpha(next.game->uiController().rewardPanel), 0);
}

}  // namespace
}  // namespace fw
