/*
 * Exercises the hit step of the five enemy slots: a test body runs through kSlotFields and calls
 * that slot's method through a member pointer. The fixture fixes the totals, so a paid hit takes
 * 400 from the hero and a counter takes 300 from the enemy. Tests arm flags and amounts on the
 * controller, script the random draws in the order frenzy, power, armour, counter, fire the hit,
 * then compare HP, MP, shown numbers, started routines and log lines. Controller state outlives an
 * iteration, so loops reset what an earlier hit left or count on its growth.
 */
#include <functional>
#include <string>
#include <vector>

#include "damage/DamageSteps.h"
#include "damage/EnemyTestKit.h"

namespace fw {
namespace {

using test::EnemyFixture;
using test::EnemySlotFields;
using test::kSlotFields;

class EnemyHit : public EnemyFixture {
 protected:
  // The totals are written straight into the records, so no total step and no critical roll runs
  // first. With 1000 MP and an MP efficiency of 1, the cost of 10 is covered unless a test lowers
  // the mana.
  EnemyHit() {
    hero.cHP = hero.mHP = 10000;
    dc.heroTotalDMG->totalDMG = 300;
    for (const EnemySlotFields& f : kSlotFields) {
      total(f).totalDMG = 400;
      skills.*f.manaCost = Array<int32_t>::Of({10, 10, 10});
    }
  }

