/*
 * Checks the stat rules by driving a headless game: each test sets hero stats, bonuses or flags,
 * runs a reset, the scaling or the mirror copy, and reads the results back from the same records.
 * BaseStats has to come first, since ScaledHeroStats works from the values it sets. One scaling
 * run yields damage rows, maxima, armors and pool caps, then settles current HP and MP by a fill
 * or from the supply pools. Because a fill uses up the flag that caused it, several tests run the
 * scaling once before the case they are after. Expected doubles are compared exactly, so the order
 * and the float or double width of each term matter.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "stats/StatsTestKit.h"

namespace fw {
namespace {

using test::StatsGame;

// A reset hero with active skills in rows 0 and 2 and none in row 1. The member g has to stay
// above hero, which is bound through it. The tests keep reading this one reference after resets
// and scaling runs, so both must fill the record in place.
struct HeroStats : ::testing::Test {
  StatsGame g;
  UnitStats& hero = *g.stats.heroStats;

  HeroStats() {
    g.stats.BaseStats();
    // Slots go four to a row: slot 0 feeds row 0 and slot 8 feeds row 2. Slot 4, which some tests
    // fill, feeds row 1.
    g.skills.SkillActive[0] = StatsGame::skill(SkillElements::Normal);
    g.skills.SkillActive[8] = StatsGame::skill(SkillElements::Fire);
    g.skills.skillRowDMGEFF = Array<float>::Of({1.5f, 3.0f, 2.0f});
    g.skills.skillRowMPEFF = Array<float>::Of({1.1f, 1.2f, 1.3f});
    g.skills.skillRowCastEFF = Array<float>::Of({0.9f, 0.8f, 0.7f});
  }
};

// With no bonuses the formulas shrink to small sums. Element damage is base 3 plus the reset's 2,
// so 5, times the row's multiplier: 7.5 in row 0 and 10 in row 2.
TEST_F(HeroStats, NewGameWithNeutralBonuses) {
  g.stats.ScaledHeroStats();
  EXPECT_EQ(hero.scaledBase, 3);
  EXPECT_EQ(hero.scaledPDMG[0], 5 * 1.5);
  EXPECT_EQ(hero.scaledFDMG[2], 5 * 2.0);
  // Row 1 has no active skill: no damage in any element, multipliers copied.
  for (auto rows : {hero.scaledPDMG, hero.scaledFDMG, hero.scaledIDMG, hero.scaledLDMG, hero.scaledWDMG,
                    hero.scaledCDMG, hero.scaledHDMG})
    EXPECT_EQ(rows[1], 0);
  EXPECT_EQ(hero.scaledFDMG[0], 0);
  EXPECT_EQ(hero.scaledPDMG[2], 0);
  EXPECT_EQ(hero.scaledMPEFF[1], 1.2f);
  EXPECT_EQ(hero.scaledCastEFF[1], 0.8f);
  EXPECT_EQ(hero.scaledCastEFF[2], 0.7f);
  EXPECT_EQ(hero.mHP, 40);
  // The MP formula divides by 3 and the HP formula does not: 15 + 5 gives 20 / 3, while 30 + 10
  // gives 40.
  EXPECT_EQ(hero.mMP, 20.0 / 3);
  for (double armor :
       {hero.sPArmor, hero.sFArmor, hero.sIArmor, hero.sLArmor, hero.sWArmor, hero.sCArmor, hero.sHArmor})
    EXPECT_EQ(armor, 2);
  // The reset's first-time flag fills the hero and is used up.
  EXPECT_EQ(hero.cHP, 40);
  EXPECT_EQ(hero.cMP, 20.0 / 3);
  EXPECT_FALSE(g.stats.firstTimeEver);
}

TEST_F(HeroStats, PutsNewRowArraysInEveryTime) {
  g.stats.ScaledHeroStats();
  // The inputs do not change between the two runs, so equal values would prove nothing. Only
  // sameAs shows whether the second run built new rows or wrote into the old ones.
  const Array<double> before = hero.scaledPDMG;
  const Array<float> mp = hero.scaledMPEFF;
  g.stats.ScaledHeroStats();
  EXPECT_FALSE(hero.scaledPDMG.sameAs(before));
  EXPECT_FALSE(hero.scaledMPEFF.sameAs(mp));
  EXPECT_EQ(before[0], 7.5);  // an earlier holder keeps its values
}

// Every bonus source at once. The expected values are the formulas written
// out again with the same float and double terms.
TEST_F(HeroStats, EveryBonusSourceWithItsPrecision) {
  // Awareness is a flat term outside the percentage factors. Damage takes it twice, once inside
  // the base and once more per row, and MP takes only a tenth of it.
  const double A = 12.5;
  g.game->ascendController().rebirth->awarenesspre = A;
  // A perk is worth its bonus times its level in percent: 2.5 x 3 gives 7.5 %, a factor of 1.075.
  g.setPerk(12, 2.5, 3);  // Training Multiplier
  g.setPerk(11, 1.5, 7);  // Passive Multiplier
  g.setPerk(6, 3, 1.1);   // HP Up
  g.setPerk(7, 0.7, 3);   // MP Up
  g.setPerk(5, 1.3, 2);   // Armor Up
  // The counts act as percentages: 7 of item 8 multiply maximum HP by 1.07, and 3 of item 10
  // multiply maximum MP by 1.03.
  g.setUnique(8, 7);
  g.setUnique(10, 3);
  EquipItem& E = g.equip;
  E.str = 12.3, E.damageEffectiveness = 7.7, E.bhp = 45, E.bmp = 21, E.stamina = 9.1, E.intelligence = 4.4;
  E.hitpoints = 6.6, E.manapoints = 3.3, E.armorEffectiveness = 2.2, E.def = 1.9;
  E.fdmg = 13, E.pfdmg = 17.5, E.fdef = 8, E.pfdef = 4.5, E.pdef = 3, E.ppdef = 1.5;
  TreeItem& T = g.tree;
  T.str = 3.3f, T.damageEffectiveness = 2.1f, T.bhp = 7.5f, T.bmp = 2.25f, T.stamina = 1.7f, T.intelligence = 0.3f;
  T.hitpoints = 1.1f, T.manapoints = 0.7f, T.armorEffectiveness = 0.9f, T.def = 1.3f;
  T.fdmg = 2.2f, T.pfdmg = 4.4f, T.fdef = 0.6f, T.pfdef = 0.35f;
  hero.LVL = 13;
  hero.STR = 11, hero.DEF = 6, hero.STA = 9, hero.INT = 5;
  hero.FDMG = 4.5, hero.pFDMG = 12, hero.FArmor = 3.5, hero.pFArmor = 2, hero.pbHP = 4, hero.pbMP = 2;
  // Rows 1 and 2 now both deal fire damage, so their results may differ by the row multiplier
  // alone. 1.7f is not exact in binary, which shows that it is widened from float and not read as
  // the double 1.7.
  g.skills.SkillActive[4] = StatsGame::skill(SkillElements::Fire);
  g.skills.skillRowDMGEFF[1] = 1.7f;

  g.stats.ScaledHeroStats();

  // The product is formed in double, narrowed to float, and only then divided. b scales the hero's
  // own damage, HP, MP and armor stats, flat and percent alike, while a scales the STR, STA, INT
  // and DEF points. Equipment and tree terms take neither.
  const float b = 1.0f + static_cast<float>(2.5 * 3) / 100.0f;
  const float a = 1.0f + static_cast<float>(1.5 * 7) / 100.0f;
  const double L = 13;
  // STR counts as 11 x 1.105 = 12.155, so the percentages add up to 12.3 + 12.155 + 3.3 = 27.755.
  // Then 1.27755 x 3 x 1.077 x 1.021 x 13 + 12.5 is about 67.29.
  const double base = A + (1 + (12.3 + static_cast<double>(11.0f * a) + static_cast<double>(3.3f)) / 100) * 3 *
                              (1 + 7.7 / 100) * static_cast<double>(1.0f + 2.1f / 100.0f) * L;
  EXPECT_EQ(hero.scaledBase, base);
  // The same terms all in double land elsewhere: the case tells them apart.
  EXPECT_NE(hero.scaledBase,
            A + (1 + (12.3 + 11.0 * (1 + 10.5 / 100) + 3.3) / 100) * 3 * (1 + 7.7 / 100) * (1 + 2.1 / 100) * L);

  // Flat damage adds up to about 87.33 and the percentages to 12.9 + 17.5 + 4.4 = 34.8. So 87.33 x
  // 1.348 x 1.7 + 12.5 is about 212.6.
  const double fire = A + (base + 4.5 * b + 13 + static_cast<double>(2.2f)) *
                              (1 + (12 * static_cast<double>(b) + 17.5 + static_cast<double>(4.4f)) / 100) *
                              static_cast<double>(1.7f);
  EXPECT_EQ(hero.scaledFDMG[1], fire);
  EXPECT_EQ(hero.scaledFDMG[2], A + (base + 4.5 * b + 13 + static_cast<double>(2.2f)) *
                                        (1 + (12 * static_cast<double>(b) + 17.5 + static_cast<double>(4.4f)) / 100) *
                                        2.0);
  // Normal damage gets the shared base and the reset's own 2, scaled by b. The zeros hold the
  // places of the equipment, tree and percent terms, so a fire bonus leaking into this element
  // would show.
  EXPECT_EQ(hero.scaledPDMG[0], A + (base + 2 * static_cast<double>(b) + 0 + 0) * (1 + (0 + 0 + 0) / 100.0) * 1.5);

  // The HP perk multiplies the whole sum, awareness included, unlike the other factors. Flat HP is
  // 32.25 + 10 + 45 + 7.5 = 94.75, and the result is about 1860.8.
  const double hp =
      (A +
       (30 * static_cast<double>(b) + 10 + 45 + static_cast<double>(7.5f)) * (1 + 4 * static_cast<double>(b) / 100) *
           (1 + (9.1 + static_cast<double>(9.0f * a) + static_cast<double>(1.7f)) / 100) * L *
           static_cast<double>(1.0f + 7.0f / 100.0f) * (1 + 6.6 / 100) * static_cast<double>(1.0f + 1.1f / 100.0f)) *
      static_cast<double>(1.0f + static_cast<float>(3 * 1.1) / 100.0f);
  EXPECT_EQ(hero.mHP, hp);
  // The division by 3 comes straight after the level, and the factors keep this order because
  // regrouping them could change the last bits of an exact comparison.
  const double mp =
      (0.1 * A +
       (15 * static_cast<double>(b) + 5 + 21 + static_cast<double>(2.25f)) * (1 + 2 * static_cast<double>(b) / 100) *
           (1 + (4.4 + static_cast<double>(5.0f * a) + static_cast<double>(0.3f)) / 100) * L / 3 *
           static_cast<double>(1.0f + 3.0f / 100.0f) * (1 + 3.3 / 100) * static_cast<double>(1.0f + 0.7f / 100.0f)) *
      static_cast<double>(1.0f + static_cast<float>(0.7 * 3) / 100.0f);
  EXPECT_EQ(hero.mMP, mp);

  const float armorUp = 1.0f + static_cast<float>(1.3 * 2) / 100.0f;
  // The DEF points are divided by 100 before a multiplies them, all in float, whereas STR, STA and
  // INT are multiplied by a first and divided later in double.
  const float defPoints = 1.0f + 6.0f / 100.0f * a;
  const double fireArmor =
      (A + (3.5 * static_cast<double>(b) + 1 + 8 + static_cast<double>(0.6f)) * (1 + 2 * static_cast<double>(b) / 100) *
               L * static_cast<double>(defPoints) * (1 + 2.2 / 100) * (1 + 1.9 / 100) * (1 + 4.5 / 100) *
               static_cast<double>(1.0f + 0.9f / 100.0f) * static_cast<double>(1.0f + 1.3f / 100.0f) *
               static_cast<double>(1.0f + 0.35f / 100.0f)) *
      static_cast<double>(armorUp);
  EXPECT_EQ(hero.sFArmor, fireArmor);
  // Normal armor keeps the reset's 1 and takes its own equipment terms, 3 flat and 1.5 %. The
  // closing 1.0 stands for a tree percentage that is not set here.
  const double normalArmor =
      (A + (1 * static_cast<double>(b) + 1 + 3 + 0) * (1 + 0 * static_cast<double>(b) / 100) * L *
               static_cast<double>(defPoints) * (1 + 2.2 / 100) * (1 + 1.9 / 100) * (1 + 1.5 / 100) *
               static_cast<double>(1.0f + 0.9f / 100.0f) * static_cast<double>(1.0f + 1.3f / 100.0f) * 1.0) *
      static_cast<double>(armorUp);
  EXPECT_EQ(hero.sPArmor, normalArmor);
}

TEST_F(HeroStats, RefillTakesTheFirstCauseOnly) {
  struct Case {
    bool dead, leveled, first, pvp;
    bool deadAfter, leveledAfter, firstAfter;
  };
  // The causes rank dead, leveled, first time, pvp. In the first row three flags are set and only
  // the death flag is cleared, so the other two stay pending for later runs.
  const Case cases[] = {
      {true, true, true, false, false, true, true},
      {false, true, true, false, false, false, true},
      {false, false, true, true, false, false, false},
      {false, false, false, true, false, false, false},
  };
  for (const Case& c : cases) {
    g.battle.heroIsDeadBool = c.dead;
    g.stats.heroLeveled = c.leveled;
    g.stats.firstTimeEver = c.first;
    g.battle.pvp = c.pvp;
    hero.cHP = 1;
    hero.cMP = 2;
    // The pool could also raise HP from 1 to 40, but that would leave 961 in it. An untouched 1000
    // is what proves that a fill took place.
    g.resources.hpPool = 1000;
    g.stats.ScaledHeroStats();
    EXPECT_EQ(hero.cHP, 40);
    EXPECT_EQ(hero.cMP, 20.0 / 3);
    EXPECT_EQ(g.resources.hpPool, 1000) << "a fill does not use the pools";
    EXPECT_EQ(g.battle.heroIsDeadBool, c.deadAfter);
    EXPECT_EQ(g.stats.heroLeveled, c.leveledAfter);
    EXPECT_EQ(g.stats.firstTimeEver, c.firstAfter);
  }
}

TEST_F(HeroStats, SupplyPoolsPayTheDeficit) {
  // Without this run the first-time flag would still be set, and the first case would be filled
  // for nothing instead of drawing on the pools.
  g.stats.ScaledHeroStats();  // the first fill
  struct Case {
    double cHP, hpPool, cMP, mpPool;
    double cHPAfter, hpPoolAfter, cMPAfter, mpPoolAfter;
  };
  const double mMP = 20.0 / 3;
  // In the first row HP lacks 24.5 and the pool pays 24, and MP lacks 5.67 and the pool pays 5.
  // The fraction is given to the hero, so current values end exactly at the maximum.
  const Case cases[] = {
      // Enough in the pool: full, and the pool loses the truncated deficit.
      {15.5, 30, 1, 10, 40, 30 - 24, mMP, 10 - 5},
      // Too little: the whole pool goes in and the pool is empty.
      {15.5, 20.25, 1, 2, 35.75, 0, 3, 0},
      // Above the maximum: the truncated surplus goes back into the pool.
      {52.75, 0, 9, 0.5, 40, 12, mMP, 0.5 + 2},
      // An exact match empties the pool.
      {10, 30, mMP, 0, 40, 0, mMP, 0},
  };
  for (const Case& c : cases) {
    hero.cHP = c.cHP;
    hero.cMP = c.cMP;
    g.resources.hpPool = c.hpPool;
    g.resources.mpPool = c.mpPool;
    g.stats.ScaledHeroStats();
    EXPECT_EQ(hero.cHP, c.cHPAfter) << c.cHP;
    EXPECT_EQ(g.resources.hpPool, c.hpPoolAfter) << c.cHP;
    EXPECT_EQ(hero.cMP, c.cMPAfter) << c.cHP;
    EXPECT_EQ(g.resources.mpPool, c.mpPoolAfter) << c.cHP;
  }
}

TEST_F(HeroStats, PoolCapsTruncateAndSaturate) {
  // The counters are percentages on top of the maximum: 40 HP with 50 gives a cap of 60.
  g.resources.hpPoolMaxCounter = 50;
  g.resources.mpPoolMaxCounter = 10;
  g.stats.ScaledHeroStats();
  EXPECT_EQ(g.resources.hpPoolMax, 60);
  EXPECT_EQ(g.resources.mpPoolMax, 7);  // 6.67 x 1.1, truncated
  hero.bHP = 1e300;
  hero.bMP = -1e300;
  g.stats.ScaledHeroStats();
  // The cap is held at the largest 32-bit int, since converting a larger double to int is
  // undefined in C++. A maximum replaced by 9999 would have given 14998 here, so a huge but finite
  // HP is kept.
  EXPECT_EQ(g.resources.hpPoolMax, 2147483647);
  EXPECT_EQ(hero.mMP, 9999);
  // A negative maximum is replaced before the cap is taken from it, so the cap follows from 9999
  // and not from the bad value.
  EXPECT_EQ(g.resources.mpPoolMax, static_cast<int>(9999 * static_cast<double>(1.1f)));
}

TEST_F(HeroStats, RepairsImpossibleValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  hero.bHP = nan;
  hero.bMP = -500;
  g.skills.skillRowDMGEFF[0] = -1.0f;
  // Row 1 does have an active skill here, but its element matches none of the seven, so every
  // element's damage in that row has to stay 0.
  g.skills.SkillActive[4] = StatsGame::skill(static_cast<SkillElements>(9));  // no such element
  g.stats.ScaledHeroStats();
  EXPECT_EQ(hero.mHP, 9999);
  EXPECT_EQ(hero.mMP, 9999);
  EXPECT_EQ(hero.scaledPDMG[0], 0);  // negative damage becomes 0
  for (auto rows : {hero.scaledPDMG, hero.scaledFDMG, hero.scaledIDMG, hero.scaledLDMG, hero.scaledWDMG,
                    hero.scaledCDMG, hero.scaledHDMG})
    EXPECT_EQ(rows[1], 0);

  // A current value that is not a number becomes the maximum before the
  // pools are asked: the deficit is then 0.
  g.stats.BaseStats();
  // Uses up any fill the reset left pending. A fill would also give 40 and 20 / 3, and would hide
  // how a current value that is not a number is treated.
  g.stats.ScaledHeroStats();
  hero.cHP = nan;
  hero.cMP = nan;
  g.resources.hpPool = 5;
  g.stats.ScaledHeroStats();
  EXPECT_EQ(hero.cHP, 40);
  EXPECT_EQ(hero.cMP, 20.0 / 3);
  EXPECT_EQ(g.resources.hpPool, 5);

  // Infinite awareness: damage repaired to 0, maxima to 9999.
  g.game->ascendController().rebirth->awarenesspre = std::numeric_limits<double>::infinity();
  g.stats.ScaledHeroStats();
  EXPECT_EQ(hero.scaledPDMG[0], 0);
  EXPECT_EQ(hero.mHP, 9999);
  EXPECT_EQ(hero.mMP, 9999);
}

TEST(BaseStats, AnAscensionKeepsTalentPointsAndGoals) {
  StatsGame g;
  UnitStats& hero = *g.stats.heroStats;
  // None of these equals its reset value, so a field that was kept can be told from one that was
  // written again.
  hero.talentPoints = 7, hero.talentGoals = 40, hero.talentGoalsTower = 30, hero.talentGoalsLevel = 55;
  hero.LVL = 60, hero.STR = 4, hero.passivePoints = 9, hero.pHDMG = 3, hero.HArmor = 8;
  g.shell.ascending = true;
  g.stats.BaseStats();
  EXPECT_EQ(hero.talentPoints, 7);
  EXPECT_EQ(hero.talentGoals, 40);
  EXPECT_EQ(hero.talentGoalsTower, 30);
  EXPECT_EQ(hero.talentGoalsLevel, 55);
  EXPECT_EQ(hero.LVL, 1);
  EXPECT_EQ(hero.STR, 0);
  EXPECT_EQ(hero.passivePoints, 1);
  EXPECT_EQ(hero.pHDMG, 0);
  EXPECT_EQ(hero.HArmor, 1);
  EXPECT_EQ(hero.HDMG, 2);
  EXPECT_EQ(hero.bEXP, 5);
  EXPECT_EQ(g.stats.statBase, 1.12f);

  // The same reset outside an ascension also clears the talent points and puts two of the goals
  // back to 10.
  g.shell.ascending = false;
  g.stats.BaseStats();
  EXPECT_EQ(hero.talentPoints, 0);
  EXPECT_EQ(hero.talentGoals, 10);
  EXPECT_EQ(hero.talentGoalsTower, 10);
  EXPECT_EQ(hero.talentGoalsLevel, 55);  // never reset

  // One BaseStats call resets the enemy's record along with the hero's.
  const UnitStats& enemy = *g.stats.enemyStats;
  EXPECT_EQ(enemy.bHP, 5);
  EXPECT_EQ(enemy.bAS, 1.5f);
  EXPECT_EQ(enemy.cAS, 1.5f);
  EXPECT_EQ(enemy.WDMG, 0);
  EXPECT_EQ(enemy.WArmor, 1);
  EXPECT_EQ(enemy.LVL, 1);
}

TEST(MirrorStats, CopiesTheHeroIntoANewSlotOneRecord) {
  StatsGame g;
  g.stats.BaseStats();
  g.skills.SkillActive[0] = StatsGame::skill(SkillElements::Holy);
  g.skills.skillRowDMGEFF = Array<float>::Of({2, 1, 1});
  g.skills.skillRowMPEFF = Array<float>::Of({1.25f, 1.5f, 1.75f});
  g.skills.skillRowCastEFF = Array<float>::Of({0.5f, 0.25f, 0.75f});
  g.stats.ScaledHeroStats();
  UnitStats& hero = *g.stats.heroStats;
  // Differs from the maximum of 40, so the checks can tell a copied current value from a refilled
  // one.
  hero.cHP = 33;  // started the battle below its maximum
  const Ref<UnitStats> oldSelf = g.stats.enemyStatsSelf;

  g.stats.ScaledEnemyStatsSelf();
  // The mirror enemy is a new record that both enemy slots share; the record that was in the self
  // slot before is not reused.
  const Ref<UnitStats> copy = g.stats.enemyStats;
  EXPECT_EQ(copy, g.stats.enemyStatsSelf);
  EXPECT_NE(copy, oldSelf);
  EXPECT_EQ(copy->scaledHDMG[0], 10);
  EXPECT_EQ(copy->scaledHDMG[1], 0);
  EXPECT_FALSE(copy->scaledHDMG.sameAs(hero.scaledHDMG));
  EXPECT_EQ(copy->scaledMPEFF[2], 1.75f);
  EXPECT_EQ(copy->scaledCastEFF[1], 0.25f);
  EXPECT_EQ(copy->scaledBase, 3);
  EXPECT_EQ(copy->mHP, 40);
  EXPECT_EQ(copy->sbHP, 40);
  EXPECT_EQ(copy->cHP, 33);
  EXPECT_EQ(copy->sbMP, 20.0 / 3);
  EXPECT_EQ(copy->sCArmor, 2);
  // Level is not carried over: the reset hero stands at 1, while the new record still holds 0.
  EXPECT_EQ(copy->LVL, 0);
  EXPECT_EQ(copy->bAS, 0);
  EXPECT_EQ(copy->elementType, ElementType::Normal);
  EXPECT_EQ(copy->rarityType, RarityType::Common);

  // The copy holds its own values through the battle.
  hero.cHP = 1;
  // Writes into the hero's row in place, which would show in the copy if the two shared an array.
  hero.scaledHDMG[0] = 99;
  EXPECT_EQ(copy->cHP, 33);
  EXPECT_EQ(copy->scaledHDMG[0], 10);
}

}  // namespace
}  // namespace fw
