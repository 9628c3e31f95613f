// Burns, drains, regenerations, charge decay, the floating numbers and the
// block rolls of the attack routines.
#include <cmath>

#include "battle/BattleTestKit.h"
#include "damage/FloatingSlots.h"
#include "economy/SupplyController.h"
#include "skills/SkillController.h"

namespace fw {
namespace {

using test::BattleFixture;
constexpr float kFrame = 1.0f / 60;

class TimedEffects : public BattleFixture {
 public:
  TimedEffects() {
    dc.charges = icons();
    dc.chargesE = icons();
  }
  static Array<Ref<Node>> icons() {
    Array<Ref<Node>> a = Array<Ref<Node>>::New(4);
    for (Ref<Node>& n : a) {
      n = Node::create("icon");
      n->setActive(false);
    }
    return a;
  }
  void run(Routine r, const char* name) { g.game->scheduler().start(&dc, std::move(r), 0, name); }
};

TEST_F(TimedEffects, BurnTicksAtOnceThenEveryBattleSecond) {
  dc.floatCoro = true;
  stats.enemyStats->cHP = 100;
  battle.gameSpeed = 2;
  run(dc.DoT(30, 2), "DoT");
  EXPECT_EQ(stats.enemyStats->cHP, 70);
  EXPECT_EQ(dc.floatingDMG[floating::kBurnOnEnemy], 30);
  g.game->advance(0.45, kFrame);
  EXPECT_EQ(stats.enemyStats->cHP, 70);
  g.game->advance(0.1, kFrame);
  // No kill and no floor: the next hit kills.
  EXPECT_EQ(stats.enemyStats->cHP, 40);
  // A dead hero or an ended battle stops the ticks without a wait.
  hero.cHP = 0;
  run(dc.DoT(30, 5), "DoT");
  EXPECT_EQ(stats.enemyStats->cHP, 40);
}

TEST_F(TimedEffects, DrainsMoveWhatTheHeroGains) {
  dc.floatCoro = true;
  hero.cHP = 80;
  hero.mHP = 100;
  stats.enemyStats->cHP = 500;
  run(dc.Regen(50, 2), "Regen");
  EXPECT_EQ(hero.cHP, 100);
  EXPECT_EQ(stats.enemyStats->cHP, 480);
  EXPECT_EQ(dc.floatingDMG[floating::kHeroHPGain], 20);
  // At full HP a tick changes nothing and adds no number.
  g.game->advance(1.05, kFrame);
  EXPECT_EQ(stats.enemyStats->cHP, 480);
  EXPECT_EQ(dc.floatingDMG[floating::kHeroHPGain], 20);
  // MP may take enemy 1 below 0.
  hero.cMP = 0;
  hero.mMP = 50;
  stats.enemyStats->cMP = 10;
  run(dc.RegenMP(30, 1), "RegenMP");
  EXPECT_EQ(hero.cMP, 30);
  EXPECT_EQ(stats.enemyStats->cMP, -20);
}

TEST_F(TimedEffects, EnemyRegenerationHealsOnlyTheLiving) {
  dc.floatCoro = true;
  battle.enemyIsDead[0] = false;
  battle.enemyIsDead[1] = true;
  stats.enemyStats->cHP = 90;
  stats.enemyStats->sbHP = 100;
  stats.enemyStatsTwo->cHP = 0;
  stats.enemyStatsTwo->sbHP = 100;
  run(dc.eRegen(25, 2), "eRegen");
  EXPECT_EQ(stats.enemyStats->cHP, 100);
  EXPECT_EQ(stats.enemyStatsTwo->cHP, 0);
  EXPECT_EQ(dc.floatingDMG[floating::kEnemyHPGain], 25);
  g.game->advance(1.05, kFrame);
  EXPECT_EQ(dc.floatingDMG[floating::kEnemyHPGain], 50);
}

TEST_F(TimedEffects, ChargesDecayAndNeverGoBelowZero) {
  dc.frenzycharge = 3;
  run(dc.frenzyCharge(), "frenzyCharge");
  EXPECT_TRUE(dc.frenzychargebool);
  EXPECT_TRUE(dc.charges[0]->activeSelf());
  g.game->advance(8.05, kFrame);
  EXPECT_EQ(dc.frenzycharge, 2);
  // A reset while the routine waits leaves 0, and the routine ends.
  dc.frenzycharge = 0;
  g.game->advance(8.05, kFrame);
  EXPECT_EQ(dc.frenzycharge, 0);
  EXPECT_FALSE(dc.frenzychargebool);
  EXPECT_FALSE(dc.charges[0]->activeSelf());

  // The enemy side: 20 battle seconds, 8 in a mirror battle, fixed when the
  // routine starts.
  dc.powerchargeE = 1;
  battle.mirror = true;
  run(dc.powerChargeE(), "powerChargeE");
  battle.mirror = false;
  EXPECT_TRUE(dc.chargesE[2]->activeSelf());
  g.game->advance(8.05, kFrame);
  EXPECT_EQ(dc.powerchargeE, 0);
  EXPECT_FALSE(dc.powerchargeboolE);
  dc.armorchargeE = 1;
  run(dc.armorChargeE(), "armorChargeE");
  dc.armorchargeE = 0;  // the outcome check's reset
  g.game->advance(20.05, kFrame);
  EXPECT_EQ(dc.armorchargeE, 0);
  EXPECT_FALSE(dc.armorchargeboolE);
}

TEST_F(TimedEffects, FloatingNumbersInThreeGroups) {
  auto texts = [this] {
    std::vector<std::string> out;
    for (const auto& t : test::floatingTexts(*g.game)) out.push_back(t.text);
    return out;
  };
  // The first amount starts the display, which shows it at once.
  dc.damageController(floating::kHitOnEnemy[1], 40);
  EXPECT_TRUE(dc.floatCoro);
  EXPECT_EQ(texts(), (std::vector<std::string>{"40.0"}));
  EXPECT_EQ(test::floatingTexts(*g.game)[0].position, (Vec3{300, -475, 0}));
  EXPECT_EQ(test::floatingTexts(*g.game)[0].direction, (Vec3{0, 0.02f, 0}));
  // Within one cycle amounts sum; regenerations below 1 are dropped.
  dc.damageController(floating::kHitOnEnemy[1], 40);
  dc.damageController(floating::kHitOnEnemy[1], 60);
  dc.damageController(floating::kHeroHPGain, 0.5);
  dc.damageController(floating::kBurnOnHero, 7);
  dc.damageController(floating::kBurnOnEnemy, 9);
  test::clearFloatingTexts(*g.game);
  g.game->advance(0.52, kFrame);  // the next cycle's three groups
  EXPECT_EQ(texts(), (std::vector<std::string>{"100.0", "-9.0", "7.0"}));
  EXPECT_EQ(test::floatingTexts(*g.game)[1].color, Color::red);
  // Put at (-600, -125), it has drifted since.
  EXPECT_EQ(test::floatingTexts(*g.game)[2].position.x, -600);
  EXPECT_NEAR(test::floatingTexts(*g.game)[2].position.y, -125, 3);
  EXPECT_EQ(dc.floatingDMG[floating::kHeroHPGain], 0);
  // The battle's end empties every slot and stops the display.
  dc.damageController(floating::kHitOnHero, 5);
  battle.battleSequenceEnded = true;
  g.game->advance(0.35, kFrame);
  EXPECT_FALSE(dc.floatCoro);
  EXPECT_EQ(dc.floatingDMG[floating::kHitOnHero], 0);
}

TEST_F(TimedEffects, DuelCountersUseTheDuelsOwnTotal) {
  // A block that counters, rolled by the hero's attack.
  take(326);
  g.game->treeController().treeAdditive->block = 100;
  g.game->skillController().skillRowAttackCount = Array<int32_t>::Of({1, 1, 1});
  dc.floatCoro = true;
  dc.enemyTotalDMG->totalDMG = 5;
  dc.enemyTotalDMGSelf->totalDMG = 77;
  dc.enemyTotalDMGPVP->totalDMG = 33;
  struct Case {
    bool BattleController::*mode;
    double lost;
  };
  for (const Case c : {Case{nullptr, 5}, Case{&BattleController::mirror, 77}, Case{&BattleController::pvp, 33}}) {
    battle.mirror = battle.pvp = false;
    if (c.mode) battle.*c.mode = true;
    battle.battleSequenceEnded = battle.enemyIsDeadBool = false;
    battle.heroIsDeadBool = false;
    hero.cHP = 1000;
    hero.cAS = 1;
    stats.enemyStats->cHP = 1e9;
    g.random->thenSeeded(4);
    g.game->scheduler().start(&battle, battle.HeroAttackSequence(), 0, "HeroAttackSequence");
    g.game->advance(1.0, kFrame);
    battle.battleSequenceEnded = true;
    // Every block of these turns countered with that total.
    const double lost = 1000 - hero.cHP;
    EXPECT_GT(lost, 0);
    EXPECT_EQ(std::fmod(lost, c.lost), 0) << lost;
    g.game->advance(1.1, kFrame);
  }
}

TEST_F(TimedEffects, PvpOpponentsAttackWithTheirOwnCounts) {
  g.random->thenSeeded(4);
  battle.pvp = true;
  g.game->skillController().skillERowAttackCount = Array<int32_t>::Of({9, 9, 9});
  stats.pvpStatsPVP->skillRowAttackCount = Array<int32_t>::Of({2, 0, 0});
  // Every attack is blocked, so the count is the number of block lines.
  g.game->treeController().treeAdditive->block = 100;
  // The opponent's pre-cast step makes its cast time 1 second.
  stats.enemyStats->bAS = 1;
  stats.enemyStats->scaledCastEFF = Array<float>::Of({1, 1, 1});
  stats.pvpStatsPVP->castMulti = 1;
  stats.enemyStats->cHP = 10;
  g.game->scheduler().start(&battle, battle.EnemyAttackSequence(), 0, "EnemyAttackSequence");
  g.game->advance(1.05, kFrame);
  int blocks = 0;
  for (const std::string& line : logLines()) blocks += line == "Hero blocked the attack!";
  EXPECT_EQ(blocks, 2);
  battle.battleSequenceEnded = true;
  g.game->advance(1.1, kFrame);
}

}  // namespace
}  // namespace fw
