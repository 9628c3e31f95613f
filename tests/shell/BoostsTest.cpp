// Game speed from its sources, the speed booster with the auto-booster
// switch, and the advert boosts with their countdowns and resume.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleController.h"
#include "economy/SupplyController.h"
#include "maps/InventoryController.h"
#include "progression/QuestController.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"
#include "support/TestGame.h"

namespace fw {
namespace {

// Exact in binary, so one-second waits end on whole steps.
constexpr float kStep = 0.5f;

class Boosts : public ::testing::Test {
 protected:
  // The speed depends on item 0 and perk 0, which the first test writes to directly, so both
  // arrays need real objects in their slots before a test computes a speed.
  Boosts() {
    Array<Ref<Inventory>>& items = game.inventoryController().inventoryUnlocked;
    items = Array<Ref<Inventory>>::New(11);
    for (Ref<Inventory>& i : items) i = New<Inventory>();
    Array<Ref<Perk>>& perks = game.questController().perk;
    perks = Array<Ref<Perk>>::New(25);
    for (Ref<Perk>& p : perks) p = New<Perk>();
  }

  float speed() const { return game.battleController().gameSpeed; }
  // Returns a reference to the stock itself, so a test can set the number of boosters as well as
  // read it.
  double& boosters() { return game.supplyController().resources->booster; }
  bool shown(const std::string& text) const {
    for (const auto& t : test::floatingTexts(game))
      if (t.text == text) return true;
    return false;
  }
  bool logged(const std::string& text) const {
    for (const auto& l : test::combatLog(game))
      if (l.text == text) return true;
    return false;
  }
  std::vector<std::string> popups() const { return test::popupTexts(game); }
  std::string label(const Ref<Node>& n) const { return firstText(n)->text(); }