  // The three charge rolls that follow every hit past the guards; 100
  // gives no charge without a chance.
  void chargeRolls(int32_t frenzy = 100, int32_t power = 100, int32_t armour = 100) {
    // A draw at or below the chance succeeds, so the bounds matter: a chance counted as 100 still
    // charges on a draw of 100, while a zero chance fails even on the lowest draw, 1. A counter
    // roll is scripted after these three.
    g.random->expectInt(1, 101, frenzy).expectInt(1, 101, power).expectInt(1, 101, armour);
  }
  // Every effect of row `row` of the slot armed.
  void armEveryEffect(const EnemySlotFields& f, int32_t row) {
    auto flags = [&] {
      Array<bool> a = Array<bool>::New(3);
      a[row] = true;
      return a;
    };
    dc.*f.burns = flags();
    dc.*f.heals = flags();
    dc.*f.manas = flags();
    dc.*f.stuns = flags();
    dc.*f.slows = flags();
    dc.*f.burn = Array<double>::Of({30, 30, 30});
    dc.*f.heal = Array<double>::Of({20, 20, 20});
    dc.*f.mana = Array<double>::Of({10, 10, 10});
    dc.*f.slow = Array<float>::Of({0.4f, 0.4f, 0.4f});
  }
  // Arms two sources, the hero's and pet 3's. Against the total of 400 they reflect 400 x 0.5 =
  // 200 and 400 x 0.25 = 100.
  void pendThorns() {
    dc.thorns = true;
    dc.thornsdmg = 0.5f;
    dc.thornspthree = true;
    dc.thornsdmgpthree = 0.25f;
  }
};

TEST_F(EnemyHit, TheLastStandAndTheGuardsStopEverything) {
  struct Case {
    const char* what;
    bool lastStand;
    double heroHP, enemyHP;
    bool ended;
  };
  // Each case trips one guard and leaves the other conditions fit for a hit, so a guard that stops
  // working fails under its own label.
  const Case cases[] = {
      {"last stand", true, 10000, 1e6, false},
      {"hero at 0 HP", false, 0, 1e6, false},
      {"enemy at 0 HP", false, 10000, 0, false},
      {"battle over", false, 10000, 1e6, true},
  };
  // With these chances at 100, a hit that slipped past a guard would draw, counter and charge.
  tree.counter = 100;
  tree.frenzycharge = 100;
  for (const EnemySlotFields& f : kSlotFields) {
    for (const Case& c : cases) {
      battle.cannotdie = c.lastStand;
      battle.battleSequenceEnded = c.ended;
      hero.cHP = c.heroHP;
      enemyOf(f).cHP = c.enemyHP;
      armEveryEffect(f, 0);
      pendThorns();
      // No draw is scripted: the hit must not roll.
      std::invoke(f.hit, dc);
      EXPECT_EQ(hero.cHP, c.heroHP) << "slot " << f.slot << ", " << c.what;
      EXPECT_EQ(enemyOf(f).cHP, c.enemyHP) << "slot " << f.slot << ", " << c.what;
      EXPECT_EQ(enemyOf(f).cMP, 1000) << "slot " << f.slot << ", " << c.what;
      EXPECT_TRUE(dc.thorns && dc.thornspthree) << "slot " << f.slot << ", " << c.what;
      EXPECT_FALSE(battle.StunnedHero || dc.*f.slowed) << "slot " << f.slot << ", " << c.what;
      EXPECT_EQ(dc.frenzychargeE, 0) << "slot " << f.slot << ", " << c.what;
      EXPECT_EQ(dc.floatingDMG[3], 0) << "slot " << f.slot << ", " << c.what;
    }
  }
  // Nothing clears the log or the routine list between iterations, so these two checks cover all
  // 20 hits at once.
  EXPECT_TRUE(logLines().empty());
  EXPECT_TRUE(effectRoutines().empty());
}

TEST_F(EnemyHit, PaidHitStartsEveryRowEffect) {
  for (const EnemySlotFields& f : kSlotFields) {
    started.names.clear();
    clearLog();
    hero.cHP = 10000;
    battle.StunnedHero = false;
    // Icons lit by the previous slot's hit would otherwise satisfy the checks below without this
    // hit doing anything.
    for (int32_t i = 0; i < 3; ++i) dc.status[i]->setActive(false);
    battle.*f.row = 1;
    armEveryEffect(f, 1);
    chargeRolls();
    std::invoke(f.hit, dc);
    battle.*f.row = 0;
    // The burn's first tick (30) and the MP regeneration's (10, up to the
    // maximum) come inside the hit.
    EXPECT_EQ(hero.cHP, 9600 - 30) << "slot " << f.slot;
    EXPECT_EQ(enemyOf(f).cMP, 1000) << "slot " << f.slot;
    // This entry adds up and is not reset here: 400 after slot 1, 1200 after slot 3, 2000 after
    // slot 5.
    EXPECT_EQ(dc.floatingDMG[3], 400.0 * f.slot) << "slot " << f.slot;
    EXPECT_EQ(effectRoutines(), (std::vector<std::string>{"eDoT", "eRegen", "eRegenMP"})) << "slot " << f.slot;
    EXPECT_TRUE(battle.StunnedHero) << "slot " << f.slot;
    EXPECT_TRUE(shown(dc.status, 1)) << "slot " << f.slot;
    EXPECT_TRUE(dc.*f.slowed) << "slot " << f.slot;
    EXPECT_EQ(dc.*f.slowFactor, 0.4f) << "slot " << f.slot;
    EXPECT_TRUE(shown(dc.status, 0)) << "slot " << f.slot;
    EXPECT_EQ(logLines(), (std::vector<std::string>{f.dealt + std::string("400.0 damage!"), f.slowedText}))
        << "slot " << f.slot;
    // The slow is this slot's own.
    for (const EnemySlotFields& other : kSlotFields) {
      // Lower slots were slowed in earlier iterations and keep their flag, so the check covers
      // just the slots still to come.
      if (other.slot > f.slot) {
        EXPECT_FALSE(dc.*other.slowed) << "slot " << f.slot << " / " << other.slot;
      }
    }
  }
}

TEST_F(EnemyHit, ExactlyTheCostPaysOneLessLosesTheRowsEfficiency) {
  for (const EnemySlotFields& f : kSlotFields) {
    // A row efficiency of 2.5: unpaid, the hit deals 40 % of the total.
    (skills.*f.dmgEff)[0] = 2.5f;
    for (double mana : {10.0, 9.0}) {
      started.names.clear();
      clearLog();
      hero.cHP = 10000;
      battle.StunnedHero = false;
      dc.*f.slowed = false;
      enemyOf(f).cMP = mana;
      armEveryEffect(f, 0);
      chargeRolls();
      std::invoke(f.hit, dc);
      const bool paid = mana == 10;
      const double dealt = paid ? 400 : 400 / static_cast<double>(2.5f);
      // A paid hit's burn and MP regeneration tick at once (30 and 10).
      EXPECT_EQ(hero.cHP, 10000 - dealt - (paid ? 30 : 0)) << "slot " << f.slot << ", " << mana;
      // Paid: 10 - 10 for the cost + 10 from the first regeneration tick. Unpaid: the 9 stays,
      // since nothing is charged.
      EXPECT_EQ(enemyOf(f).cMP, paid ? 10 : 9) << "slot " << f.slot << ", " << mana;
      // The row is armed in both passes, so an unpaid hit has to ignore the row's flags.
      EXPECT_EQ(effectRoutines().empty(), !paid) << "slot " << f.slot << ", " << mana;
      EXPECT_EQ(battle.StunnedHero, paid) << "slot " << f.slot << ", " << mana;
      EXPECT_EQ(dc.*f.slowed, paid) << "slot " << f.slot << ", " << mana;
      EXPECT_EQ(logLines().front(), f.dealt + std::string(paid ? "400.0" : "160.0") + " damage!")
          << "slot " << f.slot << ", " << mana;
    }
  }
}

TEST_F(EnemyHit, AZeroRowEfficiencyDividesNothing) {
  for (const EnemySlotFields& f : kSlotFields) {
    hero.cHP = 10000;
    // No mana against a cost of 10 leads into the unpaid path, which divides by the row
    // efficiency. With 0 there, the full 400 must land instead of an infinite amount.
    enemyOf(f).cMP = 0;
    (skills.*f.dmgEff)[0] = 0;
    chargeRolls();
    std::invoke(f.hit, dc);
    EXPECT_EQ(hero.cHP, 9600) << "slot " << f.slot;
    EXPECT_EQ(dc.floatingDMG[3], 400.0 * f.slot) << "slot " << f.slot;
  }
}

TEST_F(EnemyHit, TheHeroStopsAtZeroAndCannotCounterButThornsStillFire) {
  tree.counter = 100;
  pendThorns();
  hero.cHP = 400;  // exactly the total
  chargeRolls();   // no counter draw follows
  dc.enemyDamageCalcTwo();
  EXPECT_EQ(hero.cHP, 0);
  EXPECT_EQ(stats.enemyStatsTwo->cHP, 1e6 - 200 - 100);
  EXPECT_FALSE(dc.thorns || dc.thornspthree);

  // The first hit landed exactly on 0. Now the hero has less HP than the hit takes, so without the
  // floor the value would turn negative. Again no counter draw is scripted.
  hero.cHP = 50;
  enemyOf(kSlotFields[2]).cMP = 0;  // unpaid: 160 of 400
  chargeRolls();
  dc.enemyDamageCalcThree();
  EXPECT_EQ(hero.cHP, 0);
}

TEST_F(EnemyHit, EnemyChargesAreSharedByTheFiveSlots) {
  struct Case {
    const char* what;
    float frenzy, power, armour;
    int32_t frenzyDraw, powerDraw, armourDraw;
    int32_t frenzyAfter, powerAfter, armourAfter;
  };
  // Each chance counts five times; the counts grow by one per success.
  const Case cases[] = {
      {"20 always charges", 20, 0, 0, 100, 1, 1, 1, 0, 0},
      {"0.2 charges on a draw of 1", 0, 0.2f, 0, 100, 1, 1, 1, 1, 0},
      {"19.8 misses a draw of 100", 0, 0, 19.8f, 1, 1, 100, 1, 1, 0},
      {"every kind", 20, 20, 20, 100, 100, 100, 2, 2, 1},
  };
  // The counts carry over from case to case although the slot changes: the four cases run on slots
  // 1 to 4, and slot 5 strikes after the loop. Frenzy goes 1, 1, 1, 2; power 0, 1, 1, 2; armour 0,
  // 0, 0, 1.
  int32_t i = 0;
  for (const Case& c : cases) {
    const EnemySlotFields& f = kSlotFields[static_cast<size_t>(i++ % 5)];
    tree.frenzycharge = c.frenzy;
    tree.powercharge = c.power;
    tree.armorcharge = c.armour;
    chargeRolls(c.frenzyDraw, c.powerDraw, c.armourDraw);
    std::invoke(f.hit, dc);
    EXPECT_EQ(dc.frenzychargeE, c.frenzyAfter) << c.what;
    EXPECT_EQ(dc.powerchargeE, c.powerAfter) << c.what;
    EXPECT_EQ(dc.armorchargeE, c.armourAfter) << c.what;
  }
  // A decay routine starts only while its kind's flag is clear; the running
  // routine sets it, so each kind starts once.
  EXPECT_EQ(effectRoutines(), (std::vector<std::string>{"frenzyChargeE", "powerChargeE", "armorChargeE"}));
  started.names.clear();
  // The chances of 20 from the last case still stand, so the default draws of 100 do charge here:
  // frenzy goes from 2 to 3, armour from 1 to 2.
  dc.frenzychargeboolE = dc.powerchargeboolE = dc.armorchargeboolE = true;
  chargeRolls();
  dc.enemyDamageCalcFive();
  EXPECT_EQ(dc.frenzychargeE, 3);
  EXPECT_EQ(dc.armorchargeE, 2);
  EXPECT_TRUE(effectRoutines().empty());
}

TEST_F(EnemyHit, TheHeroCountersWithItsOwnTotal) {
  struct Case {
    const char* what;
    // The two chances are added: 0.3 + 0.2 = 0.5 meets a draw of 0 but not 1, and 60 + 40 = 100
    // meets a draw of 100.
    float treeChance, petChance;
    int32_t draw;
    double enemyHP;
    bool counters, kills;
  };
  const Case cases[] = {
      {"0.5 on a draw of 0", 0.3f, 0.2f, 0, 1000, true, false},
      {"0.5 on a draw of 1", 0.3f, 0.2f, 1, 1000, false, false},
      {"100 on a draw of 100", 60, 40, 100, 1000, true, false},
      {"exactly the hero's total kills", 100, 0, 50, 300, true, true},
  };
  // The hero's HP is not refilled: 5 slots x 4 cases x 400 uses 8000 of the 10000. A fifth case
  // would bring the hero to 0 on the very last hit, and a hero at 0 does not counter.
  for (const EnemySlotFields& f : kSlotFields) {
    for (const Case& c : cases) {
      started.names.clear();
      clearLog();
      battle.enemyIsDead[f.slot - 1] = false;
      dc.status[2]->setActive(false);
      dc.floatingDMG[f.counterSlot] = 0;
      tree.counter = c.treeChance;
      petSum.counter = c.petChance;
      enemyOf(f).cHP = c.enemyHP;
      chargeRolls();
      g.random->expectInt(0, 101, c.draw);
      std::invoke(f.hit, dc);
      const std::string what = "slot " + std::to_string(f.slot) + ", " + c.what;
      EXPECT_EQ(enemyOf(f).cHP, c.counters ? c.enemyHP - 300 : c.enemyHP) << what;
      EXPECT_EQ(battle.enemyIsDead[f.slot - 1], c.kills) << what;
      EXPECT_EQ(startedCount(f.fade) > 0, c.kills) << what;
      EXPECT_EQ(shown(dc.status, 2), c.counters) << what;
      EXPECT_EQ(dc.floatingDMG[f.counterSlot], c.counters ? 300 : 0) << what;
      const std::vector<std::string> lines = logLines();
      EXPECT_EQ(lines.back() == f.counterText, c.counters) << what;
    }
  }
}

TEST_F(EnemyHit, PendingThornsAreReleasedOnceOnTheStrikingEnemy) {
  for (const EnemySlotFields& f : kSlotFields) {
    clearLog();
    pendThorns();
    enemyOf(f).cHP = 1e6;
    enemyOf(f).cMP = 0;  // thorns reflect the full total also after an unpaid hit
    (skills.*f.dmgEff)[0] = 2.5f;
    chargeRolls();
    std::invoke(f.hit, dc);
    EXPECT_EQ(enemyOf(f).cHP, 1e6 - 400 * 0.5f - 400 * 0.25f) << "slot " << f.slot;
    EXPECT_EQ(dc.floatingDMG[f.thornsSlot], 300) << "slot " << f.slot;
    EXPECT_FALSE(dc.thorns || dc.thornspthree) << "slot " << f.slot;
    // A release clears the flag but leaves the factor, so the flag alone tells whether thorns are
    // pending.
    EXPECT_EQ(dc.thornsdmg, 0.5f) << "slot " << f.slot;
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{f.dealt + std::string("160.0 damage!"), "Hero dealt 200.0 Thorns damage!",
                                        "Pet 3 dealt 100.0 Thorns damage!"}))
        << "slot " << f.slot;
  }
  // The next hit releases none.
  stats.enemyStats->cHP = 1e6;
  chargeRolls();
  dc.enemyDamageCalc();
  EXPECT_EQ(stats.enemyStats->cHP, 1e6);
}

