/*
 * Exercises the step an enemy slot runs ahead of its cast: healing by the kill count, mana from
 * the talent tree, then the cast time with its limits and pending slows. Tests write the unit's
 * record and the battle counters, run the step, and read back HP, MP, the unit's cast time and the
 * per-row table eAS. Expected values repeat the single-precision arithmetic in the same order,
 * because the comparisons are exact.
 */
#include <functional>

#include "damage/EnemyTestKit.h"

namespace fw {
namespace {

using test::EnemyFixture;
using test::EnemySlotFields;
using test::kSlotFields;

class EnemyPreCast : public EnemyFixture {};

TEST_F(EnemyPreCast, HealthGrowsWithTheKillCount) {
  struct Case {
    const char* what;
    int32_t kills;
    double hp;
    double hpAfter;
  };
  // mHP 1000: a = 1000 x (kills / 100, in single precision) / 100.
  const Case cases[] = {
      {"no kills", 0, 500, 500},
      {"250 kills", 250, 500, 525},
      {"333 kills, the share in single precision", 333, 500, 500 + 1000.0 * static_cast<double>(333 / 100.0f) / 100.0},
      {"10,000 kills refill", 10000, 500, 1000},
      {"full health", 10000, 1000, 1000},
  };
  for (const EnemySlotFields& f : kSlotFields) {
    for (const Case& c : cases) {
      UnitStats& e = enemyOf(f);
      e.mHP = 1000;
      e.cHP = c.hp;
      battle.enemyKilledCount = c.kills;
      // The five slots add to this same entry, so it is zeroed for each run.
      dc.floatingDMG[11] = 0;
      std::invoke(f.preCast, dc);
      EXPECT_EQ(e.cHP, c.hpAfter) << "slot " << f.slot << ", " << c.what;
      // The shown number is the HP really gained, not the computed amount: 10,000 kills give 1000
      // x 100 / 100 = 1000, but from 500 HP just 500 fit and 500 is shown.
      EXPECT_EQ(dc.floatingDMG[11], c.hpAfter - c.hp) << "slot " << f.slot << ", " << c.what;
    }
  }
}

TEST_F(EnemyPreCast, ManaFromTheTalentTree) {
  struct Case {
    const char* what;
    float mpregen;
    double mp;
    double mpAfter;
  };
  // mMP 200: a = 200 x (mpregen / 100, in single precision) x 10.
  const Case cases[] = {
      {"2.5 percent", 2.5f, 100, 100 + 200.0 * static_cast<double>(2.5f / 100.0f) * 10.0},
      {"10 percent refills", 10, 100, 200},
      {"none, even without mana", 0, 0, 0},
      {"full mana", 10, 200, 200},
  };
  UnitStats& e = *stats.enemyStatsFour;
  for (const Case& c : cases) {
    e.mMP = 200;
    e.cMP = c.mp;
    tree.mpregen = c.mpregen;
    dc.floatingDMG[12] = 0;
    dc.checkEManaFour();
    EXPECT_EQ(e.cMP, c.mpAfter) << c.what;
    // As with health, the part cut off by the maximum is not shown: 10 percent yields 200 x 0.1 x
    // 10 = 200, of which 100 fits.
    EXPECT_EQ(dc.floatingDMG[12], c.mpAfter - c.mp) << c.what;
  }
}

TEST_F(EnemyPreCast, CastTimeFromTheSlotsOwnRowTurnsAndCost) {
  struct Case {
    const char* what;
    float bAS;
    int32_t turns, frenzy;
    double mp;  // the row costs 1.5 x 10 = 15
    float cast;
  };
  // Turns and frenzy charges are added into one divisor, 1.5 + 0.3 = 1.8; multiplying them would
  // give 1.95.
  const float divisor = (50 / 100.0f + 1.0f) + 30 / 100.0f;
  const Case cases[] = {
      {"mana exactly the cost: paid", 2, 50, 30, 15, 2.0f * 0.8f / (25.0f / 100.0f + 1.0f) / divisor},
      {"mana short: unpaid", 2, 50, 30, 14.5, 2.0f / divisor},
      {"100 turns and 100 frenzy charges divide by 3", 3, 100, 100, 0, 1},
      {"first turn, unpaid", 2, 0, 0, 0, 2},
      {"below the least cast time", 0.001f, 0, 0, 0, 0.01f},
      {"above the longest cast time", 20, 0, 0, 0, 5},
  };
  // The map's multiplier and the row's cast efficiency act on a paid cast alone: 2 x 0.8 / 1.25 /
  // 1.8 is about 0.71, unpaid 2 / 1.8 about 1.11.
  maps.castTimeMultiplier = 25;
  for (const EnemySlotFields& f : kSlotFields) {
    for (const Case& c : cases) {
      // Every other slot's fields would give another result.
      for (const EnemySlotFields& other : kSlotFields) {
        battle.*other.row = 0;
        battle.*other.turns = 0;
        skills.*other.manaCost = Array<int32_t>::Of({0, 0, 1000000});
      }
      UnitStats& e = enemyOf(f);
      // Must come after the loop above, which also overwrites this slot's own row, turns and cost.
      battle.*f.row = 2;
      battle.*f.turns = c.turns;
      skills.*f.manaCost = Array<int32_t>::Of({0, 0, 10});
      dc.frenzychargeE = c.frenzy;
      e.bAS = c.bAS;
      e.cMP = e.mMP = c.mp;
      e.scaledMPEFF = Array<float>::Of({1, 1, 1.5f});
      e.scaledCastEFF = Array<float>::Of({0.5f, 0.5f, 0.8f});
      // A fresh table per case, so a write to a row other than 2 would show.
      dc.eAS = Array<float>::New(3);
      std::invoke(f.preCast, dc);
      EXPECT_EQ(e.cAS, c.cast) << "slot " << f.slot << ", " << c.what;
      EXPECT_EQ(dc.eAS[2], c.cast) << "slot " << f.slot << ", " << c.what;
      EXPECT_EQ(dc.eAS[0], 0) << "slot " << f.slot << ", " << c.what;
    }
  }
}

TEST_F(EnemyPreCast, TheFirstEnemyTakesEveryPendingSlow) {
  // Unpaid rows: cast = bAS.
  skills.skillERowManaCost = Array<int32_t>::Of({1000000, 1000000, 1000000});
  skills.skillERowManaCostThree = skills.skillERowManaCost;
  UnitStats& first = *stats.enemyStats;
  UnitStats& next = *stats.enemyStatsThree;
  // Small enough that the slowed time stays within the limits: 0.1 / 0.1512 is about 0.66.
  first.bAS = 0.1f;
  next.bAS = 0.1f;
  dc.slowedEnemy = dc.slowedEnemypone = dc.slowedEnemyptwo = dc.slowedEnemypthree = dc.slowedEnemypfour = true;
  dc.slowedEnemyMulti = 0.5f;
  dc.slowedEnemyMultipone = 0.9f;
  dc.slowedEnemyMultiptwo = 0.8f;
  dc.slowedEnemyMultipthree = 0.7f;
  dc.slowedEnemyMultipfour = 0.6f;
  dc.checkEMana();
  EXPECT_EQ(first.cAS, 0.1f / 0.5f / 0.9f / 0.8f / 0.7f / 0.6f);
  EXPECT_FALSE(dc.slowedEnemy || dc.slowedEnemypone || dc.slowedEnemyptwo || dc.slowedEnemypthree ||
               dc.slowedEnemypfour);
  EXPECT_EQ(dc.slowedEnemyMultiptwo, 0.8f);  // the divisor keeps its value
  dc.checkEManaThree();
  EXPECT_EQ(next.cAS, 0.1f);
}

TEST_F(EnemyPreCast, SlowsAreClampedAfterwards) {
  struct Case {
    float bAS, cast;
  };
  // A slow of 0.5: a 20-second enemy is already at 5 and stays there; a
  // 1-second enemy becomes 2.
  const Case cases[] = {{20, 5}, {1, 2}};
  skills.skillERowManaCostTwo = Array<int32_t>::Of({1000000, 1000000, 1000000});
  for (const Case& c : cases) {
    stats.enemyStatsTwo->bAS = c.bAS;
    // Armed again in each pass because the step uses the flag up. The first pass gives 5 / 0.5 =
    // 10, which the second clamp brings back to 5.
    dc.slowedEnemyptwo = true;
    dc.slowedEnemyMultiptwo = 0.5f;
    dc.checkEManaTwo();
    EXPECT_EQ(stats.enemyStatsTwo->cAS, c.cast) << c.bAS;
  }
}

TEST_F(EnemyPreCast, AttackSpeedsAreSharedByRow) {
  stats.enemyStats->bAS = 2;
  stats.enemyStatsThree->bAS = 3;
  dc.checkEMana();
  dc.checkEManaThree();
  // The table has one entry per row, not per slot: both enemies are in row 0, so the last to run
  // overwrites the other's value.
  EXPECT_EQ(dc.eAS[0], 3);
  dc.checkEMana();
  EXPECT_EQ(dc.eAS[0], 2);
}

TEST_F(EnemyPreCast, TheMirrorsRecordIsEnemyOne) {
  stats.enemyStats = stats.enemyStatsSelf;
  UnitStats& self = *stats.enemyStatsSelf;
  self.bAS = 4;
  self.cHP = self.mHP = 10;
  // The fixture filled these arrays for the five slot records alone, so the mirror's record needs
  // its own. Row 0 then gives 4 x 0.5 = 2.
  self.scaledMPEFF = Array<float>::Of({1, 1, 1});
  self.scaledCastEFF = Array<float>::Of({0.5f, 1, 1});
  dc.checkEMana();
  EXPECT_EQ(self.cAS, 2);
  EXPECT_EQ(dc.eAS[0], 2);
}

}  // namespace
}  // namespace fw
