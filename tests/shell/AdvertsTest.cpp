// Rewarded adverts: the confirmation texts, the seven reward cases on each
// advert result, one request at a time, and the browser build's answers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleController.h"
#include "duels/PVPController.h"
#include "economy/SupplyController.h"
#include "hero/TreeController.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"
#include "progression/QuestController.h"
#include "shell/AdController.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"
#include "support/TestGame.h"

namespace fw {
namespace {

// The length of one 60 Hz frame in seconds; frames() steps the game by it, so its default of three
// steps passes 0.05 seconds of game time.
constexpr float kFrame = 1.0f / 60;

// Holds each advert until the test answers it.
class HeldAdverts final : public AdvertPresenter {
 public:
  // Stores the answer callback and returns without calling it, so the request stays pending for as
  // long as the test likes. The callbacks keep the order of the requests: answers[0] belongs to
  // the first advert presented.
  void present(const std::string&, std::function<void(AdResult)> answer) override { answers.push_back(answer); }
  std::vector<std::function<void(AdResult)>> answers;
};

// The references below are bound to the game that g owns, and members are initialised in
// declaration order, so g has to stay the first of them. The constructor's flag selects the
// browser build, which BrowserAdverts uses to run the same helpers against the other behaviour.
class Adverts : public ::testing::Test {
 protected:
  explicit Adverts(bool browser = false) : g(browser, true) {}

  std::vector<std::string> popups() const { return test::popupTexts(game); }
  void frames(int n = 3) {
    for (int i = 0; i < n; ++i) game.step(kFrame);
  }