  test::TestGame g{false, true};
  Game& game = *g.game;
  GameController& gc = game.gameController();
  UIController& ui = game.uiController();
};

// The advert and item percentages add up, and the perk multiplies the sum: with 10, 5 and 20 that
// is (1 + 0.10 + 0.05) * 1.20 = 1.38. A running booster multiplies by 4, giving 5.52, and the
// advert boost by 2 more, giving 11.04.
TEST_F(Boosts, SpeedIsTheProductOfItsSourcesAndTheRunningBoosts) {
  struct Case {
    float advert;
    int32_t item;
    double perkBonus;
    bool booster, advertBoost;
    float expected;
  } cases[] = {
      {0, 0, 0, false, false, 1},      {10, 5, 20, false, false, 1.38f}, {10, 5, 20, true, false, 5.52f},
      {10, 5, 20, true, true, 11.04f}, {0, 0, 0, false, true, 2},
  };
  for (const Case& c : cases) {
    gc.reAdSpeed = c.advert;
    game.inventoryController().inventoryUnlocked[0]->itemCount = c.item;
    game.questController().perk[0]->bonus = c.perkBonus;
    game.questController().perk[0]->level = 1;
    // The game's flags say that the time ran out, the reverse of the table's columns, hence the
    // negation.
    gc.speedUpTimeRanOut = !c.booster;
    gc.speedUpTimeRanOutRAD = !c.advertBoost;
    gc.setGameSpeed();
    EXPECT_NEAR(speed(), c.expected, 1e-5) << c.advert << " " << c.item << " " << c.booster << c.advertBoost;
  }
}

// Fractions of a second are dropped: 3661.5 is one hour, one minute and one second, shown as
// 01:01:01.
TEST_F(Boosts, TheCountdownClockHasTwoDigitsAPart) {
  const std::pair<float, const char*> cases[] = {
      {7199, "01:59:59"}, {179, "00:02:59"}, {0, "00:00:00"}, {3661.5f, "01:01:01"}, {36000, "10:00:00"}};
  for (auto [seconds, text] : cases) EXPECT_EQ(countdownClock(seconds), text) << seconds;
}

// Of the two boosters the first is used at once when the switch is turned on, and the second
// without a gap when the first ends. Only when the stock is empty does the switch turn itself off.
TEST_F(Boosts, TheAutoBoosterUsesBoostersOneAfterAnotherUntilNoneIsLeft) {
  boosters() = 2;
  gc.setGameSpeed();
  gc.autoBoost();
  EXPECT_TRUE(gc.autoBoostBool);
  EXPECT_EQ(firstText(gc.autoBoostText)->color, Color::green);
  EXPECT_EQ(boosters(), 1);
  EXPECT_FLOAT_EQ(speed(), 4);
  EXPECT_TRUE(shown("Speed boost activated for 180s!"));
  game.advance(1, kStep);
  // The countdown takes its first second as it starts, so 180 becomes 179 at once and 178 after
  // one second, which reads 00:02:58.
  EXPECT_EQ(label(gc.BoostTimerText), "00:02:58");

  // A speed recomputed while the booster runs keeps its factor.
  gc.setGameSpeed();
  EXPECT_FLOAT_EQ(speed(), 4);

  // The second booster follows in the step that ends the first.
  game.advance(179.5, kStep);
  EXPECT_EQ(boosters(), 0);
  EXPECT_FLOAT_EQ(speed(), 4);
  EXPECT_FALSE(gc.speedUpTimeRanOut);

  ui.combatLogOpen();
  ui.combatLogPanel();
  // The checks below look for texts that must and must not appear at the end of the last booster,
  // so notices left from earlier have to go first. The combat log is opened for the same reason,
  // to have lines to look at.
  test::clearFloatingTexts(game);
  game.advance(180, kStep);
  EXPECT_FLOAT_EQ(speed(), 1);
  EXPECT_TRUE(gc.speedUpTimeRanOut);
  EXPECT_FALSE(gc.autoBoostBool);
  EXPECT_EQ(firstText(gc.autoBoostText)->color, Color::white);
  EXPECT_TRUE(shown("No offline speed boost available"));
  // With the switch on, the end of a booster leads straight to the attempt to use the next. The
  // player is told that none is left and does not get the usual end notice, neither floating nor
  // in the log.
  EXPECT_FALSE(shown("Speed boost is over!"));
  EXPECT_FALSE(logged("Speed boost is over!"));
  EXPECT_EQ(label(gc.BoostTimerText), "00:00:00");
}

// The second autoBoost call only turns the switch off: the running booster keeps its factor of 4
// until its 180 seconds are over. No further booster is spent, so 3 - 1 = 2 remain.
TEST_F(Boosts, WithTheSwitchTurnedOffTheRunningBoosterEndsWithItsNotice) {
  boosters() = 3;
  gc.setGameSpeed();
  gc.autoBoost();
  gc.autoBoost();
  EXPECT_FALSE(gc.autoBoostBool);
  EXPECT_TRUE(shown("Offline speed boost is active. Please wait until timer runs out."));
  EXPECT_FLOAT_EQ(speed(), 4);
  ui.combatLogOpen();
  ui.combatLogPanel();
  test::clearFloatingTexts(game);
  game.advance(180, kStep);
  EXPECT_FLOAT_EQ(speed(), 1);
  EXPECT_EQ(boosters(), 2);
  EXPECT_TRUE(logged("Speed boost is over!"));
  bool big = false;
  // The text alone is not enough here: the notice must also be in size 60, twice the 30 that
  // floatingMessage uses.
  for (const auto& t : test::floatingTexts(game)) big |= t.text == "Speed boost is over!" && t.size == 60;
  EXPECT_TRUE(big);
}

TEST_F(Boosts, WithoutBoostersTheSwitchStaysOff) {
  gc.autoBoost();
  EXPECT_FALSE(gc.autoBoostBool);
  EXPECT_TRUE(gc.speedUpTimeRanOut);
  EXPECT_TRUE(shown("No offline speed boost available"));
  EXPECT_FLOAT_EQ(speed(), 1);
}

TEST_F(Boosts, TheAdvertBoostsRunTwoHoursAndRefuseASecondStart) {
  gc.setGameSpeed();
  gc.radBoost();
  gc.radBoostExp();
  // The speed is 2 and not 2.02: radBoost starts the timed doubling, while the permanent point in
  // its text comes with the advert's reward and is not added by this call.
  EXPECT_FLOAT_EQ(speed(), 2);
  EXPECT_TRUE(game.statsController().reAdEXPbool);
  gc.radBoost();
  gc.radBoostExp();
  EXPECT_EQ(popups(),
            (std::vector<std::string>{"\n\nGame speed +100% activated for 2 hours!\nGame base speed +1% (permanent)\n",
                                      "\n\nEXP +100% activated for 2 hours!\nEXP +1% (permanent)\n",
                                      "\n+Game Speed boost is active. Please wait until timer runs out.\n",
                                      "\n+EXP boost is active. Please wait until timer runs out.\n"}));
  EXPECT_FLOAT_EQ(speed(), 2);
  game.advance(1, kStep);
  // The first second is taken at the start and the next one after a second of game time, so 7200
  // has become 7198. The 7199 seconds that follow complete the two hours for both boosts.
  EXPECT_EQ(label(gc.RADBoostTimerText), "01:59:58");
  game.advance(7199, kStep);
  EXPECT_FLOAT_EQ(speed(), 1);
  EXPECT_FALSE(gc.RADBoostBool);
  EXPECT_FALSE(gc.RADBoostBoolExp);
  EXPECT_FALSE(game.statsController().reAdEXPbool);
  EXPECT_TRUE(gc.speedUpTimeRanOutRAD);
}

// The time away is subtracted from what was left: 3000 - 1000 = 2000 resumes, while 5000 away uses
// it up and leaves the stored 3000 as it was. A clock set back adds time: 3000 + 1000 = 4000 still
// fits into 7200 seconds, but 3000 + 5000 = 8000 does not and is refused.
TEST_F(Boosts, AdvertBoostsResumeWithTheTimeAwayTakenOff) {
  struct Case {
    float left;
    double away;
    bool resumes;
    float leftAfter;
    bool refused;
  } cases[] = {
      {3000, 1000, true, 2000, false},
      {3000, 5000, false, 3000, false},
      // The clock went back by less than the room up to two hours.
      {3000, -1000, true, 4000, false},
      {3000, -5000, false, 3000, true},
  };
  for (const Case& c : cases) {
    test::TestGame t{false, true};
    GameController& g2 = t.game->gameController();
    g2.speedUpTimeProgressRAD = c.left;
    g2.speedUpTimeProgressRADExp = c.left;
    g2.timeSpan = TimeSpan::fromSeconds(c.away);
    g2.offlineSpeedAd();
    EXPECT_EQ(g2.RADBoostBool, c.resumes) << c.away;
    EXPECT_EQ(g2.RADBoostBoolExp, c.resumes) << c.away;
    EXPECT_EQ(t.game->statsController().reAdEXPbool, c.resumes) << c.away;
    EXPECT_FLOAT_EQ(t.game->battleController().gameSpeed, c.resumes ? 2 : 1) << c.away;
    // A resumed countdown has taken its first second at once.
    EXPECT_FLOAT_EQ(g2.speedUpTimeProgressRAD, c.resumes ? c.leftAfter - 1 : c.leftAfter) << c.away;
    // A refusal puts two nodes on the main canvas for the two boosts. A boost that merely ran out
    // while the player was away ends without one.
    EXPECT_EQ(t.game->uiController().mainCanvas->childCount(), c.refused ? 2 : 0) << c.away;
  }
}

// Both kinds of boost and the switch are on when character 1 is selected. All must be off
// afterwards, or the next character would play with the boosts of the one left behind.
TEST_F(Boosts, ALoadEndsTheBoostsOfTheCharacterLeft) {
  boosters() = 1;
  gc.autoBoost();
  gc.radBoost();
  gc.selectedChar(1);
  EXPECT_TRUE(gc.speedUpTimeRanOut);
  EXPECT_TRUE(gc.speedUpTimeRanOutRAD);
  EXPECT_FALSE(gc.RADBoostBool);
  EXPECT_FALSE(gc.autoBoostBool);
}

}  // namespace
}  // namespace fw