TEST_F(EnemyHit, ACounterKillIsFollowedByTheThornsKill) {
  for (const EnemySlotFields& f : kSlotFields) {
    started.names.clear();
    clearLog();
    battle.enemyIsDead[f.slot - 1] = false;
    tree.counter = 100;
    // The counter takes 300 from 250 and the HP stops at 0. Pet 4's thorns, 400 x 0.5 = 200, then
    // meet an enemy that is already dead.
    enemyOf(f).cHP = 250;
    dc.thornspfour = true;
    dc.thornsdmgpfour = 0.5f;
    chargeRolls();
    g.random->expectInt(0, 101, 7);
    std::invoke(f.hit, dc);
    EXPECT_EQ(enemyOf(f).cHP, 0) << "slot " << f.slot;
    EXPECT_TRUE(battle.enemyIsDead[f.slot - 1]) << "slot " << f.slot;
    // One start comes from the counter kill and one from the thorns kill: the thorns do not skip
    // an enemy already marked dead.
    EXPECT_EQ(startedCount(f.fade), 2) << "slot " << f.slot;
    EXPECT_EQ(logLines(), (std::vector<std::string>{f.dealt + std::string("400.0 damage!"), f.counterText,
                                                    "Pet 4 dealt 200.0 Thorns damage!"}))
        << "slot " << f.slot;
  }
}

