// The frame step of the game screen: HUD texts and bars, charges, frames per
// second, the cast bars and the town's conversion driver.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/BattleController.h"
#include "damage/DamageController.h"
#include "economy/SupplyController.h"
#include "platform/screen/Screen.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"
#include "support/TestGame.h"

namespace fw {
namespace {

// Drives a whole game frame by frame and reads back what the frame step wrote into the HUD nodes
// and the town's conversion flags. The fixture holds references into one game, so a test sets
// stats or flags directly, calls step or advance, and then compares texts and fill amounts. The
// order matters: gameStarted has to be set before the step, because until then the fighters' texts
// and bars stay at their start values. The later fixture sets that flag in its constructor, so its
// tests only arrange workers and stock.
constexpr float kFrame = 1.0f / 60;

class Hud : public ::testing::Test {
 protected:
  // Seeds the random source before a test steps its first frame, so the draws repeat from run to
  // run.
  Hud() { g.random->thenSeeded(1); }

  std::string text(const Ref<Node>& n) const { return n->text()->text(); }
  float fill(const Ref<Node>& n) const { return n->image()->fillAmount(); }

  // g comes first because the references below are bound from it in declaration order; hero in
  // turn needs stats.
  test::TestGame g{false, true};
  Game& game = *g.game;
  UIController& ui = game.uiController();
  StatsController& stats = game.statsController();
  BattleController& battle = game.battleController();
  UnitStats& hero = *stats.heroStats;
};

TEST_F(Hud, NothingMovesBeforeTheFirstBattleButTheLoadingBar) {
  // Half-full health would show as "50.0" and start the bar moving if the fighters' part ran, so
  // the zeros below prove that it is skipped.
  hero.cHP = 50;
  hero.mHP = 100;
  ui.gameLoading = true;
  // Higher than the 5 points one step covers, so the result shows the speed and not an arrival at
  // the goal.
  ui.loadingProgress = 10;
  game.step(0.1f);
  EXPECT_EQ(text(ui.cHeroHPText), "0");
  EXPECT_EQ(fill(ui.heroHPBar), 0);
  // 50 points a second: 5 after a tenth of a second.
  EXPECT_FLOAT_EQ(ui.targetProgress, 5);
  if (ui.progressSlider) {
    // The slider runs from 0 to 1, so 5 points of 100 read 0.05.
    EXPECT_FLOAT_EQ(ui.progressSlider->slider()->value(), 0.05f);
  }
}

TEST_F(Hud, AfterATurnTheTextsShowTheFightersAndTheBarsChaseThem) {
  game.gameController().gameStarted = true;
  // What a hero hit and an enemy hit leave behind.
  hero.cHP = 750;
  // The targets are 750 / 1000 = 0.75 for health and 1500 / 3000 = 0.5 for mana.
  hero.mHP = 1000;
  hero.cMP = 1500;
  hero.mMP = 3000;
  hero.cEXP = 17;
  hero.bEXP = 40;
  stats.enemyStats->cHP = 400;
  stats.enemyStats->sbHP = 1000;
  stats.enemyStatsThree->cHP = -50;  // overkill on a second enemy
  stats.enemyStatsThree->sbHP = 1000;
  stats.enemyStats->cMP = 2500;
  stats.enemyStats->sbMP = 5000;
  battle.battleSequenceTimeProgress = 0.25f;

  game.step(kFrame);
  EXPECT_EQ(text(ui.cHeroHPText), "750.0");
  // From a thousand up the number is shortened with a suffix: 1500 becomes 1.5a, while 750 keeps
  // its plain form.
  EXPECT_EQ(text(ui.cHeroMPText), "1.5a");
  EXPECT_EQ(stats.enemyStatsThree->cHP, 0);
  EXPECT_EQ(text(ui.cEHPText), "400.0");
  // The total is taken with the overkill already cut to 0: 400 + 0, not 400 - 50 = 350.
  EXPECT_EQ(ui.eHP, 400);
  EXPECT_EQ(text(ui.cEMPText), "2.5a");
  // The time bar empties as the turn goes on: 1 - 0.25 = 0.75.
  EXPECT_FLOAT_EQ(fill(ui.timeBar), 0.75f);
  // One frame of smoothing, t = 5 / 60, from empty bars.
  EXPECT_FLOAT_EQ(fill(ui.heroHPBar), static_cast<float>(0.75 * (kFrame * 5)));
  // Experience is not smoothed; the bar stands at 17 / 40 = 0.425 after a single frame.
  EXPECT_FLOAT_EQ(fill(ui.expBar), static_cast<float>(17.0 / 40));
  // The hero tab is closed: the percentage is not written.
  EXPECT_EQ(text(ui.cHeroEXPText), "0");

  // Three seconds are 180 frames, and each closes a twelfth of the remaining gap, so what is left
  // is far below the tolerance of 1e-4.
  game.advance(3, kFrame);
  EXPECT_NEAR(fill(ui.heroHPBar), 0.75f, 1e-4);
  EXPECT_NEAR(fill(ui.heroMPBar), 0.5f, 1e-4);
  // Both enemies count in the denominator: 400 / (1000 + 1000) = 0.2.
  EXPECT_NEAR(fill(ui.eHPBar), 0.2f, 1e-4);
  EXPECT_NEAR(fill(ui.eMPBar), 0.5f, 1e-4);

  ui.ShowPanel(5);
  game.step(kFrame);
  EXPECT_EQ(text(ui.cHeroEXPText), "42.5%");
}

TEST_F(Hud, ABarWithoutADenominatorAimsAtZeroAndNeverHoldsNaN) {
  game.gameController().gameStarted = true;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    double num, den;
  };
  for (Case c : {Case{"zero", 10, 0}, Case{"zero over zero", 0, 0}, Case{"not a number", 10, nan},
                 Case{"nan over nan", nan, nan}}) {
    // The bars are refilled to 0.6 for each case, so a fall towards zero can be told from a bar
    // that never moved.
    ui.heroHPBar->image()->setFillAmount(0.6f);
    ui.expBar->image()->setFillAmount(0.6f);
    ui.eMPBar->image()->setFillAmount(0.6f);
    hero.cHP = c.num;
    hero.mHP = c.den;
    hero.cEXP = c.num;
    hero.bEXP = c.den;
    stats.enemyStats->cMP = c.num;  // a raid enemy: no MP at all
    stats.enemyStats->sbMP = c.den;
    game.step(kFrame);
    const float t = kFrame * 5;
    // One frame takes a twelfth off: 0.6 becomes 0.55. A NaN target would fail here, and smoothing
    // could not recover from it, since each later value is built on the last.
    EXPECT_FLOAT_EQ(fill(ui.heroHPBar), 0.6f - 0.6f * t) << c.what;
    EXPECT_FLOAT_EQ(fill(ui.eMPBar), 0.6f - 0.6f * t) << c.what;
    // Without smoothing the experience bar drops to its target of 0 at once.
    EXPECT_EQ(fill(ui.expBar), 0) << c.what;
  }
}

TEST_F(Hud, ChargeCountersShowOnlyWhileTheirChargeRuns) {
  game.gameController().gameStarted = true;
  DamageController& dc = game.damageController();
  dc.frenzychargebool = true;
  dc.frenzycharge = 3;
  dc.powerchargeboolE = true;
  dc.powerchargeE = 7;
  dc.armorcharge = 9;  // its flag is clear
  game.step(kFrame);
  auto count = [](const Ref<Node>& display) { return display->findChild("Count")->text()->text(); };
  EXPECT_EQ(count(dc.charges[0]), "3");
  EXPECT_EQ(count(dc.chargesE[2]), "7");
  // The armour count of 9 stays unseen because the flag, not the count, decides whether the text
  // is written.
  EXPECT_EQ(count(dc.charges[1]), "0");
  dc.frenzychargebool = false;
  dc.frenzycharge = 0;
  game.step(kFrame);
  // A cleared flag stops the writing but does not reset the text, so the last count of 3 remains
  // instead of 0.
  EXPECT_EQ(count(dc.charges[0]), "3");
}

TEST_F(Hud, FramesPerSecondSettleFromTheFirstFrame) {
  game.gameController().gameStarted = true;
  game.step(kFrame);
  // The smoothed frame time starts at 0 and takes in a tenth of the first step, 1/600 of a second,
  // which reads as 600.
  EXPECT_EQ(text(ui.fpsText), "600");
  game.advance(10, kFrame);
  EXPECT_NEAR(ui.deltaTime, kFrame, 1e-7);
  // The smoothed time stops a rounding step short of 1/60 in single
  // precision, and the ceiling of 60.00003 is 61.
  EXPECT_EQ(text(ui.fpsText), "61");
}

TEST_F(Hud, TheHeroCastBarFreezesWhenTheHeroDiesAndTheEnemyBarOnlyOnTheEnemysDeath) {
  ui.castingBar(1);
  ui.EcastingBar(1);
  game.advance(0.5, kFrame);
  battle.heroIsDeadBool = true;
  // The fill routine writes once more, then sees the death and ends.
  game.step(kFrame);
  const float frozen = fill(ui.castBar);
  game.advance(0.3, kFrame);
  EXPECT_EQ(fill(ui.castBar), frozen);
  // The enemy's one-second cast has run for about 0.82 seconds by now, so a fill above 0.7 shows
  // that the hero's death did not stop it.
  EXPECT_GT(fill(ui.castBarEnemy), 0.7f);
  game.advance(1, kFrame);
  EXPECT_GT(fill(ui.castBarEnemy), 0.98f);
  EXPECT_LE(fill(ui.castBarEnemy), 1);
  // A new cast starts from 0.
  ui.EcastingBar(2);
  // No step lies between the call and this check: the bar is reset by the call itself.
  EXPECT_EQ(fill(ui.castBarEnemy), 0);
}

TEST_F(Hud, TheBackKeyOpensTheQuitMenuOnceTheGameRuns) {
  game.screen().backKey();
  game.step(kFrame);
  EXPECT_EQ(ui.quitPanel->canvasGroup()->alpha(), 0);
  game.gameController().gameStarted = true;
  game.screen().backKey();
  game.step(kFrame);
  EXPECT_EQ(ui.quitPanel->canvasGroup()->alpha(), 1);
}

// ---------------------------------------------------------------------------

class Conversions : public Hud {
 protected:
  Conversions() { game.gameController().gameStarted = true; }
  SupplyController& supply = game.supplyController();
  Resources& r = *supply.resources;
};

TEST_F(Conversions, AChainLaterInTheFrameSeesWhatTheEarlierOnesLeft) {
  r.workerScaling = 1;
  supply.autoGenerateKN = supply.autoGoldToHerb = true;
  r.knowledgeWorker = r.healingHerbWorker = 1;
  // Each chain needs 1 worker x 1 scaling = 1 gold. Knowledge runs first and leaves 0.5, which is
  // too little for the herb chain in the same frame.
  r.gold = 1.5;
  game.step(kFrame);
  EXPECT_TRUE(supply.generatingKN);
  EXPECT_FALSE(supply.generatingHerb);
  EXPECT_DOUBLE_EQ(r.gold, 0.5);
}

TEST_F(Conversions, AMarbleChainNeedsWorkersTimesScalingOfEachInput) {
  r.workerScaling = 1.5;
  supply.autoGenerateNM = true;
  r.NMarbleWorker = 3;
  r.NMarbleScaling = 2;
  // The need is 3 workers x 1.5 x 2 = 9 of each input, so 8.9 falls just short and exactly 9 is
  // enough.
  for (double have : {8.9, 9.0}) {
    r.gold = r.normalRock = r.NStone = have;
    game.step(kFrame);
    EXPECT_EQ(supply.generatingNM, have >= 9) << have;
  }
  // The second pass starts with 9 and spends all of it.
  EXPECT_DOUBLE_EQ(r.NStone, 0);
}

TEST_F(Conversions, WithoutWorkersNothingStartsAndWithAutomationOffTheRatesReadZero) {
  r.workerScaling = 1;
  r.gold = 100;
  supply.autoGenerateKN = true;  // no worker
  r.goldPerSec = 12;
  r.knowledgePerSec = 3;
  game.step(kFrame);
  EXPECT_FALSE(supply.generatingKN);
  EXPECT_EQ(r.gold, 100);
  EXPECT_EQ(r.goldPerSec, 0);
  // The knowledge rate keeps its 3 because its automation is switched on, even with no worker; the
  // gold rate is cleared because its own is off.
  EXPECT_EQ(r.knowledgePerSec, 3);
}

}  // namespace
}  // namespace fw