  test::TestGame g;
  Game& game = *g.game;
  GameController& gc = game.gameController();
  UIController& ui = game.uiController();
  AdController& ads = game.adController();
};

// Runs 21 combinations, three advert results times seven reward cases, each in a game of its own:
// a boost or a raised count left by one combination would falsify the next one's expectations.
TEST_F(Adverts, EveryCaseIsGrantedOnlyWhenTheAdvertWasWatched) {
  struct Outcome {
    AdResult result;
    const char* popup;
  } outcomes[] = {{AdResult::Finished, "\nAd successful\n"},
                  {AdResult::Skipped, "\nAd skipped\n"},
                  {AdResult::Failed, "\nAd failed\n"}};
  for (const Outcome& o : outcomes) {
    for (int32_t reward = 0; reward <= 6; ++reward) {
      test::TestGame t{false, true};
      Game& gm = *t.game;
      GameController& c = gm.gameController();
      gm.services().localAdverts->setAutomaticAnswer(o.result);
      // A welcome-back report owes 10 ores.
      c.coinOffline = 10;
      // The credit carries the number of the load it belongs to. It is set to the current load
      // count here, so the 10 ores are owed to the character now in play.
      c.offlineCreditPending = true;
      c.offlineCreditLoad = c.loadCount();
      const double ores = gm.supplyController().resources->coin;
      gm.adController().ShowReAd(reward);
      // ShowReAd only starts the request. The steps carry the advert out and its answer back,
      // after which the request must no longer be pending.
      for (int i = 0; i < 3; ++i) gm.step(kFrame);
      const bool watched = o.result == AdResult::Finished;
      const std::string why = std::string(adResultName(o.result)) + " case " + std::to_string(reward);
      EXPECT_FALSE(gm.adController().advertPending()) << why;
      EXPECT_EQ(c.rewardedAdCount, watched ? 1 : 0) << why;
      EXPECT_EQ(c.reAdSpeed, watched && reward == 0 ? 1 : 0) << why;
      EXPECT_EQ(c.RADBoostBool, watched && reward == 0) << why;
      // A watched case 0 gives two things at once: the permanent point of reAdSpeed makes the base
      // 1.01 and the running boost doubles it, 1.01 * 2 = 2.02. With another case or result the
      // speed stays 1.
      EXPECT_FLOAT_EQ(gm.battleController().gameSpeed, watched && reward == 0 ? 2.02f : 1) << why;
      EXPECT_FALSE(c.rewardedBonus) << why;
      // Case 1 pays the owed ores whatever the advert's result: 10 when it was skipped or failed,
      // 20 when it was watched. The rewardedBonus flag that goes with the doubling must be down
      // again afterwards, as checked just above.
      EXPECT_EQ(gm.supplyController().resources->coin - ores, reward != 1 ? 0 : watched ? 20 : 10) << why;
      EXPECT_EQ(c.reAdEXP, watched && reward == 3 ? 1 : 0) << why;
      EXPECT_EQ(gm.statsController().reAdEXPbool, watched && reward == 3) << why;
      // The boosts open their own box before the advert's.
      const std::vector<std::string> boxes = test::popupTexts(gm);
      ASSERT_FALSE(boxes.empty()) << why;
      EXPECT_EQ(boxes.back(), o.popup) << why;
      // Two boxes are expected only where a boost started, cases 0 and 3 after a watched advert:
      // the boost's own box, then the advert's result in front. Each other combination shows the
      // result alone.
      EXPECT_EQ(boxes.size(), watched && (reward == 0 || reward == 3) ? 2u : 1u) << why;
    }
  }
}

TEST_F(Adverts, OneRequestAtATimeAndEachAnswerCountsOnce) {
  auto held = std::make_shared<HeldAdverts>();
  // Without an automatic answer the request goes to the held presenter, so the test decides when
  // the result arrives and how often.
  game.services().localAdverts->setAutomaticAnswer(std::nullopt);
  game.services().localAdverts->setPresenter(held);
  ads.ShowReAd(3);
  frames();
  ASSERT_EQ(held->answers.size(), 1u);
  EXPECT_TRUE(ads.advertPending());
  // A second request while the first is on its way is refused and does not
  // take over the first one's reward.
  ads.ShowReAd(0);
  frames();
  EXPECT_EQ(popups(), std::vector<std::string>{"\nAd unavailable\n"});
  EXPECT_EQ(held->answers.size(), 1u);
  EXPECT_EQ(ads.rewardCase, 3);

  held->answers[0](AdResult::Finished);
  // The same callback is called a second time on purpose. A repeated answer must not grant again,
  // so the experience point and the advert count below are 1 and not 2.
  held->answers[0](AdResult::Finished);
  frames();
  EXPECT_EQ(gc.reAdEXP, 1);
  // Had the refused request replaced the stored case, the answer would have granted the speed
  // boost here instead of the experience.
  EXPECT_EQ(gc.reAdSpeed, 0);
  EXPECT_EQ(gc.rewardedAdCount, 1);
  EXPECT_FALSE(ads.advertPending());

  // Settled: the next request is taken.
  ads.ShowReAd(0);
  frames();
  EXPECT_EQ(held->answers.size(), 2u);
}

TEST_F(Adverts, ARefusedOfflineRequestStillCollectsOnceWithoutDoubling) {
  auto held = std::make_shared<HeldAdverts>();
  game.services().localAdverts->setAutomaticAnswer(std::nullopt);
  game.services().localAdverts->setPresenter(held);
  ads.ShowReAd(0);
  frames();
  ads.ShowReAd(1);
  // The refusal happens inside the call: the box and the lowered doubling flag are checked without
  // a step in between. A flag left up would outlive the request that asked for the doubling.
  EXPECT_FALSE(gc.rewardedBonus);
  EXPECT_EQ(popups(), std::vector<std::string>{"\nAd unavailable\n"});
}

TEST_F(Adverts, AServiceThatNeverGetsReadyTimesOut) {
  ads.rewardedId.clear();  // no placement is ever ready
  ads.ShowReAd(0);
  // Stops one second short of the timeout, where the request must still be waiting without any
  // box. The two seconds that follow cross the limit by one second, so the pair brackets it from
  // both sides.
  game.advance(AdController::kReadyTimeout - 1, kFrame);
  EXPECT_TRUE(ads.advertPending());
  EXPECT_TRUE(popups().empty());
  game.advance(2, kFrame);
  EXPECT_FALSE(ads.advertPending());
  EXPECT_EQ(popups(), std::vector<std::string>{"\nAd unavailable\n"});
  EXPECT_EQ(gc.reAdSpeed, 0);
}

TEST_F(Adverts, TheConfirmationStatesTheActionAndTheReward) {
  ui.adConfirmOption(3);
  const std::string slotText = firstText(ui.adText)->text();
  EXPECT_EQ(slotText,
            "\n\nYou have not Ascended since the last skill & slot reset.\n"
            "Action: Ascend OR Play (1) Ad (15-30 seconds)\n"
            "Reward: Reset all skills and slots (map and gear included)\n");
  EXPECT_EQ(panelAlpha(ui.adConfirmPanel), 1);
  // The panel's size is checked while the option with the longest text, the skill and slot reset,
  // is on it.
  EXPECT_EQ(ui.adConfirmPanel->size(), (Vec2{1000, 600}));
  ui.adConfirmOption(0);
  EXPECT_EQ(firstText(ui.adText)->text(),
            "\n\n\nAction: Play (1) Ad (15-30 seconds)\nReward: 2 hours +100% Game Speed\n"
            "Reward: Permanent +1% Game Speed\n");
  ui.adConfirmOption(2);
  EXPECT_EQ(firstText(ui.adText)->text(),
            "\n\n\nAction: Play (1) Ad (15-30 seconds)\nReward: 2 hours +100% Experience\n"
            "Reward: Permanent +1% Experience\n");
  // A tree reset that is already earned turns the same dialog into a free offer: the text names no
  // advert, only the reward.
  game.treeController().treeReset = true;
  ui.adConfirmOption(1);
  EXPECT_EQ(firstText(ui.adText)->text(), "\n\n\nYou have Ascended!\nReward: Reset Tree\n");
  ui.adConfirmOption(4);
  EXPECT_EQ(firstText(ui.adText)->text(),
            "\n\n\nYou have not Ascended since the last PVP reset.\n"
            "Action: Ascend OR Play (1) Ad (15-30 seconds)\nReward: Reset PVP Players\n");
  // Outside the six options only the option is noted.
  ui.closeAdConfirmPanel();
  // The panel was closed just before, so an alpha of 0 afterwards shows that option 9 did not open
  // it. Left open from option 4, it would prove nothing.
  ui.adConfirmOption(9);
  EXPECT_EQ(ui.adOption, 9);
  EXPECT_EQ(panelAlpha(ui.adConfirmPanel), 0);
}

// The first confirmation spends the free reset: the flag drops and no advert is presented. The
// second finds the flag down and has to go through an advert. Option numbers and reward cases are
// separate numberings: dialog option 5 asks for reward case 6.
TEST_F(Adverts, AFreePerkResetIsUsedOnceThenAnAdvertIsAskedFor) {
  game.questController().perkReset = true;
  ui.adConfirmOption(5);
  EXPECT_EQ(firstText(ui.adText)->text(), "\n\n\nYou have Ascended!\nReward: Reset Perks\n");
  ui.adConfirmedOption();
  frames();
  EXPECT_FALSE(game.questController().perkReset);
  EXPECT_TRUE(game.services().localAdverts->shown().empty());
  ui.adConfirmOption(5);
  ui.adConfirmedOption();
  frames();
  EXPECT_EQ(game.services().localAdverts->shown().size(), 1u);
  EXPECT_EQ(ads.rewardCase, 6);
  EXPECT_EQ(popups().back(), "\nAd successful\n");
}

// Both calls only leave error lines in the log, in this order. No reward is counted, so neither of
// them reaches the path that ShowReAd uses.
TEST_F(Adverts, TheSecondNetworksRequestsOnlyLog) {
  ads.showBanner();
  ads.showRewardAd();
  std::vector<std::string> lines;
  for (const LogLine& l : g.log->lines())
    if (l.level == LogLevel::Error) lines.push_back(l.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"banner Ad", "rewarded Ad", "rewarded ad not loaded"}));
  EXPECT_EQ(gc.rewardedAdCount, 0);
}