TEST_F(EnemyHit, AClosedCombatLogGetsNoLines) {
  // The hit, the slow, the counter and both thorns would each write a line; a closed log drops the
  // lines but must not change the HP results.
  ui.logOpened = false;
  pendThorns();
  armEveryEffect(kSlotFields[0], 0);
  tree.counter = 100;
  chargeRolls();
  g.random->expectInt(0, 101, 0);
  dc.enemyDamageCalc();
  EXPECT_EQ(hero.cHP, 10000 - 400 - 30);  // the burn's first tick is 30
  EXPECT_EQ(stats.enemyStats->cHP, 1e6 - 300 - 200 - 100);
  EXPECT_TRUE(test::combatLog(*g.game).empty());
}

TEST_F(EnemyHit, BurnTicksKeepTheHeroAtZeroDuringTheLastStand) {
  for (bool lastStand : {false, true}) {
    battle.cannotdie = lastStand;
    hero.cHP = 30;
    dc.floatingDMG[19] = 0;
    // Calls the burn step directly. 30 - 50 = -20: outside the last stand this step sets no floor,
    // unlike the hit itself, which stops at 0. The full 50 is shown either way.
    damage::burnHero(dc, 50);
    EXPECT_EQ(hero.cHP, lastStand ? 0 : -20) << lastStand;
    EXPECT_EQ(dc.floatingDMG[19], 50) << lastStand;
  }
}

}  // namespace
}  // namespace fw
