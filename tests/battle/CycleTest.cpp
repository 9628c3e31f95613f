// The battle cycle on the virtual clock: set-up per mode, the skip, the
// fight's routines and timer, the end and the next start.
#include "battle/BattleTestKit.h"
#include "maps/InventoryController.h"
#include "progression/QuestController.h"
#include "shell/PlayerSteps.h"
#include "skills/SkillCard.h"
#include "skills/SkillController.h"

namespace fw {
namespace {

using test::BattleFixture;

class Cycle : public BattleFixture {
 public:
  Cycle() {
    ui.topLevelText = label();
    ui.eLevelText = label();
  }
  static Ref<Node> label() {
    Ref<Node> n = Node::create("label");
    n->addText();
    return n;
  }
  // Runs StartBattle's first step.
  void start() {
    battle.nextBattle = true;
    g.game->scheduler().start(&battle, battle.StartBattle(), 0, "StartBattle");
  }
  std::string top() const { return ui.topLevelText->text()->text(); }
  std::string level() const { return ui.eLevelText->text()->text(); }
  static constexpr float kFrame = 1.0f / 60;
};

TEST_F(Cycle, NothingStartsWithoutPermission) {
  g.game->scheduler().start(&battle, battle.StartBattle(), 0, "StartBattle");
  EXPECT_EQ(battle.enemyDefeated, 0);
  EXPECT_TRUE(top().empty());
  EXPECT_EQ(routines.names.size(), 1u);
}

TEST_F(Cycle, EnemySlotsByLevel) {
  struct Case {
    int32_t level;
    int32_t enemies;
  };
  for (const Case c : {Case{499, 1}, Case{500, 2}, Case{2499, 4}, Case{2500, 5}}) {
    BattleFixture t;
    t.g.random->thenSeeded(3);
    t.battle.enemyKilledCount = c.level;
    t.battle.nextBattle = true;
    t.g.game->scheduler().start(&t.battle, t.battle.StartBattle(), 0, "StartBattle");
    EXPECT_EQ(t.battle.enemyDefeated, c.enemies) << c.level;
    for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(t.battle.enemyIsDead[k], k >= c.enemies) << c.level << " " << k;
  }
}

TEST_F(Cycle, EachModesSetUp) {
  struct Case {
    const char* what;
    bool BattleController::*mode;
    const char* top;
    const char* level;
    int32_t mimDMG;
  };
  const Case cases[] = {
      {"raid", &BattleController::raid, "R3", "5", 100},
      {"titan", &BattleController::titan, "T2", "24", 1000},
      {"tower", &BattleController::legendaryTower, "0", "8", 250},
      {"dungeon", &BattleController::dungeon, "D1", "100", 100},
      {"boss", &BattleController::boss, "BOSS", "4", 100},
  };
  for (const Case& c : cases) {
    Cycle t;
    t.g.random->thenSeeded(5);
    t.battle.*c.mode = true;
    t.battle.raidSlot = 2;
    t.battle.raidLevel[2] = 4;
    t.battle.titanSlot = 1;
    t.battle.titanLevel[1] = 23;
    t.battle.towerKilledCount = 7;
    t.g.game->worldController().currentBoss = 3;
    t.world(3).currentBossKill = 3;
    t.start();
    EXPECT_EQ(t.top(), c.top) << c.what;
    EXPECT_EQ(t.level(), c.level) << c.what;
    EXPECT_EQ(t.battle.mimDMG, c.mimDMG) << c.what;
    EXPECT_EQ(t.battle.enemyDefeated, 1) << c.what;
  }
  // The normal world shows the level itself, not + 1.
  g.random->thenSeeded(5);
  battle.enemyKilledCount = 12;
  world(0).currentEnemyLevel = 30;
  start();
  EXPECT_EQ(top(), "30");
  EXPECT_EQ(level(), "12");
}

TEST_F(Cycle, TooWeakIsSkippedAsAKillOrADeath) {
  for (const double hp : {100.0, 1.0}) {
    Cycle t;
    t.g.random->thenSeeded(7);
    // A hero far above a level-0 enemy.
    t.armedHero(5000);
    t.battle.enemyKilledCount = 0;
    t.start();
    t.stats.heroStats->cHP = hp;
    t.g.game->step(0.1f);
    EXPECT_TRUE(t.shownText("Too weak! Next!")) << hp;
    EXPECT_EQ(t.routines.count("HeroAttackSequence"), 0) << hp;
    EXPECT_EQ(t.routines.count("timeLeft"), 0) << hp;
    if (hp > 1) {
      EXPECT_EQ(t.battle.enemyKilledCount, 1);
      EXPECT_TRUE(t.battle.skipped);
    } else {
      // The first death after a skip skips the reaper and pays the penalty.
      EXPECT_TRUE(t.battle.heroIsDeadBool);
      EXPECT_FALSE(t.battle.reaper);
      EXPECT_FALSE(t.battle.skipped);
    }
    // 0.1 + 0.5 + 1 battle seconds from set-up to set-up.
    t.g.game->advance(1.4, kFrame);
    EXPECT_EQ(t.routines.count("StartBattle"), 1) << hp;
    t.g.game->advance(0.15, kFrame);
    EXPECT_EQ(t.routines.count("StartBattle"), 2) << hp;
  }
}

TEST_F(Cycle, TimeOutsPerMode) {
  struct Case {
    const char* what;
    bool BattleController::*mode;
    int32_t world, tower;
    int32_t worldAfter, towerAfter;
  };
  const Case cases[] = {
      {"normal at 25", nullptr, 25, 0, 15, 0},
      {"normal at 7", nullptr, 7, 0, 0, 0},
      {"tower at 12", &BattleController::legendaryTower, 25, 12, 25, 10},
      {"tower at 1", &BattleController::legendaryTower, 25, 1, 25, 0},
      {"dungeon", &BattleController::dungeon, 25, 0, 25, 0},
      {"reaper in the normal world", &BattleController::reaper, 25, 0, 25, 0},
  };
  for (const Case& c : cases) {
    BattleFixture t;
    t.g.random->thenSeeded(1);
    if (c.mode) t.battle.*c.mode = true;
    t.battle.enemyKilledCount = c.world;
    t.battle.towerKilledCount = c.tower;
    t.g.game->scheduler().start(&t.battle, t.battle.timeLeft(60), 0, "timeLeft");
    t.g.game->advance(59.9, kFrame);
    EXPECT_FALSE(t.battle.battleSequenceEnded) << c.what;
    t.g.game->advance(0.2, kFrame);
    EXPECT_TRUE(t.battle.timeRanOut) << c.what;
    EXPECT_TRUE(t.battle.battleSequenceEnded) << c.what;
    EXPECT_EQ(t.battle.enemyKilledCount, c.worldAfter) << c.what;
    EXPECT_EQ(t.battle.towerKilledCount, c.towerAfter) << c.what;
    EXPECT_EQ(t.routines.count("EndBattle"), 1) << c.what;
  }
}

TEST_F(Cycle, BattleTimeFromItsBonuses) {
  struct Case {
    const char* what;
    float tree;
    double perk;
    float speed;
    float battletime;
  };
  const Case cases[] = {
      {"no bonuses", 0, 0, 1, 60},
      {"no bonuses at speed 2", 0, 0, 2, 60},
      {"50 % tree and perk 1 at 10 %", 50, 10, 1, 99},
  };
  for (const Case& c : cases) {
    Cycle t;
    t.g.random->thenSeeded(1);
    t.world(0).currentBossKill = 100;
    t.battle.enemyKilledCount = 40;  // an enemy the new hero cannot skip
    t.battle.gameSpeed = c.speed;
    t.g.game->treeController().treeAdditive->battleup = c.tree;
    Array<Ref<Perk>>& perks = t.g.game->questController().perk;
    perks = Array<Ref<Perk>>::New(25);
    perks[1] = New<Perk>();
    perks[1]->bonus = c.perk;
    perks[1]->level = 1;
    t.start();
    t.g.game->step(0.1f);
    ASSERT_EQ(t.routines.count("timeLeft"), 1) << c.what;
    EXPECT_FLOAT_EQ(t.battle.battletime, c.battletime) << c.what;
    // The timer runs battletime / speed engine seconds. Its first step
    // counts the frame it starts in (0.1 s), then half a second more.
    t.g.game->advance(0.5, kFrame);
    EXPECT_NEAR(t.battle.battleSequenceTimeProgress, 0.6 * c.speed / c.battletime, 2 * kFrame * c.speed / c.battletime)
        << c.what;
  }
}

TEST_F(Cycle, ATimeOutIsForgottenByTheNextBattle) {
  g.random->thenSeeded(1);
  battle.timeRanOut = true;
  start();
  EXPECT_FALSE(battle.timeRanOut);
}

TEST_F(Cycle, ADecidedBattlesRoutinesNeverActInTheNext) {
  g.random->thenSeeded(11);
  // A hero and enemies too slow to decide anything in these few seconds.
  world(0).currentBossKill = 100;
  battle.enemyKilledCount = 600;
  start();
  g.game->step(0.2f);
  const GroupId first = battle.battleGroup();
  ASSERT_EQ(routines.count("HeroAttackSequence"), 1);
  ASSERT_GE(routines.live[first], 3);  // hero, two enemies, the timer
  // Decided from outside while every routine waits (a surrender does this).
  battle.battleSequenceEnded = true;
  battle.enemyIsDeadBool = true;
  battle.stopTimer = true;
  battle.startEndBattle();
  EXPECT_EQ(routines.live[first], 0);
  // The next battle's set-up clears the end flags; nothing of the first
  // battle wakes in it.
  const size_t before = routines.names.size();
  g.game->advance(1.6, kFrame);
  EXPECT_NE(battle.battleGroup(), first);
  EXPECT_EQ(routines.live[first], 0);
  EXPECT_GT(routines.names.size(), before);
}

TEST_F(Cycle, AWinInTheTimersLastFrameIsAWin) {
  g.random->thenSeeded(1);
  // The outcome check runs before the timer in the frame where both are
  // due: its wait began first.
  struct Decider {
    BattleController& battle;
    Routine run() {
      co_await waitSeconds(0.5f);
      battle.enemyIsDeadBool = true;
      battle.IsAnyoneDead();
    }
  } decider{battle};
  g.game->scheduler().start(&battle, decider.run(), 0, "decider");
  // Its progress passes 1 in the frame at 0.5 seconds.
  g.game->scheduler().start(&battle, battle.timeLeft(0.49f), 0, "timeLeft");
  g.game->advance(0.6, kFrame);
  EXPECT_TRUE(battle.battleSequenceEnded);
  EXPECT_FALSE(battle.timeRanOut);
  EXPECT_EQ(battle.enemyKilledCount, 1);
}

TEST_F(Cycle, ANewHeroPlaysBattlesEndlessly) {
  g.random->thenSeeded(2);
  startNewAccount(*g.game, 4);
  BattleTally tally;
  for (int i = 0; i < 60 * 300; ++i) {
    g.game->step(kFrame);
    tally.observe(*g.game);
  }
  EXPECT_GT(tally.fought, 20);
  EXPECT_GT(tally.won, 0);
  EXPECT_EQ(tally.fought, tally.won + tally.lost + tally.timedOut);
  EXPECT_GT(g.game->statsController().heroStats->LVL, 1);
  EXPECT_GT(tally.topEnemyLevel, 0);
}

}  // namespace
}  // namespace fw
