// Daily tasks on the game screen with a manual clock: the sign-in and the
// day's length, counting, claims, points and rewards, the login's redraw and
// reset, and the game left running across the day's end.
#include <gtest/gtest.h>

#include <string>

#include "economy/SupplyController.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/screen/Screen.h"
#include "progression/DailyController.h"
#include "records/Resources.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"
#include "support/TestGame.h"

namespace fw {
namespace {

constexpr float kFrame = 1.0f / 60;
// Clock offsets are built in ticks from these two. The day the tests measure against is 1380
// minutes, which is 23 hours or 82800 seconds.
constexpr int64_t kMinute = TimeSpan::TicksPerMinute;
constexpr int64_t kSecond = TimeSpan::TicksPerSecond;

// Each test gets a game and clock of its own. The references reach into the live controllers, so a
// test can put state in place directly, drive the panel through taps, and read back both the
// stored values and what the widgets show.
class Daily : public ::testing::Test {
 protected:
  // Must stay the first member: the references and the start time below are initialised from it,
  // and C++ initialises members in declaration order.
  test::TestGame g{false, true};
  Game& game = *g.game;
  DailyController& daily = game.dailyController();
  UIController& ui = game.uiController();
  Resources& res = *game.supplyController().resources;
  UnitStats& hero = *game.statsController().heroStats;
  const DateTime start = g.clock->Now();

  std::string label(int32_t task) const { return firstText(daily.dailies[task])->text(); }
  Color labelColour(int32_t task) const { return firstText(daily.dailies[task])->color; }
  Ref<Node> buttonOf(int32_t task) const { return daily.dailies[task]->findChild("Button"); }
  bool buttonOn(int32_t task) const { return buttonOf(task)->button()->interactable; }
  std::string heading() const { return daily.timeLeft->text()->text(); }
  std::string pointsShown() const { return daily.pointsText->text()->text(); }
  float bar() const { return daily.pointsSlider->slider()->value(); }
  Color marker(int32_t k) const { return daily.pinRewards[k]->image()->color; }
  bool dots() const { return daily.pin->activeSelf() && ui.pinTopBar->activeSelf(); }
  // Not the negation of dots(): with one dot lit and the other out both helpers are false, so a
  // test has to say which full state it expects.
  bool noDots() const { return !daily.pin->activeSelf() && !ui.pinTopBar->activeSelf(); }

