/*
 * Checks what a hit of the hero does once its total damage is known: payment for the row, choice
 * of target, row effects, charges, counters, text style and combat log. The fixture presets the
 * total to 400, so heroDamageCalc runs without calculateTotalHDMG. A test sets up the units,
 * queues the random draws the hit will use, makes the call and reads the state left behind. Draws
 * must be queued in the order the code asks for them: three charge rolls, then one counter roll
 * per enemy able to counter. The last test calls damageController directly.
 */
#include <algorithm>

#include "damage/DamageTestKit.h"

namespace fw {
namespace {

using test::DamageFixture;

class HeroHit : public DamageFixture {
 protected:
  HeroHit() {
    dc.heroTotalDMG->totalDMG = 400;
    // Far above the total of 400, so an enemy dies only where a test lowers its HP.
    enemy.cHP = 10000;
    skills.skillRowManaCost = Array<int32_t>::Of({10, 10, 10});
  }

  // The three charge rolls that follow every hit that found its target.
  void chargeRolls(int32_t frenzy = 100, int32_t power = 100, int32_t armour = 100) {
    // Queued in the order frenzy, power, armour. A roll succeeds when the draw is at most the
    // chance, so the default of 100 gives no charge unless a test raises the chance to 100.
    g.random->expectInt(1, 101, frenzy).expectInt(1, 101, power).expectInt(1, 101, armour);
  }
  // A row whose effects are all armed for the hit.
  void armEveryEffect() {
    // Index 0 is the row these tests hit with; the other two rows stay unarmed.
    dc.DOTTrigger = Array<bool>::Of({true, false, false});
    dc.DOTDamage = Array<double>::Of({30, 0, 0});
    dc.RegenTrigger = Array<bool>::Of({true, false, false});
    dc.RegenDamage = Array<double>::Of({20, 0, 0});
    dc.MPRegenTrigger = Array<bool>::Of({true, false, false});
    dc.MPRegenDamage = Array<double>::Of({10, 0, 0});
    dc.stunTrigger = Array<bool>::Of({true, false, false});
    dc.slowTrigger = Array<bool>::Of({true, false, false});
    dc.slowMulti = Array<float>::Of({0.4f, 0, 0});
  }
  // Searches the whole list of started routines, so it tells that a routine was started at some
  // point in the test, not when or how often.
  bool startedRoutine(const std::string& name) const {
    return std::find(started.names.begin(), started.names.end(), name) != started.names.end();
  }
};

TEST_F(HeroHit, PaymentModes) {
  struct Case {
    const char* what;
    int32_t node;  // 0: plain MP payment
    int32_t turns;
    double hp, mp;
    bool paid;
    double hpAfter, mpAfter;
  };
  // Row cost 10: MP 10, HP 50 with node 302, 5 of each with node 323, and
  // 10 x 1.1 = 11 with node 328 after ten turns.
  const Case cases[] = {
      {"MP, exactly the cost", 0, 0, 1000, 10, true, 1000, 0},
      {"MP, one short", 0, 0, 1000, 9, false, 1000, 9},
      {"HP, exactly five times the cost", 302, 0, 50, 1000, true, 0, 1000},
      {"HP, one short", 302, 0, 49, 1000, false, 49, 1000},
      {"split, both pools", 323, 0, 5, 5, true, 0, 0},
      {"split, HP short", 323, 0, 4, 1000, false, 4, 1000},
      {"MP with the turn scaler", 328, 10, 1000, 11, true, 1000, 0},
      {"MP with the turn scaler, short", 328, 10, 1000, 10.5, false, 1000, 10.5},
  };
  for (const Case& c : cases) {
    // A fresh tree drops the talent node taken by the previous case; otherwise the payment modes
    // would mix.
    g.game->treeController().treebuttons = Array<Ref<Node>>::New(500);
    if (c.node) take(c.node);
    battle.heroTurnCountTotal = c.turns;
    // Set again for each case because an unpaid hit can write to this field, as the next test
    // shows for a value below 1.
    skills.skillRowDMGEFF[0] = 2.5f;
    hero.cHP = c.hp;
    hero.cMP = c.mp;
    enemy.cHP = 10000;
    // The charge rolls are queued for the unpaid cases too, since an unpaid hit still lands and
    // still rolls.
    chargeRolls();
    dc.heroDamageCalc();
    EXPECT_EQ(hero.cHP, c.hpAfter) << c.what;
    // An unpaid hit takes nothing from either pool, not even the part the hero could afford. With
    // the scaler, 11 MP end at exactly 0 because 1.1f x 10 rounds to 11 in single precision.
    EXPECT_EQ(hero.cMP, c.mpAfter) << c.what;
    // Unpaid, a row of efficiency 2.5 deals 40 % of its total.
    EXPECT_EQ(10000 - enemy.cHP, c.paid ? 400 : 400 / static_cast<double>(2.5f)) << c.what;
  }
}

// An unpaid hit divides the total by the row's efficiency. At 0.5 that would double the hit to
// 800, so the field itself is first raised to 1 and the hit stays at 400.
TEST_F(HeroHit, UnpaidRowBelowOneIsRaisedToOne) {
  hero.cMP = 0;
  skills.skillRowDMGEFF[0] = 0.5f;
  chargeRolls();
  dc.heroDamageCalc();
  EXPECT_EQ(skills.skillRowDMGEFF[0], 1);
  EXPECT_EQ(enemy.cHP, 10000 - 400);
}

// The hero's MP covers the cost of 10, so each armed effect of row 0 takes hold. Status icon 0
// belongs to the slow and icon 1 to the stun; the slow adds a log line after the damage line, the
// stun adds none.
TEST_F(HeroHit, PaidHitStartsEveryRowEffect) {
  armEveryEffect();
  chargeRolls();
  dc.heroDamageCalc();
  EXPECT_TRUE(startedRoutine("DoT"));
  EXPECT_TRUE(startedRoutine("Regen"));
  EXPECT_TRUE(startedRoutine("RegenMP"));
  EXPECT_TRUE(battle.StunnedEnemy);
  EXPECT_TRUE(shown(dc.statusE, 1));
  EXPECT_TRUE(dc.slowedEnemy);
  EXPECT_EQ(dc.slowedEnemyMulti, 0.4f);
  EXPECT_TRUE(shown(dc.statusE, 0));
  EXPECT_EQ(logLines(), (std::vector<std::string>{"Hero dealt 400.0 damage!", "Hero slowed the enemy!"}));
}

// With 9 MP against a cost of 10 the hit still lands, but the armed effects are skipped. The log
// still says 400 because the row keeps the fixture's efficiency, which leaves the total as it is.
TEST_F(HeroHit, UnpaidHitStartsNoRowEffect) {
  armEveryEffect();
  hero.cMP = 9;
  chargeRolls();
  dc.heroDamageCalc();
  EXPECT_FALSE(startedRoutine("DoT") || startedRoutine("Regen") || startedRoutine("RegenMP"));
  EXPECT_FALSE(battle.StunnedEnemy || dc.slowedEnemy);
  EXPECT_FALSE(shown(dc.statusE, 0) || shown(dc.statusE, 1));
  EXPECT_EQ(logLines(), std::vector<std::string>{"Hero dealt 400.0 damage!"});
}

// The target is chosen anew at each hit. The killing hit spends its 400 on slot 1, and slot 2
// loses HP only with the second call. Damage numbers go to a separate entry per enemy: 8 for slot
// 1, 9 for slot 2.
TEST_F(HeroHit, KillThenTheNextHitStrikesTheNextSlot) {
  enemy.cHP = 400;  // exactly the total: it dies
  battle.enemyIsDead[1] = false;
  stats.enemyStatsTwo->cHP = 1000;
  chargeRolls();
  dc.heroDamageCalc();
  EXPECT_EQ(enemy.cHP, 0);
  EXPECT_TRUE(battle.enemyIsDead[0]);
  EXPECT_TRUE(startedRoutine("Fadeout"));
  EXPECT_EQ(dc.floatingDMG[8], 400);

  chargeRolls();
  dc.heroDamageCalc();
  EXPECT_EQ(stats.enemyStatsTwo->cHP, 600);
  EXPECT_FALSE(battle.enemyIsDead[1]);
  EXPECT_EQ(dc.floatingDMG[9], 400);
  // This flag marks that a hit found no target at all, so one dead enemy among living ones must
  // not set it.
  EXPECT_FALSE(battle.enemyIsDeadBool);
}

// Leaves one slot alive at a time and hits it twice: 1000 HP drop to 600, then an HP of 400 is
// brought to 0. The display entries 10, 13 and 14 are not consecutive, so they can't be computed
// from the slot number.
TEST_F(HeroHit, FirstLivingSlotTakesTheHitAndItsNumber) {
  struct Case {
    int32_t target;
    Ref<UnitStats> StatsController::*stats;
    int32_t floatingSlot;
    const char* fade;
  };
  const Case cases[] = {
      {3, &StatsController::enemyStatsThree, 10, "FadeoutThree"},
      {4, &StatsController::enemyStatsFour, 13, "FadeoutFour"},
      {5, &StatsController::enemyStatsFive, 14, "FadeoutFive"},
  };
  for (const Case& c : cases) {
    for (int32_t k = 0; k < 5; ++k) battle.enemyIsDead[k] = k != c.target - 1;
    UnitStats& target = *(stats.*c.stats);
    target.cHP = 1000;
    chargeRolls();
    dc.heroDamageCalc();
    EXPECT_EQ(target.cHP, 600) << c.target;
    // Read before the second hit, because amounts gather in the entry and it would then hold more
    // than 400.
    EXPECT_EQ(dc.floatingDMG[c.floatingSlot], 400) << c.target;
    target.cHP = 400;
    chargeRolls();
    dc.heroDamageCalc();
    EXPECT_TRUE(battle.enemyIsDead[c.target - 1]) << c.target;
    EXPECT_TRUE(startedRoutine(c.fade)) << c.target;
  }
}

// Without a target the call sets enemyIsDeadBool and leaves the rest alone. In a mirror or PVP
// duel slot 1 is the sole opponent, so a living slot 2 with 1000 HP is not hit in its place.
TEST_F(HeroHit, NoLivingTargetDealsLogsAndCostsNothing) {
  struct Case {
    const char* what;
    bool mirror, pvp;
    bool secondAlive;
  };
  const Case cases[] = {
      {"all five dead", false, false, false},
      {"mirror duel, slot 1 dead", true, false, true},
      {"PVP duel, slot 1 dead", false, true, true},
  };
  for (const Case& c : cases) {
    for (int32_t k = 0; k < 5; ++k) battle.enemyIsDead[k] = !(k == 1 && c.secondAlive);
    stats.enemyStatsTwo->cHP = 1000;
    battle.mirror = c.mirror;
    battle.pvp = c.pvp;
    // The previous case left this true; without the reset a later case would pass whatever the
    // call did.
    battle.enemyIsDeadBool = false;
    dc.critAttackH = true;
    hero.cMP = 100;
    armEveryEffect();
    test::clearCombatLog(*g.game);
    // No draw is scripted: charges and counters do not roll.
    tree.counter = 100;
    dc.heroDamageCalc();
    EXPECT_TRUE(battle.enemyIsDeadBool) << c.what;
    EXPECT_EQ(hero.cMP, 100) << c.what;
    EXPECT_TRUE(logLines().empty()) << c.what;
    EXPECT_EQ(stats.enemyStatsTwo->cHP, 1000) << c.what;
    // The critical mark is not used up, since no hit was shown for it.
    EXPECT_TRUE(dc.critAttackH) << c.what;
    EXPECT_FALSE(battle.StunnedEnemy) << c.what;
  }
}

// The first call has a dead hero in a running battle, the second a living hero in an ended one, so
// each condition is tested alone. No draws are queued, as neither call gets as far as rolling.
TEST_F(HeroHit, NothingHappensForADeadHeroOrAnEndedBattle) {
  hero.cHP = 0;
  dc.heroDamageCalc();
  battle.battleSequenceEnded = true;
  hero.cHP = 1000;
  dc.heroDamageCalc();
  EXPECT_EQ(enemy.cHP, 10000);
  EXPECT_EQ(hero.cMP, 1000);
  EXPECT_TRUE(logLines().empty());
}

TEST_F(HeroHit, ChargesRollAfterEveryHitPaidOrNot) {
  tree.frenzycharge = 60;
  petSum.frenzycharge = 40;
  tree.powercharge = 50;
  tree.armorcharge = 10;
  dc.armorchargebool = true;  // its decay already runs
  dc.armorcharge = 4;
  hero.cMP = 0;
  // Talent and pet chances add: 60 + 40 meets the draw of 100. A draw of 51 misses the power
  // chance of 50, and a draw of 10 just meets the armour chance of 10, taking that charge from 4
  // to 5 without starting a second decay.
  chargeRolls(100, 51, 10);
  dc.heroDamageCalc();
  EXPECT_EQ(dc.frenzycharge, 1);
  EXPECT_TRUE(startedRoutine("frenzyCharge"));
  EXPECT_EQ(dc.powercharge, 0);
  EXPECT_FALSE(startedRoutine("powerCharge"));
  EXPECT_EQ(dc.armorcharge, 5);
  EXPECT_FALSE(startedRoutine("armorCharge"));
}

TEST_F(HeroHit, EveryLivingEnemyMayCounter) {
  battle.enemyIsDead[1] = false;
  stats.enemyStatsTwo->cHP = 500;
  stats.enemyStatsFour->cHP = 500;  // marked dead, but its HP counts
  dc.enemyTotalDMG->totalDMG = 30;
  dc.enemyTotalDMGTwo->totalDMG = 40;
  dc.enemyTotalDMGFour->totalDMG = 50;
  tree.counter = 100;
  chargeRolls();
  // One draw per enemy with HP left, in slot order: 1, 2 and 4. A draw equal to the chance of 100
  // still counters.
  g.random->expectInt(0, 101, 100).expectInt(0, 101, 100).expectInt(0, 101, 100);
  dc.heroDamageCalc();
  EXPECT_EQ(hero.cHP, 1000 - 30 - 40 - 50);
  EXPECT_EQ(dc.floatingDMG[7], 120);
  EXPECT_TRUE(shown(dc.statusE, 2));
  EXPECT_EQ(logLines(), (std::vector<std::string>{"Hero dealt 400.0 damage!", "Enemy 1 countered the attack!",
                                                  "Enemy 2 countered the attack!", "Enemy 4 countered the attack!"}));

  // A draw above the chance does not counter; the hero's HP stops at 0; an
  // enemy this hit kills does not counter.
  tree.counter = 50;
  hero.cHP = 35;
  enemy.cHP = 400;
  chargeRolls();
  // Enemy 1 dies from this hit and draws nothing, so the two draws belong to enemies 2 and 4. The
  // 50 meets the chance and costs the hero 40; the 51 misses.
  g.random->expectInt(0, 101, 50).expectInt(0, 101, 51);
  dc.heroDamageCalc();
  EXPECT_EQ(hero.cHP, 0);
  // The number shown takes the full 40 of the counter, although the hero had only 35 HP to lose.
  EXPECT_EQ(dc.floatingDMG[7], 120 + 40);

  tree.counter = 0;  // no draws at all
  hero.cHP = 1000;
  chargeRolls();
  dc.heroDamageCalc();
  EXPECT_EQ(hero.cHP, 1000);
}

// The mark set by a critical total changes colour and size here, not damage. The first hit clears
// it, so the second is back to white at size 50.
TEST_F(HeroHit, OnlyTheFirstHitAfterACriticalIsStyledRed) {
  dc.critAttackH = true;
  chargeRolls();
  dc.heroDamageCalc();
  EXPECT_EQ(dc.textColor, Color::red);
  EXPECT_EQ(dc.textSize, 60);
  EXPECT_FALSE(dc.critAttackH);
  chargeRolls();
  dc.heroDamageCalc();
  EXPECT_EQ(dc.textColor, Color::white);
  EXPECT_EQ(dc.textSize, 50);
  // Every hit of the turn deals the whole total.
  EXPECT_EQ(enemy.cHP, 10000 - 800);
}

TEST_F(HeroHit, AccumulatorSumsASlotAndStartsOneDisplay) {
  // While the display runs amounts gather and nothing new starts.
  dc.damageController(9, 40);
  dc.damageController(9, 60);
  EXPECT_EQ(dc.floatingDMG[9], 100);
  // Counted rather than searched for, because the test must tell a second start from the first.
  auto displays = [this] { return std::count(started.names.begin(), started.names.end(), "floatingDamage"); };
  const auto before = displays();
  dc.damageController(3, 5);
  // The running flag is shared by the entries: a display begun for entry 9 also holds back a new
  // one for entry 3, whose amount is stored all the same.
  EXPECT_EQ(displays(), before);
  EXPECT_EQ(dc.floatingDMG[3], 5);
  // Idle, the next amount starts one display.
  dc.floatCoro = false;
  dc.damageController(3, 5);
  EXPECT_EQ(displays(), before + 1);
  EXPECT_TRUE(dc.floatCoro);
}

}  // namespace
}  // namespace fw