class BrowserAdverts : public Adverts {
 protected:
  BrowserAdverts() : Adverts(true) {}
};

// No frame is stepped anywhere in this test: in the browser build the grant or the refusal is
// complete when ShowReAd returns. No advert runs, so rewardedAdCount stays 0 although boosts and
// ores were given.
TEST_F(BrowserAdverts, BoostsAndOfflineGainsAreGrantedAtOnceAndResetsRefused) {
  ads.ShowReAd(0);
  EXPECT_EQ(gc.reAdSpeed, 1);
  EXPECT_TRUE(gc.RADBoostBool);
  ads.ShowReAd(0);
  EXPECT_EQ(gc.reAdSpeed, 1);  // refused while it runs: no permanent +1 either
  ads.ShowReAd(3);
  EXPECT_EQ(gc.reAdEXP, 1);
  gc.coinOffline = 10;
  gc.offlineCreditPending = true;
  gc.offlineCreditLoad = gc.loadCount();
  const double ores = game.supplyController().resources->coin;
  ads.ShowReAd(1);
  EXPECT_FALSE(gc.rewardedBonus);
  // The 10 owed ores are paid out doubled, as after a watched advert, and this case opens no box.
  EXPECT_EQ(game.supplyController().resources->coin - ores, 20);
  for (int32_t reset : {2, 4, 5, 6}) ads.ShowReAd(reset);
  // Case 7 lies outside the known rewards and must leave no trace. The expected list holds four
  // refusals for the four resets before it and nothing after them.
  ads.ShowReAd(7);
  EXPECT_EQ(gc.rewardedAdCount, 0);
  EXPECT_FALSE(ads.advertPending());
  const std::string web = "\nAscend is the only option for web players for now.\n";
  EXPECT_EQ(popups(), (std::vector<std::string>{
                          "\n\nGame speed +100% activated for 2 hours!\nGame base speed +1% (permanent)\n",
                          "\n+Game Speed boost is active. Please wait until timer runs out.\n",
                          "\n\nEXP +100% activated for 2 hours!\nEXP +1% (permanent)\n", web, web, web, web}));
}

// No free tree reset was set, so confirming option 1 leads to an advert request, which this build
// refuses. The confirmation panel must close all the same.
TEST_F(BrowserAdverts, TheTreeOfferWithoutAFreeResetIsRefused) {
  ui.adConfirmOption(1);
  ui.adConfirmedOption();
  EXPECT_EQ(popups(), std::vector<std::string>{"\nAscend is the only option for web players for now.\n"});
  EXPECT_EQ(panelAlpha(ui.adConfirmPanel), 0);
}

}  // namespace
}  // namespace fw
