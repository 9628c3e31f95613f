// The migration of old saves, worked by hand: the version ladder's steps at
// their gates, the hero reset, the economy caps and re-pricing, the skill
// prices, the raid timers, the awareness formulas and damaged tables.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/BattleController.h"
#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "maps/PetController.h"
#include "persistence/GoogleController.h"
#include "persistence/LoadGates.h"
#include "persistence/VersionFixups.h"
#include "progression/AscendController.h"
#include "progression/QuestController.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "skills/SkillController.h"
#include "stats/StatsController.h"
#include "support/TalentNodes.h"
#include "support/TestGame.h"

namespace fw {
namespace {

// A new game with a freshly constructed hero at level 40 holding 12 talent points, so that a hero
// reset is easy to see. Tests either run the ladder from a version, which applies the steps whose
// gate lies above it, or apply one step alone so that later steps cannot overwrite its result.
struct Migrated : test::TestGame {
  Migrated() : TestGame(false, true) {
    game->statsController().heroStats = New<UnitStats>();
    hero().LVL = 40;
    hero().talentPoints = 12;
    hero().talentPointsLifetime = 12;
  }
  UnitStats& hero() { return *game->statsController().heroStats; }
  Resources& res() { return *game->supplyController().resources; }
  GameController& gc() { return game->gameController(); }
  void run(float version) { runVersionFixups(*game, version); }
  // The one step of the ladder at `gate`, alone.
  void step(float gate) {
    // The gate is matched by exact float equality, so the caller must pass the same literal the
    // ladder uses. A gate that matches nothing is reported as a failure, which keeps a moved step
    // from turning its test into one that checks nothing.
    for (const VersionFixup& f : versionFixups())
      if (f.below == gate) return f.run(*game);
    ADD_FAILURE() << "no step at " << gate;
  }
};

// The negative gold is bait: an earlier step would clear it to 0, so -5 surviving proves that no
// repair ran on a current save.
TEST(Migration, ACurrentSaveIsLeftAloneAndAGateSkipsOnlyItsOwnStep) {
  Migrated m;
  m.res().ascend = 40;
  m.res().gold = -5;
  m.game->battleController().enemyKilledCount = 9;
  m.run(0.446f);
  EXPECT_EQ(m.res().ascendLifetime, 0);
  EXPECT_EQ(m.res().gold, -5);
  EXPECT_EQ(m.game->battleController().enemyKilledCount, 9);
  // At 0.4458 only the last step runs: the ascension banked, the records kept.
  m.gc().MaxEnemyLevel = 70;
  // Banking adds to the lifetime total without spending the 40. A top level still at 70 and a hero
  // still at level 40 show that the reset steps were skipped.
  m.run(0.4458f);
  EXPECT_EQ(m.res().ascendLifetime, 40);
  EXPECT_EQ(m.res().ascend, 40);
  EXPECT_EQ(m.gc().MaxEnemyLevel, 70);
  EXPECT_EQ(m.hero().LVL, 40);
}

TEST(Migration, AHeroResetKeepsAPointPerTenLevelsAndClearsTheTree) {
  Migrated m;
  // 35 divided by ten gives 3 points, and the next goal is the following multiple of ten, 40. The
  // tower's 9 gives a goal of 10 in the same way. The earlier lifetime total of 600 is discarded,
  // not added to.
  m.gc().MaxEnemyLevel = 35;
  m.gc().MaxTowerLevel = 9;
  m.hero().talentPointsLifetime = 600;
  m.hero().STR = 8;
  m.hero().bHP = 77;
  test::takeTalentNode(*m.game, 302);
  m.game->treeController().activePassives[302] = true;
  // Set in the array without taking the node, so the reset must clear the flags themselves and not
  // merely undo the nodes that were taken.
  m.game->treeController().activePassives[499] = true;
  m.game->treeController().talentPointsText = Node::create("points");
  m.game->treeController().talentPointsText->addText();
  m.step(0.443f);
  const UnitStats& h = m.hero();
  EXPECT_EQ(h.talentPoints, 3);
  EXPECT_EQ(h.talentPointsLifetime, 3);
  EXPECT_EQ(h.talentGoals, 40);
  EXPECT_EQ(h.talentGoalsTower, 10);
  EXPECT_EQ(h.LVL, 1);
  EXPECT_EQ(h.bEXP, 5);
  EXPECT_EQ(h.STR, 0);
  // Base health survives the reset although strength and level do not.
  EXPECT_EQ(h.bHP, 77);
  EXPECT_FALSE(m.game->treeController().activePassives[302]);
  EXPECT_FALSE(m.game->treeController().activePassives[499]);
  EXPECT_FALSE(m.game->treeController().nodeTaken(302));
}

// A top level of 300 alone would be worth 30 points. It is itself cleared along the way, so a
// later reset counts from 0, which gives no points and a next goal of 10.
TEST(Migration, AnOldCloudSaveIsResetFourTimesAndEndsWithoutTalentPoints) {
  Migrated m;
  m.game->googleController().cloudloading = true;
  m.gc().MaxEnemyLevel = 300;
  m.hero().talentPointsLifetime = 600;
  m.run(0.4419f);
  EXPECT_EQ(m.hero().talentPoints, 0);
  EXPECT_EQ(m.hero().talentGoals, 10);
  EXPECT_EQ(m.hero().talentGoalsTower, 10);
  EXPECT_EQ(m.gc().MaxEnemyLevel, 0);
  // The same save loaded locally skips the cloud-only step, which the
  // talent points after the first reset show.
  Migrated local;
  local.gc().MaxEnemyLevel = 300;
  local.hero().talentPointsLifetime = 600;
  local.run(0.4429f);
  EXPECT_EQ(local.hero().talentPoints, 0);
}

// The next goal must fit in 32 bits. From 2147483640 it would be 2147483650, past the maximum of
// 2147483647, so the migration throws instead of wrapping round.
TEST(Migration, ADamagedTopLevelFailsTheLoadInsteadOfHanging) {
  for (int32_t level : {std::numeric_limits<int32_t>::max(), 2147483640}) {
    SCOPED_TRACE(level);
    Migrated m;
    m.gc().MaxEnemyLevel = level;
    m.hero().talentPointsLifetime = 600;
    EXPECT_THROW(m.run(0.4429f), SaveLoadError);
  }
  Migrated m;
  // The highest level that still works: its next goal is 2147483640, and dividing by ten gives
  // 214748363 points.
  m.gc().MaxEnemyLevel = 2147483639;
  m.hero().talentPointsLifetime = 600;
  m.step(0.443f);
  EXPECT_EQ(m.hero().talentGoals, 2147483640);
  EXPECT_EQ(m.hero().talentPoints, 214748363);
}

TEST(Migration, TheRepairsBetween0443And044352) {
  Migrated m;
  m.game->questController().questTrackerPer = Array<int32_t>::Of({5, -3, 0});
  m.res().gold = -1;
  m.res().coin = -2;
  m.hero().cEXP = -3;
  // Starts below all the repairs, so negative gold, coin and experience are cleared and the old
  // three-entry quest table ends up replaced by one of 14.
  m.run(0.4429f);
  EXPECT_EQ(m.res().gold, 0);
  EXPECT_EQ(m.res().coin, 0);
  EXPECT_EQ(m.hero().cEXP, 0);
  // 0.44352 replaced the per-kill quests after the count repair.
  EXPECT_EQ(m.game->questController().questTrackerPer.Length(), 14);

  // The counterpart: starting exactly at 0.44352 leaves both the short tables and the -3 as they
  // were, since a step runs only for versions strictly below its gate.
  Migrated r;
  r.game->questController().questTrackerPer = Array<int32_t>::Of({5, -3, 0});
  r.game->questController().questGoalPer = Array<int32_t>::Of({1, 2, 3});
  r.run(0.44352f);  // a version equal to the gate skips its step
  EXPECT_EQ(r.game->questController().questTrackerPer[1], -3);
  EXPECT_EQ(r.game->questController().questGoalPer.Length(), 3);
}

// Holdings over their limit are cut and priced for the new count: 45 workers become 29, 31 gold
// becomes 30 and 30 herbs become 29. NStone stays at 37, but its counter is brought level and its
// price recomputed. NMarble at 31 keeps both its count and its price of 17.
TEST(Migration, TheEconomyIsCappedAndRePriced) {
  Migrated m;
  Resources& r = m.res();
  r.workerOwned = 45;
  r.goldWorker = 3;
  r.HMarbleWorker = 2;
  m.game->supplyController().workerupgrade[1] = true;
  m.game->supplyController().workerupgrade[3] = true;
  r.goldOwned = 31;
  r.healingHerbOwned = 30;
  r.healingHerbBaseCost = 2;
  r.NStoneOwned = 37;
  r.NStoneCounter = 5;
  r.NStoneBaseCost = 3;
  r.NMarbleOwned = 31;
  r.NMarbleCost = 17;
  StatsController& stats = m.game->statsController();
  stats.statCount = Array<int32_t>::New(32);
  stats.statCount[0] = 150;
  stats.statCount[1] = 101;
  stats.statCost = Array<double>::New(32);
  m.step(0.443522f);
  EXPECT_EQ(r.workerOwned, 29);
  EXPECT_EQ(r.worker, 29);
  EXPECT_EQ(r.workerCost, 2147483648.0);
  // Cutting the workers also takes them off their jobs, so all 29 are free again and none is
  // counted twice.
  EXPECT_EQ(r.goldWorker, 0);
  EXPECT_EQ(r.HMarbleWorker, 0);
  EXPECT_EQ(r.workerScaling, 3);
  EXPECT_EQ(r.goldOwned, 30);
  EXPECT_EQ(r.goldCounter, 30);
  EXPECT_EQ(r.goldCost, 2275856171.7064424);
  EXPECT_EQ(r.healingHerbOwned, 29);
  // The factor is about 1.8 to the 29th power, scaled by the base cost of 2. NStone follows the
  // same pattern with 1.5 to the 37th and a base of 3.
  EXPECT_EQ(r.healingHerbCost, 2 * 25287291.466622703);
  EXPECT_EQ(r.NStoneOwned, 37);
  EXPECT_EQ(r.NStoneCounter, 37);
  EXPECT_EQ(r.NStoneCost, 3 * 3276246.6136118555);
  EXPECT_EQ(r.NMarbleOwned, 31);
  EXPECT_EQ(r.NMarbleCost, 17);
  EXPECT_EQ(stats.statCount[0], 100);
  EXPECT_EQ(stats.statCount[1], 101);
  // The price is 1.12 to the power of the count, plus the count, plus 1. The long literal is 1.12f
  // widened to double; writing plain 1.12 would give a different last digit and break the exact
  // comparison. Note that 150 is cut to 100 while 101 is left alone.
  EXPECT_EQ(stats.statCost[0], std::pow(1.1200000047683716, 100.0) + 101);
  EXPECT_EQ(stats.statCost[2], 2);  // 1.12^0 + 0 + 1
}

TEST(Migration, ShortTrainingTablesAreLengthenedBeforeTheLadderReadsThem) {
  Migrated m;
  StatsController& stats = m.game->statsController();
  // Two counts and one price, where the ladder works on 32 of each. Lengthening keeps what was
  // there: the 4 survives, and the 150 is still present to be capped at 100.
  stats.statCount = Array<int32_t>::Of({4, 150});
  stats.statCost = Array<double>::Of({9});
  m.run(0.4435f);
  ASSERT_EQ(stats.statCount.Length(), 32);
  ASSERT_EQ(stats.statCost.Length(), 32);
  EXPECT_EQ(stats.statCount[0], 4);
  EXPECT_EQ(stats.statCount[1], 100);
  // 0.444 then set every price to 1.
  for (double c : stats.statCost) EXPECT_EQ(c, 1);
  // A save whose workers stay: 29 keeps its price.
  EXPECT_EQ(m.res().workerScaling, 1);
}

// The price is 2 to the power of all skills bought, and it is the same for each skill. Five
// bought, all of skill 3, give 32 at both ends of the table; none bought gives 1.
TEST(Migration, SkillPricesFollowTheSkillsBought) {
  for (int32_t bought : {0, 5}) {
    SCOPED_TRACE(bought);
    Migrated m;
    SkillController& sc = m.game->skillController();
    for (int32_t& n : sc.skillpurchasedCount) n = 0;
    sc.skillpurchasedCount[3] = bought;
    m.step(0.4441f);
    EXPECT_EQ(sc.skillcost[0], bought == 0 ? 1 : 32);
    EXPECT_EQ(sc.skillcost[49], bought == 0 ? 1 : 32);
  }
}

TEST(Migration, TitanRingTiersComeFromTheirBonuses) {
  Migrated m;
  EquipController& equip = m.game->equipController();
  for (int32_t i = 2; i <= 5; ++i) equip.equipRing[i] = New<EquipItem>();
  // This ring's tier is its bonus cut to a whole number, so 7.9 gives 7. The other three are
  // multiplied by ten first: 0.5 gives 5 and 1.26 gives 12.
  equip.equipRing[2]->battleup = 7.9f;
  equip.equipRing[3]->moreBoss = 2.35f;
  equip.equipRing[4]->armorcharge = 0.5f;
  equip.equipRing[5]->powercharge = 1.26f;
  // As the loader leaves them: the stored records on the ring objects.
  m.gc().gameVersionStored = 0.444f;
  equip.updateObjScript();
  m.step(0.4441f);
  EXPECT_EQ(equip.equipRing[2]->tier, 7);
  EXPECT_EQ(equip.equipRing[3]->tier, static_cast<int32_t>(2.35f * 10.0f));
  EXPECT_EQ(equip.equipRing[4]->tier, 5);
  EXPECT_EQ(equip.equipRing[5]->tier, static_cast<int32_t>(1.26f * 10.0f));
}

TEST(Migration, TheRaidTimersRestartFromACopyOfTheirBase) {
  Migrated m;
  PetController& pets = m.game->petController();
  pets.raidTimesBase[4] = 3600;
  pets.raidTimes[4] = 12;
  m.run(0.4441f);
  EXPECT_EQ(pets.raidTimes[4], 3600);
  // Runs the timer down after the migration. If the step had shared the base array instead of
  // copying it, the base would drop to 3500 as well and later restarts would be too short.
  pets.raidTimes[4] -= 100;
  EXPECT_EQ(pets.raidTimesBase[4], 3600);
}

TEST(Migration, AwarenessByTheSecondFormulaIsGuarded) {
  Migrated m;
  Rebirth& b = *m.game->ascendController().rebirth;
  b.worldLevel = 20;
  b.towerLevel = 10;
  b.deathTotal = 3;
  m.step(0.4452f);
  // Worked through: 1.02^20 is about 1.486 and 1.025^10 about 1.280, so the sum is 4.766. Three
  // deaths plus one give 4, whose fourth root is 1.414, and the result is about 3.37.
  const double want = (std::pow(1.02, 20.0) + std::pow(1.025, 10.0) + 1 + 1) / std::pow(4.0, 0.25);
  EXPECT_DOUBLE_EQ(b.awarenesspre, want);

  Migrated o;
  Rebirth& big = *o.game->ascendController().rebirth;
  // 1.02 raised to a billion overflows to infinity, and the step stores 0 instead. The same step
  // clears both kill counts and a NaN health pool.
  big.worldLevel = 1e9f;
  o.game->battleController().enemyKilledCount = 5;
  o.game->battleController().towerKilledCount = 6;
  o.res().hpPool = std::numeric_limits<double>::quiet_NaN();
  o.step(0.4452f);
  EXPECT_EQ(big.awarenesspre, 0);
  EXPECT_EQ(o.game->battleController().enemyKilledCount, 0);
  EXPECT_EQ(o.game->battleController().towerKilledCount, 0);
  EXPECT_EQ(o.res().hpPool, 0);
}

TEST(Migration, AnAscendedSaveRevealsTheMaps) {
  Migrated m;
  m.gc().ascendCount = 1;
  UIController& ui = m.game->uiController();
  // Shorter than the index the step sets, so the table has to be lengthened before the fifth map
  // can be revealed. The length is asserted first because reading entry 4 of a short table would
  // be out of range.
  ui.newAccountMapBool = Array<bool>::New(3);
  m.run(0.4433f);
  ASSERT_GE(ui.newAccountMapBool.Length(), 5);
  EXPECT_TRUE(ui.newAccountMapBool[4]);
}

}  // namespace
}  // namespace fw
