// The outcome check: each mode's win and death, scored once per battle, and
// the end started once.
#include <cmath>
#include <functional>
#include <limits>

#include "battle/BattleTestKit.h"
#include "duels/PVPController.h"
#include "economy/SupplyController.h"
#include "maps/PetController.h"

namespace fw {
namespace {

using test::BattleFixture;

// Puts a battle into a decided state by hand, calls IsAnyoneDead() directly and reads back levels,
// statistics, log lines and started routines, so no attack has to be played out. Single-sided
// outcomes are tables of cases: runCases() builds a fresh fixture for each, lets win() or die()
// and the case's own settings prepare it, then runs the check. The separate tests cover what a
// table can't: both sides dead in one call, repeated calls, and the last stand, where game time
// must be advanced between checks.
class Outcome : public BattleFixture {};

// Captureless lambdas and plain functions both fit the two callbacks, which is how
// expectWorldDeathAt40 can stand directly in a table. Both take the fixture by reference, since
// the state that arrange sets must be the state that check reads.
struct Case {
  const char* what;
  std::function<void(Outcome&)> arrange;
  std::function<void(Outcome&)> check;
};

// Runs each case in a game of its own.
template <size_t N>
void runCases(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    // A gtest fixture is abstract until TestBody() is defined, so the empty body lets the loop
    // create one itself. Only the constructor and destructor run for it: GoogleTest calls SetUp()
    // and TearDown() just on the objects it makes, so case setup must not rely on those two.
    struct One : Outcome {
      void TestBody() override {}
    } t;
    // All cases fail at the same lines of this loop or in similar lambdas; the trace adds the
    // case's name to the failure message.
    SCOPED_TRACE(c.what);
    c.arrange(t);
    t.battle.IsAnyoneDead();
    c.check(t);
    // Whatever was scored, the battle's end started exactly once.
    EXPECT_EQ(t.routines.count("EndBattle"), 1);
    EXPECT_TRUE(t.battle.battleSequenceEnded);
    EXPECT_TRUE(t.battle.nextBattle);
  }
}

// Marks the enemy side dead without choosing a mode. A case that sets no mode flag is scored as a
// normal-world win.
void win(Outcome& t) {
  t.battle.enemyIsDeadBool = true;
  t.g.random->thenSeeded(1);
}

TEST_F(Outcome, EachModesWin) {
  const Case cases[] = {
      {"normal world",
       [](Outcome& t) {
         win(t);
         // Five boss kills in world 0 lift the level cap above 41. The next case leaves them out
         // and is held at 10.
         t.world(0).currentBossKill = 5;
         t.battle.enemyKilledCount = 41;
         t.stats.rarityType = RarityType::Magic;
       },
       [](Outcome& t) {
         EXPECT_EQ(t.battle.enemyKilledCount, 42);
         // The win line names the level after the increase, 42 and not 41. The raid and titan
         // lines below do the same, whereas death lines name the level held before the loss.
         EXPECT_TRUE(t.logged("Level 42 Magic enemy has died!"));
         EXPECT_EQ(t.g.game->ascendController().rebirth->killsTotal, 1);
       }},
      {"normal world at the cap",
       [](Outcome& t) {
         win(t);
         t.battle.enemyKilledCount = 10;
       },
       [](Outcome& t) {
         EXPECT_EQ(t.battle.enemyKilledCount, 10);
         EXPECT_TRUE(t.shownText("Max World level reached!"));
       }},
      {"normal world above the cap",
       [](Outcome& t) {
         win(t);
         // A level already past the cap is pulled down to it, 15 to 10, and not merely kept from
         // rising.
         t.battle.enemyKilledCount = 15;
       },
       [](Outcome& t) { EXPECT_EQ(t.battle.enemyKilledCount, 10); }},
      {"the reaper beaten",
       [](Outcome& t) {
         win(t);
         t.world(0).currentBossKill = 5;
         t.battle.enemyKilledCount = 40;
         // Beating the reaper clears the flag and still counts as an ordinary kill, 40 to 41.
         t.battle.reaper = true;
       },
       [](Outcome& t) {
         EXPECT_FALSE(t.battle.reaper);
         EXPECT_EQ(t.battle.enemyKilledCount, 41);
       }},
      {"tower, cap from the boss slot's world",
       [](Outcome& t) {
         win(t);
         t.battle.legendaryTower = t.battle.legendaryTowerSet = true;
         // Pointing the boss slot at world 2 separates the two possible sources of the cap. With
         // no boss kills set, as in the next case, the cap is 5, and a level of 9 could not rise
         // to 10.
         t.g.game->worldController().currentBoss = 2;
         t.world(2).currentBossKill = 1;  // cap 10
         t.battle.towerKilledCount = 9;
       },
       [](Outcome& t) { EXPECT_EQ(t.battle.towerKilledCount, 10); }},
      {"tower at the cap",
       [](Outcome& t) {
         win(t);
         t.battle.legendaryTower = true;
         t.battle.towerKilledCount = 5;
       },
       [](Outcome& t) {
         EXPECT_EQ(t.battle.towerKilledCount, 5);
         EXPECT_TRUE(t.shownText("Max Tower level reached!"));
       }},
      {"raid",
       [](Outcome& t) {
         win(t);
         t.battle.raid = true;
         t.battle.raidSlot = 2;
         t.battle.raidLevel[2] = 4;
       },
       [](Outcome& t) {
         EXPECT_EQ(t.battle.raidLevel[2], 5);
         EXPECT_TRUE(t.g.game->petController().raidComplete[2]);
         EXPECT_EQ(t.g.game->ascendController().rebirth->raidKills, 1);
         EXPECT_TRUE(t.logged("Level 5 Raid enemy has died!"));
         EXPECT_TRUE(t.logged("(1) Pet piece has dropped!"));
       }},
      {"titan",
       [](Outcome& t) {
         win(t);
         t.battle.titan = true;
         t.battle.titanSlot = 1;
       },
       [](Outcome& t) {
         EXPECT_EQ(t.battle.titanLevel[1], 1);
         EXPECT_TRUE(t.logged("Level 1 Titan enemy has died!"));
       }},
      {"boss: 2 + 25 / 10 + 1 ascend points",
       [](Outcome& t) {
         win(t);
         t.battle.boss = t.battle.bossSet = true;
         t.g.game->worldController().currentBoss = 2;
         // The win raises this to 25 before the points are worked out. The division is on
         // integers: 25 / 10 = 2, so 2 + 2 + 1 = 5, added to both the spendable and the lifetime
         // amount.
         t.world(2).currentBossKill = 24;
       },
       [](Outcome& t) {
         EXPECT_EQ(t.world(2).currentBossKill, 25);
         EXPECT_EQ(t.world(2).totalBossKill, 1);
         EXPECT_EQ(t.g.game->supplyController().resources->ascend, 5);
         EXPECT_EQ(t.g.game->supplyController().resources->ascendLifetime, 5);
       }},
      {"dungeon: the 100th kill at the maximum level",
       [](Outcome& t) {
         win(t);
         t.battle.dungeon = true;
         // With level and maximum equal, the 100th kill raises both from 0 to 1 and the kill count
         // starts again at 0.
         t.battle.dungeonLevelCount[0] = 99;
       },
       [](Outcome& t) {
         EXPECT_EQ(t.battle.dungeonLevel[0], 1);
         EXPECT_EQ(t.battle.dungeonLevelMax[0], 1);
         EXPECT_EQ(t.battle.dungeonLevelCount[0], 0);
         EXPECT_TRUE(t.logged("Zone 1 Dungeon enemy has died!"));
       }},
      {"dungeon below its maximum",
       [](Outcome& t) {
         win(t);
         t.battle.dungeon = true;
         t.battle.dungeonLevelMax[0] = 3;
         // The same 100th kill, but the maximum is already 3: the count still wraps to 0 while the
         // chosen level stays at 0.
         t.battle.dungeonLevelCount[0] = 99;
       },
       [](Outcome& t) {
         EXPECT_EQ(t.battle.dungeonLevel[0], 0);
         EXPECT_EQ(t.battle.dungeonLevelCount[0], 0);
       }},
      {"PVP",
       [](Outcome& t) {
         win(t);
         t.battle.pvp = t.battle.pvpSet = true;
         PvpStats& own = *t.stats.pvpStatsSave;
         own.pvpBattleCount = 4, own.pvpWin = 2, own.pvpLoss = 2;
         PVPController& duels = t.g.game->pvpController();
         // A win hides the card at currentSlot, so the array and its nodes must exist before the
         // check runs.
         duels.pvpSlots = Array<Ref<Node>>::New(3);
         for (Ref<Node>& card : duels.pvpSlots) card = Node::create("card");
         duels.currentSlot = 1;
       },
       [](Outcome& t) {
         const PvpStats& own = *t.stats.pvpStatsSave;
         EXPECT_EQ(own.pvpWin, 3);
         EXPECT_EQ(own.pvpBattleCount, 5);
         // The score is computed from the counts after this win: 5 battles, 3 wins and 2 losses
         // give 60.
         EXPECT_EQ(own.pvpScore, (5 + 3 - 2) * 10);
         EXPECT_FALSE(t.g.game->pvpController().pvpSlots[1]->activeSelf());
         EXPECT_FALSE(t.battle.pvpSet);
         EXPECT_FALSE(t.battle.pvp);  // the end applied the withdrawn request
       }},
  };
  runCases(cases);
}

// Only the hit points are set; heroIsDeadBool is left for the outcome check to raise, and the
// tests read it as a result.
void die(Outcome& t) {
  t.hero.cHP = 0;
  t.g.random->thenSeeded(1);
}

// A first counted death at world level 40 (and map level 9): both halved,
// the line, the death statistics, and the death loot at level 40.
void expectWorldDeathAt40(Outcome& t) {
  // The loss is an integer half plus one: 40 / 2 + 1 = 21, and for the map level 9 / 2 + 1 = 5.
  // Lines and loot still use the 40 from before the loss.
  EXPECT_EQ(t.battle.enemyKilledCount, 21);
  EXPECT_EQ(t.battle.mapLevel, 5);
  EXPECT_FALSE(t.battle.reaper);
  EXPECT_TRUE(t.logged("You have died at world level 40!"));
  EXPECT_TRUE(t.logged("(40) Souls dropped after your death!"));
  GameController& gc = t.g.game->gameController();
  EXPECT_EQ(gc.currentPlayerDeath, 1);
  EXPECT_EQ(gc.MaxPlayerDeath, 1);
  // The average divides by the count as it was before this death: 40 / 1 = 40, and only then does
  // the count become 2. Dividing by the new count would give 20.
  EXPECT_EQ(gc.countDeath, 2);
  EXPECT_EQ(gc.totalDeathLvl, 40);
  EXPECT_EQ(gc.avgDeathLvl, 40);
  EXPECT_TRUE(t.battle.heroIsDeadBool);
}

TEST_F(Outcome, EachModesDeath) {
  const Case cases[] = {
      {"first death in the normal world: no cost, the reaper comes",
       [](Outcome& t) {
         die(t);
         t.battle.enemyKilledCount = 40;
       },
       [](Outcome& t) {
         EXPECT_TRUE(t.battle.reaper);
         EXPECT_EQ(t.battle.enemyKilledCount, 40);
         // The free first death stays out of the death statistics too.
         EXPECT_EQ(t.g.game->gameController().currentPlayerDeath, 0);
         EXPECT_TRUE(t.logLines().size() >= 1);
         EXPECT_FALSE(t.logged("You have died at world level 40!"));
       }},
      {"dying to the reaper at 40",
       [](Outcome& t) {
         die(t);
         t.battle.enemyKilledCount = 40;
         t.battle.mapLevel = 9;
         t.battle.reaper = true;
       },
       expectWorldDeathAt40},
      {"tower at 30 falls to 28",
       [](Outcome& t) {
         die(t);
         t.battle.legendaryTower = true;
         // With the reaper already present, this death costs levels: two in the tower, and the
         // next case shows that the result stops at 0.
         t.battle.reaper = true;
         t.battle.towerKilledCount = 30;
       },
       [](Outcome& t) {
         EXPECT_EQ(t.battle.towerKilledCount, 28);
         EXPECT_TRUE(t.logged("You have died at tower level 30!"));
       }},
      {"tower at 1 falls to 0",
       [](Outcome& t) {
         die(t);
         t.battle.legendaryTower = true;
         t.battle.reaper = true;
         t.battle.towerKilledCount = 1;
       },
       [](Outcome& t) { EXPECT_EQ(t.battle.towerKilledCount, 0); }},
      {"a raid costs the world level as a normal-world death, without the reaper",
       [](Outcome& t) {
         die(t);
         t.battle.raid = t.battle.raidSet = true;
         t.battle.raidLevel[0] = 6;
         t.battle.enemyKilledCount = 40;
         t.battle.mapLevel = 9;
       },
       [](Outcome& t) {
         expectWorldDeathAt40(t);
         // The price of a lost raid is paid in world and map level; the raid's own level is kept.
         EXPECT_EQ(t.battle.raidLevel[0], 6);
       }},
      {"dungeon: the level's kills are lost",
       [](Outcome& t) {
         die(t);
         t.battle.dungeon = true;
         t.battle.dungeonLevel[0] = 2;
         t.battle.dungeonLevelCount[0] = 50;
       },
       [](Outcome& t) {
         EXPECT_EQ(t.battle.dungeonLevel[0], 2);
         EXPECT_EQ(t.battle.dungeonLevelCount[0], 0);
         EXPECT_TRUE(t.logged("You have died at dungeon level 2!"));
       }},
      {"PVP loss",
       [](Outcome& t) {
         die(t);
         t.battle.pvp = t.battle.pvpSet = true;
         t.stats.pvpStatsSave->pvpWin = 3;
       },
       [](Outcome& t) {
         const PvpStats& own = *t.stats.pvpStatsSave;
         EXPECT_EQ(own.pvpLoss, 1);
         EXPECT_EQ(own.pvpBattleCount, 1);
         // One battle, three wins and one loss, counted after this death: (1 + 3 - 1) * 10 = 30.
         EXPECT_EQ(own.pvpScore, (1 + 3 - 1) * 10);
         EXPECT_FALSE(t.battle.pvpSet);
       }},
      {"boss",
       [](Outcome& t) {
         die(t);
         t.battle.boss = t.battle.bossSet = true;
       },
       [](Outcome& t) {
         EXPECT_FALSE(t.battle.bossSet);
         EXPECT_TRUE(t.logged("You have died to the boss!"));
       }},
      {"a skip's death gets neither last stand nor reaper",
       [](Outcome& t) {
         die(t);
         t.take(327);
         // Node 327 gives the last stand, which would otherwise hold this hero at 1 HP, and
         // without the skip a first death would be free. The skip bypasses both, so the level
         // drops at once, 40 / 2 + 1 = 21, and the flag is used up.
         t.battle.skipped = true;
         t.battle.enemyKilledCount = 40;
       },
       [](Outcome& t) {
         EXPECT_FALSE(t.battle.skipped);
         EXPECT_FALSE(t.battle.cannotdie);
         EXPECT_FALSE(t.battle.reaper);
         EXPECT_EQ(t.battle.enemyKilledCount, 21);
       }},
      {"a NaN hero counts as dead",
       [](Outcome& t) {
         die(t);
         // Every ordered comparison with NaN is false, so a plain test for HP at or below 0 would
         // leave this hero alive and the battle undecided. The check also expects the value to be
         // replaced by 0.
         t.hero.cHP = std::numeric_limits<double>::quiet_NaN();
         t.battle.reaper = true;
         t.battle.enemyKilledCount = 7;
       },
       [](Outcome& t) {
         EXPECT_EQ(t.hero.cHP, 0);
         EXPECT_EQ(t.battle.enemyKilledCount, 4);
       }},
      {"a stored death count of 0 divides nothing",
       [](Outcome& t) {
         die(t);
         t.battle.reaper = true;
         t.g.game->gameController().countDeath = 0;
         t.battle.enemyKilledCount = 7;
       },
       [](Outcome& t) {
         GameController& gc = t.g.game->gameController();
         // Dividing by the old count would mean 7 / 0. The expected average is therefore no
         // quotient, yet the death is still counted, 0 to 1.
         EXPECT_EQ(gc.avgDeathLvl, 10);
         EXPECT_EQ(gc.countDeath, 1);
       }},
  };
  runCases(cases);
}

TEST_F(Outcome, AWinAndADeathInOneTurnEndTheBattleOnce) {
  g.random->thenSeeded(1);
  // The player left the dungeon during the battle; the request applies at
  // the end, and the death of this turn is still a dungeon death.
  battle.dungeon = true;
  // The running battle's mode is in dungeon, the player's request in dungeonSet. Scoring must
  // follow the first, or this death would be charged to the world level.
  battle.dungeonSet = false;
  battle.dungeonLevelCount[0] = 10;
  battle.enemyKilledCount = 40;
  battle.enemyIsDeadBool = true;
  hero.cHP = 0;
  battle.IsAnyoneDead();
  EXPECT_EQ(g.game->ascendController().rebirth->dungeonKills, 1);
  // The win is scored first and the death after it, so the kill is booked in the statistics but
  // the level's progress is lost all the same.
  EXPECT_EQ(battle.dungeonLevelCount[0], 0);
  EXPECT_TRUE(logged("You have died at dungeon level 0!"));
  EXPECT_EQ(battle.enemyKilledCount, 40);
  EXPECT_TRUE(battle.heroIsDeadBool);
  EXPECT_FALSE(battle.dungeon);
  EXPECT_EQ(routines.count("EndBattle"), 1);
  // Later checks and ends of the decided battle start nothing.
  battle.IsAnyoneDead();
  battle.startEndBattle();
  EXPECT_EQ(routines.count("EndBattle"), 1);
  // Its end runs through once: one booked battle.
  g.game->advance(1.4, 1.0f / 60);
  // The counter reads 2 after a single booked battle; a second run of the end would push it
  // further.
  EXPECT_EQ(g.game->gameController().countBattleTime, 2);
}

TEST_F(Outcome, AWonReaperFightThenADeathBringsTheReaperAgain) {
  g.random->thenSeeded(1);
  world(0).currentBossKill = 5;
  battle.enemyKilledCount = 30;
  // Order matters here: the win clears this flag and raises the level to 31, so the death that
  // follows finds no reaper and is a free first one. Scored with the flag still set, it would cut
  // the level to 31 / 2 + 1 = 16.
  battle.reaper = true;
  battle.enemyIsDeadBool = true;
  hero.cHP = 0;
  battle.IsAnyoneDead();
  EXPECT_EQ(battle.enemyKilledCount, 31);
  EXPECT_TRUE(battle.reaper);
  EXPECT_EQ(g.game->gameController().currentPlayerDeath, 0);
  EXPECT_EQ(routines.count("EndBattle"), 1);
}

TEST_F(Outcome, TheLastStandHoldsTheHeroOnce) {
  g.random->thenSeeded(1);
  take(327);
  // HP below 0 is lifted to exactly 1, not raised by some amount.
  hero.cHP = -5;
  battle.enemyKilledCount = 12;
  battle.reaper = true;
  battle.IsAnyoneDead();
  EXPECT_EQ(hero.cHP, 1);
  EXPECT_TRUE(battle.cannotdie);
  EXPECT_TRUE(shownText("LAST STAND!"));
  EXPECT_EQ(routines.count("lastStand"), 1);
  EXPECT_EQ(routines.count("EndBattle"), 0);
  // While it runs nothing is scored.
  hero.cHP = 0;
  battle.IsAnyoneDead();
  EXPECT_FALSE(battle.battleSequenceEnded);
  // Nine ticks of one battle second, 9 down to 1; then the hero dies.
  g.game->advance(1.05, 1.0f / 60);
  EXPECT_TRUE(shownText("9"));
  // The two advances add up to 8.9 seconds, just short of the ninth tick; the 0.2 that follows
  // crosses it at 9.1, and the held-back death is scored then.
  g.game->advance(7.85, 1.0f / 60);
  EXPECT_TRUE(battle.cannotdie);
  g.game->advance(0.2, 1.0f / 60);
  EXPECT_FALSE(battle.cannotdie);
  EXPECT_TRUE(shownText("1"));
  EXPECT_TRUE(battle.heroIsDeadBool);
  // The delayed death costs the usual share, 12 / 2 + 1 = 7, because the reaper was already there.
  EXPECT_EQ(battle.enemyKilledCount, 7);
  EXPECT_EQ(routines.count("EndBattle"), 1);
}

TEST_F(Outcome, EnemiesDyingDuringTheLastStandWinAtTheNextTick) {
  g.random->thenSeeded(1);
  take(327);
  hero.cHP = 0;
  battle.IsAnyoneDead();
  // The rest of the test means nothing unless the last stand is running, so a failure stops here.
  ASSERT_TRUE(battle.cannotdie);
  g.game->advance(0.5, 1.0f / 60);
  battle.enemyIsDeadBool = true;
  battle.IsAnyoneDead();  // the last stand holds the score back
  EXPECT_FALSE(battle.battleSequenceEnded);
  // Together with the earlier 0.5 this passes the first one-second tick, where the waiting win is
  // picked up. The hero is then not counted as dead, although the last stand began with HP at 0.
  g.game->advance(0.6, 1.0f / 60);
  EXPECT_TRUE(battle.battleSequenceEnded);
  EXPECT_FALSE(battle.heroIsDeadBool);
  EXPECT_EQ(battle.enemyKilledCount, 1);
}

}  // namespace
}  // namespace fw
