// The credit of the welcome-back report: once or doubled, the rocks by the
// top world level, the exploring and raid timers, the trackers and the
// boosters; one credit per report whichever controls and adverts reach it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/BattleController.h"
#include "platform/screen/Screen.h"
#include "platform/services/Services.h"
#include "progression/AscendController.h"
#include "records/Rebirth.h"
#include "shell/AdController.h"
#include "tests/economy/OfflineKit.h"

namespace fw {
namespace {

using test::OfflineGame;
using test::pressReward;

constexpr float kFrame = 1.0f / 60;

// Holds each advert until the test answers it.
class HeldAdverts final : public AdvertPresenter {
 public:
  // Answers are kept in the order the adverts were shown, so answers[0] is the first advert's end.
  // Nothing reaches the game until a test calls it.
  void present(const std::string&, std::function<void(AdResult)> answer) override { answers.push_back(answer); }
  std::vector<std::function<void(AdResult)>> answers;
};

// The pass with 1 is a plain credit and the pass with 2 is one after a watched advert. Every
// expected gain is the plain value x a, so a gain left out of the doubling, or doubled twice,
// fails in the second pass.
TEST(OfflineCredit, AWatchedAdvertDoublesEveryGainOnce) {
  for (int32_t a : {1, 2}) {
    SCOPED_TRACE(a);
    OfflineGame o;
    o.gc.ascendCount = 1;
    o.game.uiController().newAccountMapBool[24] = true;
    StatsController& stats = o.game.statsController();
    const float w[] = {1, 1, 1, 1};
    for (int32_t i = 0; i < 4; ++i) stats.weight[i] = w[i];
    o.goldChain(1, 1, 1e9);
    o.res.orbPerSec = 2;
    o.res.orbWorker = 1;
    o.res.HStonePerSecAdjusted = 3;
    o.res.HStoneWorker = 1;
    // 60030 s at one battle per 10 s. The chains' rates of 1, 2 and 3 a second give the 60030
    // gold, 120060 orbs and 180090 stones expected below.
    o.away(1000 * 60 + 30);  // 1000.5 minutes, 6003 battles
    ASSERT_TRUE(o.panelUp());
    const double coin = o.res.coin;
    // The credit multiplies these three counts in place, so they are read before the call. The
    // ore, EXP and booster estimates keep their single value, which is why those checks still
    // multiply by a afterwards.
    const int32_t drops = o.gc.equipOffline, maps = o.gc.mapOffline, pieces = o.gc.petOffline;
    o.gc.rewardedBonus = a == 2;
    o.gc.calcOfflineAdd();
    // The credit uses the bonus up; if it stayed set, the next report would be doubled without an
    // advert.
    EXPECT_FALSE(o.gc.rewardedBonus);
    EXPECT_FALSE(o.panelUp());
    EXPECT_EQ(o.res.coin, coin + o.gc.coinOffline * a);
    EXPECT_EQ(o.res.gold, 60030.0 * a);
    EXPECT_EQ(o.res.orb, 120060.0 * a);
    EXPECT_EQ(o.res.orblifetime, 120060.0 * a);
    EXPECT_EQ(o.res.HStone, 180090.0 * a);
    EXPECT_EQ(o.res.HStonelifetime, 180090.0 * a);
    EXPECT_EQ(o.gc.equipOffline, drops * a);
    EXPECT_EQ(o.gc.mapOffline, maps * a);
    EXPECT_EQ(o.gc.petOffline, pieces * a);
    const Rebirth& r = *o.game.ascendController().rebirth;
    EXPECT_FLOAT_EQ(r.timeTotal, 1000.5f * a);
    EXPECT_EQ(r.killsTotal, 6003.0f * a);
    EXPECT_FLOAT_EQ(r.deathTotal, static_cast<float>(a * o.gc.deathCount));
    const Array<int32_t>& t = o.game.questController().questTrackerPer;
    // The tracker counts whole battles: the fraction is cut first and the result doubled, not the
    // other way round.
    EXPECT_EQ(t[7], a * static_cast<int32_t>(o.gc.normalCount));
    EXPECT_EQ(t[11], a * 1500);
    EXPECT_EQ(t[13], a * 6000);
    EXPECT_EQ(t[12], a * static_cast<int32_t>(o.gc.deathCount));
    EXPECT_EQ(o.res.booster, o.gc.boosterOffline * a);
    EXPECT_EQ(o.gc.boosterOffline, 66);
    // The first boosters reveal the booster's row of the town bag.
    EXPECT_TRUE(o.game.uiController().hideSupplyBool[130]);
    EXPECT_DOUBLE_EQ(o.game.statsController().heroStats->cEXP, o.gc.expOffline * a);
    EXPECT_TRUE(o.gc.offlineInProgress);  // the gear and map batches run on
  }
}

TEST(OfflineCredit, RocksSplitOverTheElementsTheTopLevelOpened) {
  struct Case {
    int32_t maxLevel;
    double seconds;
    int32_t elements;
    int32_t perTracker;
  } cases[] = {{49, 1000, 1, 100}, {50, 1000, 2, 50}, {499, 1000, 6, 16},
               {500, 1000, 7, 14}, {500, 130, 7, 1},  {500, 60, 7, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxLevel);
    OfflineGame o;
    o.game.uiController().hideSupplyBool[9] = true;
    o.gc.MaxEnemyLevel = c.maxLevel;
    o.away(c.seconds);
    // The rocks themselves are split exactly, fractions included, unlike the trackers.
    const double found = o.gc.rockOffline;
    o.gc.calcOfflineAdd();
    const double rocks[] = {o.res.normalRock, o.res.fireRock,  o.res.IceRock, o.res.LightningRock,
                            o.res.WindRock,   o.res.ChaosRock, o.res.HolyRock};
    const Array<int32_t>& t = o.game.questController().questTrackerPer;
    for (int32_t e = 0; e < 7; ++e) {
      EXPECT_DOUBLE_EQ(rocks[e], e < c.elements ? found / c.elements : 0) << e;
      EXPECT_EQ(t[e], e < c.elements ? c.perTracker : 0) << e;
    }
  }

  OfflineGame closed;  // without "Rock ID"
  closed.away(1000);
  // The find is forced in by hand, so the zeros below show that the credit checks the unlock
  // itself and does not rely on the estimate being 0.
  closed.gc.rockOffline = 99;
  closed.gc.calcOfflineAdd();
  EXPECT_EQ(closed.res.normalRock, 0);
  EXPECT_EQ(closed.game.questController().questTrackerPer[0], 0);
}

TEST(OfflineCredit, ExploringAndRaidTimersAdvanceByTheTimeAway) {
  struct Explore {
    float base, left;
    double away;
    int32_t rewards;
    float leftAfter;
  } explores[] = {{3600, 3000, 10000, 2, 800},
                  {3600, 500, 1000, 1, 2600},
                  {3600, 2000, 1000, 0, 1000},
                  {0.5f, 0.2f, 1000, 0, 0.2f}};  // under a second: skipped
  for (const Explore& e : explores) {
    SCOPED_TRACE(e.base + e.left);
    OfflineGame o;
    PetController& pets = o.game.petController();
    pets.petSlotPickedExp[3] = Node::create("exploring3");
    OfflineGame::seat(pets.petSlotPickedExp[3]);
    pets.petSlotPickedExp[4] = Node::create("empty");
    pets.exploringTimesBase[3] = pets.exploringTimesBase[4] = e.base;
    pets.exploringTimes[3] = pets.exploringTimes[4] = e.left;
    o.away(e.away);
    o.gc.calcOfflineAdd();
    EXPECT_EQ(o.gc.exploreOffline[3], e.rewards);
    EXPECT_FLOAT_EQ(pets.exploringTimes[3], e.leftAfter);
    EXPECT_EQ(pets.exploringTimes[4], e.left);  // no pet: frozen
  }

  OfflineGame o;
  PetController& pets = o.game.petController();
  pets.raidTimesText = Array<Ref<Node>>::New(3);
  for (int32_t i = 0; i < 3; ++i) {
    pets.raidTimesText[i] = Node::create("raid");
    // Here a complete raid is one that recharges. The first two run and the third does not, so its
    // timer must stand still.
    pets.raidComplete[i] = i != 2;
    pets.raidTimesBase[i] = 3600;
    o.game.battleController().raidLevel[i] = 7;
  }
  pets.raidTimes[0] = 100;
  pets.raidTimes[1] = 300;
  pets.raidTimes[2] = 50;  // not recharging
  o.away(120);
  o.gc.calcOfflineAdd();
  // The 120 s cover the 100 left: the raid opens again at level 0 with its timer back at the full
  // 3600. The second only drops from 300 to 180 and keeps its level.
  EXPECT_EQ(o.game.battleController().raidLevel[0], 0);
  EXPECT_FALSE(pets.raidComplete[0]);
  EXPECT_EQ(pets.raidTimes[0], 3600);
  EXPECT_EQ(pets.raidTimes[1], 180);
  EXPECT_EQ(o.game.battleController().raidLevel[1], 7);
  EXPECT_EQ(pets.raidTimes[2], 50);
}

TEST(OfflineCredit, EveryActivePetGainsTheWholeEXPAndPetPiecesAloneEndTheDropFlag) {
  OfflineGame o;
  PetController& pets = o.game.petController();
  pets.petSlotPicked = Array<Ref<Node>>::New(4);
  for (Ref<Node>& cell : pets.petSlotPicked) cell = Node::create("petCell");
  Ref<UnitStats> first = OfflineGame::seat(pets.petSlotPicked[0]);
  Ref<UnitStats> second = OfflineGame::seat(pets.petSlotPicked[1]);
  o.away(3600);
  // With no gear or map drops there is no batch to run on after the credit, so the credit must
  // clear the flag itself. Pet pieces alone start nothing that would clear it later.
  ASSERT_EQ(o.gc.equipOffline + o.gc.mapOffline, 0);
  ASSERT_GT(o.gc.petOffline, 0);
  o.gc.calcOfflineAdd();
  EXPECT_GT(o.gc.expOffline, 0);
  // Each pet gets the full amount; it is not shared between the two.
  EXPECT_EQ(first->cEXP, o.gc.expOffline);
  EXPECT_EQ(second->cEXP, o.gc.expOffline);
  EXPECT_FALSE(o.gc.offlineInProgress);
}

TEST(OfflineCredit, NegativeGainsAreRefusedWithTheirReports) {
  OfflineGame o;
  o.away(600);
  // The estimates are overwritten after a real absence, because a credit without a report would
  // stop before it reached these checks.
  o.gc.coinOffline = -1;
  o.gc.towngold = -1;
  o.gc.expOffline = -1;
  o.gc.townherb = -1;
  // Clearing the text first makes sure that the messages found below come from this credit.
  setText(o.game.uiController().bugText, "");
  o.gc.calcOfflineAdd();
  EXPECT_EQ(o.res.coin, 0);
  EXPECT_EQ(o.res.gold, 0);
  EXPECT_EQ(o.res.healingHerb, 0);
  EXPECT_EQ(o.game.statsController().heroStats->cEXP, 0);
  const std::string bugs = firstText(o.game.uiController().bugText)->text();
  for (const char* m : {" Report Bug ID 3: Ore gain is negative! v", " Report Bug ID 2: Gold gain is negative! v",
                        " Report Bug ID 4: EXP gain is negative! v"})
    EXPECT_NE(bugs.find(m), std::string::npos) << m;
}

// ---------------------------------------------------------------------------
// One credit per report

struct Owed : OfflineGame {
  Owed() {
    // No answer is given automatically, so an advert stays open until the test ends it through the
    // held list.
    game.services().localAdverts->setAutomaticAnswer(std::nullopt);
    // The member is declared last but still has its initial value here, since members are set up
    // before the constructor's body runs. The fixture and the advert service share its ownership.
    game.services().localAdverts->setPresenter(held);
    // One gold a second: in the tests below the gold credited equals the seconds away, 600 for a
    // single credit and 1200 for a doubled one.
    goldChain(1, 1, 1e6);
  }
  void frames(int n = 3) {
    for (int i = 0; i < n; ++i) game.step(kFrame);
  }
  void back() {
    // The key press is followed by one frame so that the game can act on it before the test looks.
    game.screen().backKey();
    frames(1);
  }
  bool quitMenuUp() const { return panelAlpha(game.uiController().quitPanel) == 1; }
  std::shared_ptr<HeldAdverts> held = std::make_shared<HeldAdverts>();
};

TEST(OfflineCredit, TakingTheRewardsWhileAnAdvertLoadsPaysOnce) {
  Owed o;
  o.away(600);
  pressReward(o.game, "DoubleByAdvert");
  o.frames();
  ASSERT_EQ(o.held->answers.size(), 1u);
  pressReward(o.game, "TakeRewards");
  EXPECT_EQ(o.res.gold, 600);
  // The report was paid and closed while the advert was open. Its end must neither pay again nor
  // leave the bonus set, or the next 600 s would bring the gold to 1800 instead of 1200.
  o.held->answers[0](AdResult::Finished);
  o.frames();
  EXPECT_EQ(o.res.gold, 600);
  EXPECT_FALSE(o.gc.rewardedBonus);
  EXPECT_FALSE(o.panelUp());
  // The next report is not doubled by the spent advert.
  o.away(600);
  pressReward(o.game, "TakeRewards");
  EXPECT_EQ(o.res.gold, 1200);
}

TEST(OfflineCredit, EachAdvertOutcomePaysOnceOrTwice) {
  struct Case {
    AdResult result;
    double gold;
  } cases[] = {{AdResult::Finished, 1200}, {AdResult::Skipped, 600}, {AdResult::Failed, 600}};
  for (const Case& c : cases) {
    Owed o;
    o.away(600);
    pressReward(o.game, "DoubleByAdvert");
    o.frames();
    ASSERT_EQ(o.held->answers.size(), 1u);
    o.held->answers[0](c.result);
    o.frames();
    EXPECT_EQ(o.res.gold, c.gold) << adResultName(c.result);
    pressReward(o.game, "TakeRewards");  // the panel is closed; nothing more
    EXPECT_EQ(o.res.gold, c.gold) << adResultName(c.result);
  }
  // A second request while the first is on its way is unavailable: its
  // credit counts once, and the first advert's end pays nothing more.
  Owed o;
  o.away(600);
  // This advert belongs to another reward, the speed, and keeps the service busy. The request to
  // double is then refused at once and pays the single 600 itself.
  o.game.adController().ShowReAd(0);
  o.frames();
  pressReward(o.game, "DoubleByAdvert");
  EXPECT_EQ(o.res.gold, 600);
  o.held->answers[0](AdResult::Finished);
  o.frames();
  EXPECT_EQ(o.res.gold, 600);
}

// The back key takes the rewards as "Take rewards" does, and the report
// closes as it closes it; whatever comes after (the key again, which opens
// the quit menu, the button, another reward's advert asked for before)
// finds it closed and pays nothing more.
TEST(OfflineCredit, TheBackKeyTakesTheRewardsOnce) {
  struct Case {
    const char* after;
    std::function<void(Owed&)> before, then;
  };
  const Case cases[] = {
      {"the key again",
       {},
       [](Owed& o) {
         o.back();
         EXPECT_TRUE(o.quitMenuUp());
       }},
      {"Take rewards", {}, [](Owed& o) { pressReward(o.game, "TakeRewards"); }},
      {"the speed advert watched that was asked for first",
       [](Owed& o) {
         o.game.adController().ShowReAd(0);
         o.frames();
         ASSERT_EQ(o.held->answers.size(), 1u);
       },
       [](Owed& o) {
         o.held->answers[0](AdResult::Finished);
         o.frames();
         // The speed reward is still granted: only the offline gains are closed to a late advert.
         EXPECT_EQ(o.gc.reAdSpeed, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    Owed o;
    o.gc.gameStarted = true;
    o.away(600);
    // An empty function must not be called, and the first two cases leave this step empty. Their
    // later step is set in every case, so it needs no check.
    if (c.before) c.before(o);
    ASSERT_TRUE(o.panelUp());
    o.back();
    EXPECT_EQ(o.res.gold, 600);
    EXPECT_FALSE(o.panelUp());
    // The first press belongs to the report alone. If it also reached the quit menu, one key press
    // would do two things.
    EXPECT_FALSE(o.quitMenuUp());
    c.then(o);
    EXPECT_EQ(o.res.gold, 600);
    EXPECT_FALSE(o.gc.rewardedBonus);
  }
}

// While the report's advert is asked for and not ended, loading or shown,
// the back key leaves the report up and its rewards to the advert's end:
// twice when watched, once when skipped, failed or never ready.
TEST(OfflineCredit, TheBackKeyLeavesTheRewardsToTheAdvertOnItsWay) {
  struct Case {
    const char* outcome;
    std::optional<AdResult> result;  // none: the advert never gets ready
    double gold;
  } cases[] = {{"finished", AdResult::Finished, 1200},
               {"skipped", AdResult::Skipped, 600},
               {"failed", AdResult::Failed, 600},
               {"unavailable", std::nullopt, 600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    Owed o;
    o.gc.gameStarted = true;
    o.away(600);
    AdController& ads = o.game.adController();
    const std::string placement = ads.rewardedId;
    // Without a placement the advert cannot become ready, which holds the request in its loading
    // state for as long as the test wants. The saved name is put back to let it show.
    ads.rewardedId.clear();  // the advert service is not ready yet
    pressReward(o.game, "DoubleByAdvert");
    ASSERT_TRUE(ads.advertPending());
    const auto keyHeld = [&o](const char* when) {
      // Two presses, because a first one that wrongly closed the report would let the second open
      // the quit menu, and both are checked.
      for (int press = 0; press < 2; ++press) o.back();
      EXPECT_EQ(o.res.gold, 0) << when;
      EXPECT_TRUE(o.panelUp()) << when;
      EXPECT_FALSE(o.quitMenuUp()) << when;
    };
    keyHeld("loading");
    if (c.result) {
      ads.rewardedId = placement;
      o.frames();
      ASSERT_EQ(o.held->answers.size(), 1u);
      keyHeld("shown");
      o.held->answers[0](*c.result);
      o.frames();
    } else {
      // One second past the limit the wait is given up. The rewards must still be paid, once,
      // although no advert ever answered.
      o.game.advance(AdController::kReadyTimeout + 1, kFrame);
    }
    EXPECT_FALSE(ads.advertPending());
    EXPECT_EQ(o.res.gold, c.gold);
    EXPECT_FALSE(o.panelUp());
    EXPECT_FALSE(o.gc.rewardedBonus);
    // Settled: neither the key nor the button pays again.
    test::closeBoxes(o.game);
    o.back();
    pressReward(o.game, "TakeRewards");
    EXPECT_EQ(o.res.gold, c.gold);
  }
}

TEST(OfflineCredit, ANewEstimateFirstCreditsTheReportStillUpOnce) {
  Owed o;
  o.away(600);
  ASSERT_TRUE(o.panelUp());
  o.away(300);  // a pause and resume with the panel up
  // The second absence pays the first report's 600 before it replaces the figures. Without that
  // step they would be lost, and crediting them again with the new report would give more than the
  // 900 below.
  EXPECT_EQ(o.res.gold, 600);
  EXPECT_TRUE(o.panelUp());
  // The new report covers only the 300 s since the last one, not the sum of both.
  EXPECT_EQ(o.gc.secondsOffline, 300);
  pressReward(o.game, "TakeRewards");
  EXPECT_EQ(o.res.gold, 900);
}

TEST(OfflineCredit, AShortPauseWithTheReportUpChangesNothing) {
  Owed o;
  PetController& pets = o.game.petController();
  pets.petSlotPickedExp[0] = Node::create("exploring0");
  OfflineGame::seat(pets.petSlotPickedExp[0]);
  pets.exploringTimesBase[0] = 600;
  pets.exploringTimes[0] = 600;
  o.away(3600);
  const TimeSpan span = o.gc.timeSpan;
  const DateTime online = o.gc.online;
  // An absence this short makes no new estimate, so the report is neither credited nor replaced,
  // and the stored times stay as they were.
  o.away(30);
  EXPECT_EQ(o.gc.timeSpan, span);
  EXPECT_EQ(o.gc.online, online);
  EXPECT_EQ(o.gc.secondsOffline, 3600);
  // A clock that has gone backwards gives a negative absence and is treated the same way.
  o.away(-10);
  EXPECT_EQ(o.gc.secondsOffline, 3600);
  EXPECT_EQ(o.gc.timeSpan, span);
  pressReward(o.game, "TakeRewards");
  // The figures still come from the first absence: 3600 / 600 = 6 rewards, and 3600 gold rather
  // than 3630.
  EXPECT_EQ(o.gc.exploreOffline[0], 6);
  EXPECT_EQ(o.res.gold, 3600);
}

TEST(OfflineCredit, ACreditWithoutAReportOnlyClosesThePanel) {
  Owed o;
  o.game.uiController().showRewardPanel();
  // A gain is set by hand but no absence was estimated. The ore must stay at the 1e6 the fixture
  // gave it, since an open panel alone is no claim to a credit.
  o.gc.coinOffline = 50;
  o.gc.calcOfflineAdd();
  EXPECT_EQ(o.res.coin, 1e6);
  EXPECT_FALSE(o.panelUp());
}

}  // namespace
}  // namespace fw