  // Offsets count from the fixture's start, not from the current time, so a later call replaces an
  // earlier one instead of adding to it. A negative offset sets the clock back.
  void at(int64_t ticksFromStart) { g.clock->set(start + TimeSpan{ticksFromStart}); }
  // Runs the login's check on the same running game, so whatever the test did before is the state
  // the login finds.
  void login() { daily.checkDaily(); }
  // Presses a control as the player does, with the panel open.
  void press(const Ref<Node>& control) {
    // Opening the panel puts out its own dot, so a test that looks at the dots after a press has
    // to allow for this.
    ui.showDailyPanel();
    // The tap goes through the screen rather than calling the controller, so a button that is not
    // interactable stops it, as it would for the player.
    game.screen().tap(*control);
    game.step(kFrame);
  }
  void signIn() { press(buttonOf(0)); }
  void claim(int32_t task) { press(buttonOf(task)); }
  void takeRewards() { press(ui.dailyPanel->findChild("RewardButton")); }
  void track(int32_t task, int32_t times) {
    // One call is one count. Going step by step matters because the label and the dots depend on
    // the count each step finds.
    for (int32_t i = 0; i < times; ++i) daily.dailyTrack(task);
  }
  // A day at 60 points with rewards 0 and 1 taken.
  void signInAndTakeTheFirstRewards() {
    // The order matters: steps before the sign-in are not counted, and a claim needs its goal
    // reached. The points come to 10 + 20 + 15 + 15 = 60.
    login();
    signIn();
    reachGoals({1, 2, 3});
    for (int32_t task : {1, 2, 3}) claim(task);
    takeRewards();
  }
  // Tasks `from` to 8 as a new day has them: no count, no claim, white,
  // their buttons on.
  void expectFreshTasks(int32_t from) {
    // Pass 0 after a login's reset, when the sign-in is open again too, and 1 after a sign-in,
    // which marks task 0 as done at once.
    for (int32_t task = from; task < 9; ++task) {
      EXPECT_EQ(daily.dailyTracker[task], 0) << task;
      EXPECT_FALSE(daily.dailyTrackerBool[task]) << task;
      EXPECT_EQ(labelColour(task), Color::white) << task;
      EXPECT_TRUE(buttonOn(task)) << task;
    }
  }
  // Reaches each of the tasks' goals.
  void reachGoals(std::initializer_list<int32_t> tasks) {
    // Steps are added to the present count, so a task lands exactly on its goal when it starts
    // from zero. Reaching a goal gives no points; the claim does.
    for (int32_t t : tasks) track(t, daily.dailyTrackerMax[t]);
  }
};

TEST_F(Daily, TheSceneGivesTheGoalsPointsAndSignInLabel) {
  const int32_t goals[] = {1, 20, 5, 5, 100, 25, 5, 3, 1};
  // These add up to 120, more than the slider's maximum of 100, so a full day overshoots the bar.
  const int32_t points[] = {10, 20, 15, 15, 10, 10, 10, 10, 20};
  for (int32_t i = 0; i < 9; ++i) {
    EXPECT_EQ(daily.dailyTrackerMax[i], goals[i]) << i;
    EXPECT_EQ(daily.dailyPoints[i], points[i]) << i;
  }
  EXPECT_EQ(label(0), "Sign in today (10 pts)");
  EXPECT_EQ(daily.pointsSlider->slider()->minValue(), 0);
  EXPECT_EQ(daily.pointsSlider->slider()->maxValue(), 100);
}

TEST_F(Daily, TheSignInOpensADayOnlyADayAfterTheLastOne) {
  struct Case {
    const char* what;
    int64_t after;  // ticks after the previous sign-in
    bool accepted;
  };
  // The cases close in on the limit from both sides: 1380 minutes exactly is accepted and a single
  // tick less is refused, so the comparison includes the limit.
  const Case cases[] = {
      {"exactly 1380 minutes", 1380 * kMinute, true},
      {"a day and a half", 2160 * kMinute, true},
      {"a second under", 1380 * kMinute - kSecond, false},
      {"a tick under", 1380 * kMinute - 1, false},
      {"right after", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh game for each case, because an accepted sign-in leaves points, flags and a new stamp
    // that would spoil the next one.
    test::TestGame t{false, true};
    DailyController& d = t.game->dailyController();
    const DateTime before = t.clock->Now();
    d.signinTimeStampLast = before;
    t.clock->set(before + TimeSpan{c.after});
    // Cleared so that the message looked for below can only come from this sign-in.
    t.log->clear();
    d.signinDaily();
    EXPECT_EQ(d.signedIn, c.accepted);
    EXPECT_EQ(d.newDayTrack, c.accepted);
    EXPECT_EQ(t.log->contains("Not 24 hours!", LogLevel::Info), !c.accepted);
    if (c.accepted) {
      EXPECT_EQ(d.signinTimeStampLast, t.clock->Now());
      EXPECT_EQ(d.points, 10);
      EXPECT_EQ(d.pointsText->text()->text(), "10/100 pts");
      EXPECT_EQ(d.pointsSlider->slider()->value(), 10);
      EXPECT_TRUE(d.dailyTrackerBool[0]);
      EXPECT_EQ(firstText(d.dailies[0])->color, Color::green);
      EXPECT_FALSE(d.dailies[0]->findChild("Button")->button()->interactable);
      EXPECT_EQ(d.timeLeft->text()->text(), "DAILY QUESTS\nReset in: 23:00:00");
    } else {
      // Refused without a word to the player.
      EXPECT_EQ(d.signinTimeStampLast, before);
      EXPECT_EQ(d.points, 0);
      EXPECT_FALSE(d.dailyTrackerBool[0]);
      EXPECT_EQ(d.timeLeft->text()->text(), "DAILY QUESTS");
    }
  }
}

TEST_F(Daily, ANewAccountLogsInToAResetAndSignsInAtOnce) {
  login();
  // After a login that resets, the countdown stands at zero and the sign-in is open; the 23 hours
  // start running at the sign-in.
  EXPECT_EQ(heading(), "DAILY QUESTS\nReset in: 00:00:00");
  EXPECT_EQ(label(1), "Smelt (0/20) Gears/Maps (20 pts)");
  EXPECT_EQ(label(8), "Ascend (0/1) once (20 pts)");
  EXPECT_EQ(pointsShown(), "0/100 pts");
  EXPECT_TRUE(dots());
  signIn();
  EXPECT_TRUE(daily.signedIn);
  EXPECT_EQ(daily.points, 10);
  // Opening the panel to sign in took its dot away; the sign-in leaves it so.
  EXPECT_FALSE(daily.pin->activeSelf());
}

TEST_F(Daily, NothingCountsOrClaimsBeforeTheSignIn) {
  login();
  for (int32_t task = 1; task < 9; ++task) track(task, 30);
  for (int32_t task = 1; task < 9; ++task) {
    EXPECT_EQ(daily.dailyTracker[task], 0) << task;
    // 100 is the highest goal of all the tasks, so the count is high enough for each one and the
    // refusal can only come from the missing sign-in.
    daily.dailyTracker[task] = 100;
    daily.dailyCheck(task);
    EXPECT_FALSE(daily.dailyTrackerBool[task]) << task;
  }
  EXPECT_EQ(daily.points, 0);
}

TEST_F(Daily, TheLabelStopsAtTheGoalAndTheNextStepShowsTheDots) {
  login();
  signIn();
  // The panel's dot went out with the sign-in's press; this clears the one on the top bar, so a
  // dot seen later comes from the counting.
  ui.topbuttonsPanel();
  ASSERT_TRUE(noDots());
  track(1, 19);
  EXPECT_EQ(label(1), "Smelt (19/20) Gears/Maps (20 pts)");
  track(1, 1);
  EXPECT_EQ(label(1), "Smelt (20/20) Gears/Maps (20 pts)");
  // The step from 19 to 20 lights nothing. The next one, taken with the goal already met, does; it
  // also raises the count to 21 while the label stays at 20.
  EXPECT_TRUE(noDots());
  track(1, 1);
  EXPECT_EQ(daily.dailyTracker[1], 21);
  EXPECT_EQ(label(1), "Smelt (20/20) Gears/Maps (20 pts)");
  EXPECT_TRUE(dots());

  // Once claimed, steps beyond the goal no longer call the player.
  claim(1);
  ui.topbuttonsPanel();
  ui.closeDailyPanel();
  ASSERT_TRUE(noDots());
  track(1, 5);
  EXPECT_TRUE(noDots());
  // Task 0 only counts.
  track(0, 3);
  EXPECT_EQ(daily.dailyTracker[0], 3);
  EXPECT_EQ(label(0), "Sign in today (10 pts)");
}

TEST_F(Daily, AClaimNeedsTheGoalAndIsKeptFromRepeatingByItsButton) {
  login();
  signIn();
  track(2, 4);
  // With 4 of 5 done the claim is refused and the button stays on, so the player can try again.
  // The fifth step then makes it worth 15, for 25 points in all.
  claim(2);
  EXPECT_EQ(daily.points, 10);
  EXPECT_TRUE(buttonOn(2));
  track(2, 1);
  claim(2);
  EXPECT_EQ(daily.points, 25);
  EXPECT_EQ(pointsShown(), "25/100 pts");
  EXPECT_EQ(bar(), 25);
  EXPECT_TRUE(daily.dailyTrackerBool[2]);
  EXPECT_EQ(labelColour(2), Color::green);
  EXPECT_FALSE(buttonOn(2));
  claim(2);
  EXPECT_EQ(daily.points, 25);
}

TEST_F(Daily, ARestartTheSameDayShowsTheStoredStateAndTheCountdown) {
  // As a save of this morning restores it.
  daily.signinTimeStampLast = start;
  daily.signedIn = daily.newDayTrack = true;
  daily.dailyTracker[1] = 37;
  daily.dailyTracker[4] = 12;
  // Task 2 is marked as claimed with a count of zero, which shows below that the flag, not the
  // count, decides the colour and the button.
  daily.dailyTrackerBool[0] = daily.dailyTrackerBool[2] = true;
  daily.dailyRewardBool[0] = true;
  daily.points = 45;
  at(5 * 60 * kMinute + 29 * kMinute + 15 * kSecond + kSecond / 2);
  login();
  // 82800 - 19755.5 seconds left: 17 h, 30 min, 44.5 s.
  EXPECT_EQ(heading(), "DAILY QUESTS\nReset in: 17:30:44");
  // The login writes the stored count as it is, here 37 of 20; stopping at the goal is done when a
  // step is counted.
  EXPECT_EQ(label(1), "Smelt (37/20) Gears/Maps (20 pts)");
  EXPECT_EQ(label(4), "Defeat (12/100) World levels (10 pts)");
  EXPECT_EQ(label(2), "Craft (0/5) Gears/Maps (15 pts)");
  for (int32_t task : {0, 2}) {
    EXPECT_EQ(labelColour(task), Color::green) << task;
    EXPECT_FALSE(buttonOn(task)) << task;
  }
  EXPECT_EQ(labelColour(1), Color::white);
  EXPECT_TRUE(buttonOn(1));
  EXPECT_EQ(marker(0), Color::green);
  EXPECT_EQ(marker(1), Color::white);
  EXPECT_EQ(bar(), 45);
  EXPECT_EQ(pointsShown(), "45/100 pts");
  EXPECT_TRUE(daily.newDayTrack);
  EXPECT_TRUE(daily.signedIn);
}

TEST_F(Daily, TheCountdownHeading) {
  struct Case {
    // Seconds since the last sign-in, negative when the clock now stands before it.
    double elapsed;
    const char* shown;
  };
  // The time left is 82800 minus the elapsed seconds with the fraction dropped: 82799.5 leaves
  // half a second and shows zero. 22:58:51 is 82731 seconds, which leaves 69, shown as 00:01:09.
  // The hours do not wrap at 24.
  const Case cases[] = {
      {0, "DAILY QUESTS\nReset in: 23:00:00"},
      {82799.5, "DAILY QUESTS\nReset in: 00:00:00"},
      {82799, "DAILY QUESTS\nReset in: 00:00:01"},
      {3600 * 22 + 60 * 58 + 51, "DAILY QUESTS\nReset in: 00:01:09"},
      // A clock set back: more than 23 hours to go.
      {-7200, "DAILY QUESTS\nReset in: 25:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(DailyController::countdownHeading(c.elapsed), c.shown) << c.elapsed;
}

TEST_F(Daily, RewardsArePaidOnceEachAsThePointsReachThem) {
  login();
  signIn();
  reachGoals({1, 2, 3, 4, 5, 6, 7});
  takeRewards();  // 10 points: nothing yet
  EXPECT_EQ(res.gem, 0);
  for (int32_t task : {1, 2, 3}) claim(task);
  ASSERT_EQ(daily.points, 60);
  takeRewards();
  EXPECT_EQ(res.gem, 25);
  EXPECT_EQ(res.tierTicket, 1);
  EXPECT_EQ(hero.talentPoints, 0);
  EXPECT_TRUE(daily.dailyRewardBool[0] && daily.dailyRewardBool[1]);
  EXPECT_FALSE(daily.dailyRewardBool[2] || daily.dailyRewardBool[3]);
  EXPECT_EQ(marker(0), Color::green);
  EXPECT_EQ(marker(1), Color::green);
  EXPECT_EQ(marker(2), Color::white);
  // The points still suffice, but both rewards are flagged as taken, so a second press pays
  // nothing.
  takeRewards();
  EXPECT_EQ(res.gem, 25);
  EXPECT_EQ(res.tierTicket, 1);

  // Read beforehand so that the check below is on the increase and does not depend on the hero's
  // starting value.
  const int32_t lifetime = hero.talentPointsLifetime;
  for (int32_t task : {4, 5, 6, 7}) claim(task);
  // Four claims of 10 points lift 60 to 100, where the last two rewards together add 75 gems and
  // one talent point. The press is then repeated to show that these are not paid twice either.
  ASSERT_EQ(daily.points, 100);
  takeRewards();
  takeRewards();
  EXPECT_EQ(res.gem, 100);
  EXPECT_EQ(res.tierTicket, 1);
  EXPECT_EQ(hero.talentPoints, 1);
  EXPECT_EQ(hero.talentPointsLifetime, lifetime + 1);
  for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(marker(k), Color::green) << k;
}

TEST_F(Daily, PointsAbove100AreKeptAndShown) {
  login();
  signIn();
  reachGoals({1, 2, 3, 4, 5, 6, 7, 8});
  for (int32_t task = 1; task < 9; ++task) claim(task);
  EXPECT_EQ(daily.points, 120);
  EXPECT_EQ(pointsShown(), "120/100 pts");
  // The bar stops at the slider's maximum while the points and their label go on to 120.
  EXPECT_EQ(bar(), 100);
  // A login the same day shows them as they are.
  at(60 * kMinute);
  login();
  EXPECT_EQ(pointsShown(), "120/100 pts");
  EXPECT_EQ(bar(), 100);
}

TEST_F(Daily, TheNextLoginADayLaterResetsEverything) {
  signInAndTakeTheFirstRewards();
  // Closing the panel and visiting the top buttons clears the dots, so those expected after the
  // login are the reset's work.
  ui.closeDailyPanel();
  ui.topbuttonsPanel();
  at(1380 * kMinute);
  login();
  EXPECT_EQ(heading(), "DAILY QUESTS\nReset in: 00:00:00");
  expectFreshTasks(0);
  EXPECT_EQ(label(1), "Smelt (0/20) Gears/Maps (20 pts)");
  for (int32_t k = 0; k < 4; ++k) {
    EXPECT_FALSE(daily.dailyRewardBool[k]) << k;
    EXPECT_EQ(marker(k), Color::white) << k;
  }
  EXPECT_EQ(daily.points, 0);
  EXPECT_EQ(bar(), 0);
  EXPECT_EQ(pointsShown(), "0/100 pts");
  EXPECT_FALSE(daily.signedIn);
  EXPECT_FALSE(daily.newDayTrack);
  EXPECT_TRUE(dots());
  // The reset also ends the counting: until the next sign-in a step is dropped.
  track(1, 1);
  EXPECT_EQ(daily.dailyTracker[1], 0);
}

TEST_F(Daily, AGameLeftRunningPastTheDayStartsTheNextDayAtTheSignIn) {
  signInAndTakeTheFirstRewards();
  ASSERT_EQ(res.gem, 25);
  track(4, 7);

  // No login in between: counting carries on with yesterday's state.
  at(1400 * kMinute);
  // Counting does not look at the clock: at 1400 minutes, past the day's end, the count still goes
  // from 7 to 8.
  track(4, 1);
  EXPECT_EQ(daily.dailyTracker[4], 8);
  // Yesterday's sign-in left its button off, and only a login turns it on;
  // the operation itself is what is checked here.
  EXPECT_FALSE(buttonOn(0));
  // No login has reset the day, so the sign-in has to clear the old counts, claims and rewards
  // itself before it opens the new one.
  daily.signinDaily();
  ASSERT_TRUE(daily.signedIn);
  EXPECT_EQ(daily.signinTimeStampLast, g.clock->Now());
  expectFreshTasks(1);
  EXPECT_EQ(label(4), "Defeat (0/100) World levels (10 pts)");
  EXPECT_TRUE(daily.dailyTrackerBool[0]);
  EXPECT_FALSE(buttonOn(0));
  EXPECT_EQ(daily.points, 10);
  EXPECT_EQ(heading(), "DAILY QUESTS\nReset in: 23:00:00");
  for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(marker(k), Color::white) << k;

  // The new day's rewards can be taken without a restart.
  reachGoals({1});
  // 10 + 20 = 30 points are enough for reward 0, whose second payment takes the gems from 25 to
  // 50. That needs the reward's flag from the day before to be cleared.
  claim(1);
  takeRewards();
  EXPECT_EQ(res.gem, 50);
}

TEST_F(Daily, ASignInAfterTheLoginResetChangesNothingButTheSignIn) {
  at(3000 * kMinute);
  login();
  // The login's dots are put out first, so a dot after the sign-in would mean that it had repeated
  // the reset.
  ui.showDailyPanel();
  ui.closeDailyPanel();
  ui.topbuttonsPanel();
  ASSERT_TRUE(noDots());
  signIn();
  EXPECT_FALSE(daily.pin->activeSelf());
  EXPECT_FALSE(ui.pinTopBar->activeSelf());
  EXPECT_EQ(daily.points, 10);
  EXPECT_EQ(label(1), "Smelt (0/20) Gears/Maps (20 pts)");
  for (int32_t task = 1; task < 9; ++task) EXPECT_TRUE(buttonOn(task)) << task;
}

TEST_F(Daily, AClockSetBackOnlyDelaysTheNextDay) {
  login();
  signIn();
  track(1, 3);
  at(-120 * kMinute);
  login();
  EXPECT_EQ(heading(), "DAILY QUESTS\nReset in: 25:00:00");
  EXPECT_EQ(daily.dailyTracker[1], 3);
  EXPECT_TRUE(daily.newDayTrack);
  // The stamp now lies two hours ahead of the clock, so the sign-in is refused and neither points
  // nor stamp move.
  daily.signinDaily();
  EXPECT_EQ(daily.points, 10);
  EXPECT_EQ(daily.signinTimeStampLast, start);
  // A day after the stamp, not after the clock went back.
  at(1380 * kMinute - kSecond);
  login();
  EXPECT_EQ(daily.dailyTracker[1], 3);
  at(1380 * kMinute);
  login();
  EXPECT_EQ(daily.dailyTracker[1], 0);
}

TEST_F(Daily, ATaskOutsideTheArraysIsLeftAlone) {
  login();
  signIn();
  // One refusal for each of the four calls below; the calls on the short arrays further down must
  // add none.
  g.refusalsExpected = 4;
  daily.dailyTrack(9);
  daily.dailyTrack(-1);
  daily.dailyCheck(9);
  daily.dailyCheck(-3);
  for (int32_t task = 0; task < 9; ++task) EXPECT_EQ(daily.dailyTracker[task], 0) << task;
  EXPECT_EQ(daily.points, 10);

  // An old save's short arrays: the tasks it lacks are passed over quietly.
  daily.dailyTracker = Array<int32_t>::New(3);
  daily.dailyTrackerBool = Array<bool>::New(3);
  daily.dailyRewardBool = Array<bool>::New(1);
  daily.dailyTrack(5);
  daily.dailyCheck(5);
  daily.dailyTrack(2);
  EXPECT_EQ(daily.dailyTracker[2], 1);
  // Enough points for rewards 0 and 1, but the flag array has a single slot, so reward 0 pays its
  // 25 gems and the ticket of reward 1 is left out.
  daily.points = 80;
  takeRewards();
  EXPECT_EQ(res.gem, 25);
  EXPECT_EQ(res.tierTicket, 0);
  // The first login redraws the same day and the second resets it, so both paths run over arrays
  // shorter than the task list.
  login();
  at(2000 * kMinute);
  login();
  EXPECT_EQ(daily.dailyTracker[2], 0);
}

}  // namespace
}  // namespace fw
