#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "stats/StatsTestKit.h"

namespace fw {
namespace {

using test::StatsGame;

// Powers as the rules take them: in double, from the widened float operands.
double pw(float base, float exponent) { return std::pow(static_cast<double>(base), static_cast<double>(exponent)); }

std::vector<double> armors(const UnitStats& e) {
  return {e.sPArmor, e.sFArmor, e.sIArmor, e.sLArmor, e.sWArmor, e.sCArmor, e.sHArmor};
}

struct EnemyScaling : ::testing::Test {
  StatsGame g;
  UnitStats& enemy = *g.stats.enemyStats;

  EnemyScaling() {
    g.makeWorlds();
    plainPools();
  }

  // The enemies draw their skills from pools of plain records: one hit per
  // element and nine supports, every multiplier 1 and nothing the
  // levelling changes, so the rows come out at 1 unless a test gives a
  // record figures of its own.
  void plainPools() {
    g.skills.skillPoolAct = Array<Ref<Skill>>::New(7);
    for (int32_t e = 0; e < 7; ++e) g.skills.skillPoolAct[e] = plain(static_cast<SkillElements>(e));
    g.skills.skillPoolSprt = Array<Ref<Skill>>::New(9);
    for (Ref<Skill>& s : g.skills.skillPoolSprt) s = plain(SkillElements::Normal);
  }
  static Ref<Skill> plain(SkillElements element) {
    Ref<Skill> s = StatsGame::skill(element);
    s->damageEffectiveness = s->damageDEffectiveness = s->armorEffectiveness = s->armorDEffectiveness = 1;
    s->manaMultiplier = s->castTimeMultiplier = s->critMulti = 1;
    s->attackCount = 1;
    return s;
  }
  // The enemy skill choice opens the active slots of rows 0 .. rows - 1 by
  // the current world's top level; two rows or more also open one support
  // slot, which draws.
  void openActiveRows(int32_t rows) {
    const int32_t levels[4] = {0, 52, 102, 152};
    g.worlds.world[g.worlds.currentWorld]->MaxEnemyLevel = levels[rows];
  }
  // The tower fills every skill slot: three hits, then nine supports.
  void expectTowerSkillDraws() {
    for (int32_t i = 0; i < 3; ++i) g.random->expectInt(0, 7, 0);
    for (int32_t i = 0; i < 9; ++i) g.random->expectInt(0, 9, 0);
  }

  // Starting HP and MP, the cast time, a full enemy and armours at its HP.
  void expectStart(double hp, double mp, float cast) {
    EXPECT_EQ(enemy.sbHP, hp);
    EXPECT_EQ(enemy.sbMP, mp);
    EXPECT_EQ(enemy.bAS, cast);
    expectFull(enemy);
    for (double a : armors(enemy)) EXPECT_EQ(a, hp);
  }

  void expectFull(const UnitStats& e) {
    EXPECT_EQ(e.mHP, e.sbHP);
    EXPECT_EQ(e.cHP, e.sbHP);
    EXPECT_EQ(e.mMP, e.sbMP);
    EXPECT_EQ(e.cMP, e.sbMP);
  }
};

// ---------------------------------------------------------------------------
// Normal world

TEST_F(EnemyScaling, NormalWorldFirstEnemy) {
  openActiveRows(1);
  g.stats.ScaledEnemyStats();
  // World 0, no kills, Common, Normal, no bonuses: sf = 1.
  EXPECT_EQ(g.stats.scalefactor, 1);
  EXPECT_EQ(g.stats.mapfactor, 1);
  EXPECT_EQ(enemy.rarityType, RarityType::Common);
  EXPECT_EQ(enemy.bHP, 20);
  EXPECT_EQ(enemy.PArmor, 5);
  EXPECT_EQ(enemy.sbHP, static_cast<double>(1.08f) * 20);
  EXPECT_NEAR(enemy.sbHP, 21.6, 1e-5);
  EXPECT_EQ(enemy.sbMP, 5 * static_cast<double>(1.05f));
  EXPECT_NEAR(enemy.sbMP, 5.25, 1e-6);
  EXPECT_EQ(enemy.scaledBase, static_cast<double>(0.001f));
  EXPECT_EQ(enemy.scaledPDMG[0], static_cast<double>(0.001f) * static_cast<double>(1.03f));
  EXPECT_NEAR(enemy.scaledPDMG[0], 0.00103, 1e-9);
  EXPECT_EQ(enemy.scaledPDMG[1], 0);  // no active skill in row 1
  EXPECT_EQ(enemy.bAS, 1.0f - 0.001f - 0.01f);
  EXPECT_NEAR(enemy.bAS, 0.989, 1e-6);
  EXPECT_EQ(enemy.sPArmor, 5 * static_cast<double>(1.1f));
  EXPECT_EQ(enemy.sFArmor, static_cast<double>(1.1f));
  EXPECT_EQ(enemy.sHArmor, static_cast<double>(1.1f));
  expectFull(enemy);
}

// A middle level with a rolled rarity and every tree and map bonus.
TEST_F(EnemyScaling, NormalWorldMiddleLevelWithBonuses) {
  g.worlds.currentWorld = 2;  // Ice
  g.battle.enemyKilledCount = 150;
  g.shell.MaxEnemyLevel = 200;
  g.random->expectFloat(0, 106, 10);  // Rare
  TreeItem& T = g.tree;
  T.str = 4, T.damageEffectiveness = 6, T.bhp = 30, T.stamina = 2, T.hitpoints = 3, T.bmp = 12;
  T.intelligence = 1.5f, T.manapoints = 2.5f, T.armorEffectiveness = 1.2f, T.def = 0.8f;
  T.idmg = 5, T.pidmg = 8, T.idef = 2, T.pidef = 1.5f, T.ldef = 1, T.pldef = 0.4f;
  MapItem& M = g.maps;
  M.damageEffectiveness = 20, M.hitpoints = 15, M.manaMultiplier = 10, M.armorEffectiveness = 5;
  // Row 0 gets the Frost hit, which the levelling at base 150 / 100 = 1
  // gives damage 3, mana (1 + 1) x 0.2 + 2 and cast (1 + 1) x -0.01 + 1.5.
  openActiveRows(1);
  Skill& frost = *g.skills.skillPoolAct[2];
  frost.damageEffectiveness = 1.3f;
  frost.manaMultiplier = 1.1f;
  frost.castTimeMultiplier = 0.95f;

  g.stats.ScaledEnemyStats();

  const float rf = 3;
  const float sf = static_cast<float>(150 + 1 + 200) * (2.0f / 100.0f + 1.0f);
  const float mapfactor = 20.0f / 100.0f + 1.0f;
  EXPECT_EQ(g.stats.rarityType, RarityType::Rare);
  EXPECT_EQ(enemy.rarityType, RarityType::Rare);
  EXPECT_EQ(g.stats.elementType, ElementType::Ice);
  EXPECT_EQ(g.stats.scalefactor, sf);
  EXPECT_EQ(g.stats.mapfactor, mapfactor);
  // Ice above 99 kills: HP 50, IDMG 1, IArmor x 10, LArmor x 0.5.
  EXPECT_EQ(enemy.bHP, 50);
  EXPECT_EQ(enemy.IDMG, 1);
  EXPECT_EQ(enemy.IArmor, 10);
  EXPECT_EQ(enemy.LArmor, 0.5);
  const double base = sf * ((4.0f / 100.0f + 1.0f) * (6.0f / 100.0f + 1.0f)) / 1000.0f;
  EXPECT_EQ(enemy.scaledBase, base);
  const double ice = base * pw(1.03f, sf) * (1 + static_cast<double>(5.0f * sf / 1000.0f)) * sf * rf * (1 + 0 / 100.0) *
                     mapfactor * 3.0 * static_cast<double>(1.0f + 8.0f / 100.0f * sf / 1000.0f);
  EXPECT_EQ(enemy.scaledIDMG[0], ice);
  EXPECT_EQ(enemy.scaledIDMG[2], 0);  // no active skill in row 2
  const float levelledMana = 2.0f * 0.2f, levelledCast = 2.0f * -0.01f;
  EXPECT_EQ(enemy.scaledMPEFF[0], levelledMana + 2.0f);
  EXPECT_EQ(enemy.scaledCastEFF[0], levelledCast + 1.5f);
  EXPECT_EQ(enemy.scaledMPEFF[1], 1);
  EXPECT_EQ(enemy.scaledCastEFF[2], 1);

  const double P = pw(2.0f / 100.0f + 1.08f, sf);
  const double hp = P * ((50 + static_cast<double>(30.0f * sf / 1000.0f)) * rf) *
                    static_cast<double>(1.0f + 15.0f / 100.0f) *
                    static_cast<double>(1.0f + 2.0f / 100.0f * sf / 1000.0f) *
                    static_cast<double>(1.0f + sf * (3.0f / 100.0f) / 1000.0f);
  EXPECT_EQ(enemy.sbHP, hp);
  const double mp =
      (5 + static_cast<double>(12.0f * sf / 500.0f)) * rf * pw(1.05f, sf) * static_cast<double>(1.0f + 10.0f / 100.0f) *
      static_cast<double>(1.0f + 1.5f / 100.0f * sf / 500.0f) * static_cast<double>(1.0f + 2.5f / 100.0f * sf / 500.0f);
  EXPECT_EQ(enemy.sbMP, mp);
  expectFull(enemy);

  auto armor = [&](double flat, float treeFlat, float treePercent) {
    return flat * static_cast<double>(rf + treeFlat) * pw(1.1f, sf) * (1 + 0 / 100.0) *
           static_cast<double>(1.0f + 5.0f / 100.0f) * static_cast<double>(1.0f + 1.2f / 100.0f) *
           static_cast<double>(1.0f + 0.8f / 100.0f) * static_cast<double>(1.0f + treePercent / 100.0f);
  };
  EXPECT_EQ(enemy.sIArmor, armor(10, 2, 1.5f));
  EXPECT_EQ(enemy.sLArmor, armor(0.5, 1, 0.4f));
  EXPECT_EQ(enemy.sPArmor, armor(1, 0, 0));
  EXPECT_EQ(enemy.bAS, std::max(1.0f - sf / 1000.0f - rf / 100.0f, 0.5f));
}

// Far past every cap: the powers stop growing at their caps, and an HP
// power that overflows is repaired.
TEST_F(EnemyScaling, NormalWorldVeryHighLevel) {
  g.worlds.currentWorld = 5;  // Chaos
  g.battle.enemyKilledCount = 2000000;
  openActiveRows(2);
  g.random->expectInt(0, 9, 0);  // the support of row 0
  g.stats.ScaledEnemyStats();
  const float sf = static_cast<float>(2000000 + 1 + 500) * (5.0f / 100.0f + 1.0f);
  EXPECT_EQ(g.stats.scalefactor, sf);
  EXPECT_EQ(enemy.sbHP, 1e300);  // 1.13 ^ 7000 overflows
  expectFull(enemy);
  EXPECT_EQ(enemy.sbMP, 5 * 1.0 * pw(1.05f, 10000));
  EXPECT_EQ(enemy.scaledCDMG[1], static_cast<double>(sf / 1000.0f) * pw(1.03f, 20000) * 1 * sf * 1.0f);
  EXPECT_TRUE(std::isfinite(enemy.scaledCDMG[1]));
  EXPECT_EQ(enemy.sCArmor, 10 * 1.0 * pw(1.1f, 7000));
  EXPECT_EQ(enemy.sHArmor, 0.5 * 1.0 * pw(1.1f, 7000));
  EXPECT_EQ(enemy.bAS, 0.5f);
}

TEST_F(EnemyScaling, NormalProfileSwitchesAfter99Kills) {
  struct Case {
    int32_t world, kills;
    double hp, mp;
    double armor[7];
  };
  const Case cases[] = {
      {0, 99, 20, 5, {5, 1, 1, 1, 1, 1, 1}},    {0, 100, 50, 5, {10, 1, 1, 1, 1, 1, 1}},
      {1, 99, 20, 5, {1, 10, 0.5, 1, 1, 1, 1}}, {1, 100, 50, 5, {1, 10, 0.5, 1, 1, 1, 1}},
      {4, 0, 50, 5, {1, 0.5, 1, 1, 10, 1, 1}},  {6, 0, 50, 5, {1, 1, 1, 1, 1, 0.5, 10}},
  };
  for (const Case& c : cases) {
    g.worlds.currentWorld = c.world;
    g.battle.enemyKilledCount = c.kills;
    g.stats.ScaledEnemyStats();
    EXPECT_EQ(enemy.bHP, c.hp) << c.world << " " << c.kills;
    EXPECT_EQ(enemy.bMP, c.mp);
    const double got[7] = {enemy.PArmor, enemy.FArmor, enemy.IArmor, enemy.LArmor,
                           enemy.WArmor, enemy.CArmor, enemy.HArmor};
    for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(got[i], c.armor[i]) << c.world << " " << c.kills << " " << i;
    const double damage[7] = {enemy.PDMG, enemy.FDMG, enemy.IDMG, enemy.LDMG, enemy.WDMG, enemy.CDMG, enemy.HDMG};
    for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(damage[i], i == c.world ? 1 : 0);
  }
}

// ---------------------------------------------------------------------------
// Tower

TEST_F(EnemyScaling, TowerFirstLevel) {
  g.battle.legendaryTower = true;
  g.random->expectInt(0, 7, 2);  // Ice
  expectTowerSkillDraws();
  g.stats.ScaledEnemyStats();
  EXPECT_EQ(g.stats.rarityType, RarityType::Legendary);
  EXPECT_EQ(g.stats.rarityFactor, 25);
  EXPECT_EQ(enemy.sbHP, static_cast<double>(1.18f) * ((50 + 0.0) * 25));
  EXPECT_NEAR(enemy.sbHP, 1475, 1e-3);
  EXPECT_EQ(enemy.bAS, 1.0f - 0.001f - 0.25f);
  EXPECT_NEAR(enemy.bAS, 0.749, 1e-6);
  // The tower's template: armour 25, times 10 for Ice and 0.5 for Lightning.
  EXPECT_EQ(enemy.sIArmor, 250 * 25.0 * static_cast<double>(1.1f));
  EXPECT_EQ(enemy.sLArmor, 12.5 * 25.0 * static_cast<double>(1.1f));
  EXPECT_EQ(enemy.sPArmor, 25 * 25.0 * static_cast<double>(1.1f));
}

// The profile follows the world's kill count, the scale the tower's; the
// tree's HP addends are divided by 500.
TEST_F(EnemyScaling, TowerReadsBothCounts) {
  g.battle.legendaryTower = true;
  g.battle.towerKilledCount = 40;
  g.tree.bhp = 10, g.tree.stamina = 4, g.tree.hitpoints = 6;
  for (int32_t kills : {99, 100}) {
    g.battle.enemyKilledCount = kills;
    g.random->expectInt(0, 7, 1);  // Fire
    expectTowerSkillDraws();
    g.stats.ScaledEnemyStats();
    const double bHP = kills > 99 ? 50 : 20;
    EXPECT_EQ(enemy.bHP, bHP);
    const float sf = 41;
    EXPECT_EQ(g.stats.scalefactor, sf);
    EXPECT_EQ(enemy.sbHP, pw(1.18f, sf) * ((bHP + static_cast<double>(10.0f * sf / 500.0f)) * 25.0f) * 1.0 *
                              static_cast<double>(1.0f + 4.0f / 100.0f * sf / 500.0f) *
                              static_cast<double>(1.0f + sf * (6.0f / 100.0f) / 500.0f));
  }
}

// ---------------------------------------------------------------------------
// Raid, dungeon, titan

TEST_F(EnemyScaling, RaidByLevel) {
  g.battle.raid = true;
  g.battle.raidSlot = 3;
  g.battle.raidPetFactor[3] = 1.5;
  g.game->damageController().enemyTotalDMG->totalDMG = 123;
  struct Case {
    int32_t level;
    double factor;
    double hp;
  };
  for (const Case& c : {Case{0, 1.5, 2000 * 1.5}, Case{1, 1.5, 400000 * 1.5}, Case{2, 1.5, 8e7 * 1.5},
                        Case{2, 0, 1e300}, Case{200, 1.5, 1e300}}) {
    g.battle.raidLevel[3] = c.level;
    g.battle.raidPetFactor[3] = c.factor;
    g.stats.ScaledEnemyStats();
    EXPECT_EQ(enemy.sbHP, c.hp) << c.level;
    EXPECT_EQ(enemy.cHP, c.hp);
    EXPECT_EQ(enemy.mHP, c.hp);
    EXPECT_EQ(enemy.sbMP, 0);
    EXPECT_EQ(enemy.mMP, 0);
    EXPECT_EQ(enemy.cMP, 0);
    for (double a : armors(enemy)) EXPECT_EQ(a, c.hp);
  }
  EXPECT_EQ(g.game->damageController().enemyTotalDMG->totalDMG, 0);
  EXPECT_EQ(g.stats.rarityType, RarityType::Unique);
  EXPECT_EQ(g.stats.elementType, ElementType::Normal);
  EXPECT_EQ(enemy.bAS, 1.25f);             // the reset's value
  EXPECT_TRUE(enemy.scaledPDMG.isNull());  // the raid leaves the rows alone
}

TEST_F(EnemyScaling, DungeonBySlotAndLevel) {
  g.battle.dungeon = true;
  g.worlds.currentWorld = 4;  // Wind
  // Rows 0 to 2 hold the Wind hit, row 0 also a support; the levelling
  // gives both damage a + 2, a being half the dungeon level.
  openActiveRows(3);
  g.skills.skillPoolAct[4]->damageEffectiveness = 1.5f;
  g.skills.skillPoolSprt[0]->damageEffectiveness = 0.25f;
  struct Case {
    int32_t slot;
    double level, count;
    double hp, mp;
    float cast;
    int32_t a;
  };
  const Case cases[] = {
      {0, 0, 0, 100, 20, 1, 0},
      {2, 3, 50, 30 * 1e4 * 1.5, 30 * 16 * 1.5, 1.0f - 3.0f / 100.0f, 1},
      {1, 90, 0, 20 * std::pow(10.0, 91), 20 * std::pow(2.0, 91), 1.0f - 90.0f / 100.0f, 45},
      {0, 150, 0, 10 * std::pow(10.0, 151), 10 * std::pow(2.0, 151), 0.1f, 75},
      {0, 400, 0, 1e300, 10 * std::pow(2.0, 401), 0.1f, 200},  // 10^401 overflows
      // A negative level: HP and MP that vanish are repaired, and the
      // skills level from 0.
      {0, -1100, 0, 1e300, 1e300, 5, 0},
  };
  for (const Case& c : cases) {
    g.battle.dungeonSlot = c.slot;
    g.battle.dungeonLevel[c.slot] = c.level;
    g.battle.dungeonLevelCount[c.slot] = c.count;
    g.random->expectInt(0, 9, 0);
    g.stats.ScaledEnemyStats();
    SCOPED_TRACE(c.level);
    expectStart(c.hp, c.mp, c.cast);
    const float levelled = static_cast<float>(c.a + 2);
    EXPECT_EQ(enemy.scaledWDMG[0], c.mp * static_cast<double>(levelled * levelled));
    EXPECT_EQ(enemy.scaledWDMG[2], c.mp * static_cast<double>(levelled));
  }
}

TEST_F(EnemyScaling, DungeonAndTitanWriteTheirElementOnly) {
  g.worlds.currentWorld = 6;
  openActiveRows(1);
  g.stats.ScaledEnemyStats();  // a normal battle first: Holy damage in row 0
  const Array<double> holy = enemy.scaledHDMG;
  ASSERT_GT(holy[0], 0);
  g.worlds.currentWorld = 3;
  g.battle.dungeon = true;
  // The Lightning hit in all three rows, its mana multiplier levelled at
  // base 0 to 1 x 0.2 + 2; a plain support in row 0.
  openActiveRows(3);
  g.skills.skillPoolAct[3]->manaMultiplier = 4;
  g.random->expectInt(0, 9, 0);
  g.stats.ScaledEnemyStats();
  EXPECT_TRUE(enemy.scaledHDMG.sameAs(holy));  // written in place
  EXPECT_EQ(enemy.scaledHDMG[0], 0);
  EXPECT_EQ(enemy.scaledLDMG[1], enemy.sbMP);
  EXPECT_EQ(enemy.scaledMPEFF[2], 0.2f + 2.0f);

  g.battle.dungeon = false;
  g.battle.titan = true;
  g.battle.titanFactor[0] = 1;
  g.stats.ScaledEnemyStats();
  EXPECT_EQ(enemy.scaledLDMG[1], 0);
  EXPECT_EQ(enemy.scaledPDMG[1], enemy.sbMP);
  EXPECT_EQ(enemy.scaledMPEFF[2], 1);
  EXPECT_EQ(enemy.scaledCastEFF[0], 1);
}

TEST_F(EnemyScaling, TitanBySlotAndLevel) {
  g.battle.titan = true;
  struct Case {
    int32_t slot, level;
    double factor;
    double hp, mp;
    float cast;
  };
  const Case cases[] = {
      {0, 0, 2, 200000 * 2.0, 2000 * 2.0, 1},
      {1, 0, 2, 400000 * 2.0, 4000 * 2.0, 1},
      {3, 24, 0.5, 16 * 1000 * std::pow(100.0, 25) * 0.5, 4000 * std::pow(2.0, 25) * 0.5, 1.0f - 24.0f / 100.0f},
      {2, 0, 0, 1e308, 1e308, 1},
      {0, 95, 1, 2 * 1000 * std::pow(100.0, 96) * 1, 1000 * std::pow(2.0, 96), 0.1f},
  };
  for (const Case& c : cases) {
    g.battle.titanSlot = c.slot;
    g.battle.titanLevel[c.slot] = c.level;
    g.battle.titanFactor[c.slot] = c.factor;
    g.stats.ScaledEnemyStats();
    SCOPED_TRACE(c.slot);
    expectStart(c.hp, c.mp, c.cast);
    for (int32_t r = 0; r < 3; ++r) EXPECT_EQ(enemy.scaledPDMG[r], c.mp);
  }
  EXPECT_EQ(g.stats.rarityType, RarityType::Unique);
  EXPECT_EQ(g.stats.elementType, ElementType::Normal);
}

// ---------------------------------------------------------------------------
// Boss

TEST_F(EnemyScaling, FirstBoss) {
  g.battle.boss = true;
  g.stats.ScaledEnemyStats();
  EXPECT_EQ(g.stats.rarityType, RarityType::Legendary);
  EXPECT_EQ(enemy.rarityType, RarityType::Legendary);
  EXPECT_EQ(g.stats.scalefactor, 0);
  EXPECT_EQ(enemy.PDMG, static_cast<double>(0.1f));
  for (int32_t r = 0; r < 3; ++r) {
    EXPECT_EQ(enemy.scaledPDMG[r], 0);
    EXPECT_EQ(enemy.scaledMPEFF[r], 1);
    EXPECT_EQ(enemy.scaledCastEFF[r], 1);
  }
  EXPECT_EQ(enemy.sbHP, 62.5);
  EXPECT_EQ(enemy.sbMP, 25);
  EXPECT_EQ(enemy.bAS, 0.75f);
  EXPECT_EQ(enemy.sPArmor, 25 * 25);
  expectFull(enemy);
}

TEST_F(EnemyScaling, BossOfALaterWorld) {
  g.battle.boss = true;
  g.worlds.currentWorld = 3;  // Lightning
  g.worlds.currentBoss = 3;
  g.worlds.world[3]->currentBossKill = 11;
  g.worlds.world[0]->currentBossKill = 500;  // another world's boss plays no part
  g.tree.str = 50;
  g.maps.damageEffectiveness = 80;  // maps do not touch a boss
  g.skills.SkillActiveE[0] = StatsGame::skill(SkillElements::Fire);
  g.stats.ScaledEnemyStats();

  const float sf = 11 * 10.5f + static_cast<float>(3 * 75);
  const float rf = 25;
  EXPECT_EQ(g.stats.scalefactor, sf);
  EXPECT_EQ(g.stats.mapfactor, 1);
  EXPECT_EQ(enemy.bHP, 50);
  EXPECT_EQ(enemy.LArmor, 250);
  EXPECT_EQ(enemy.WArmor, 12.5);
  const double base = sf / 1000.0f;
  EXPECT_EQ(enemy.scaledBase, base);
  for (int32_t r = 0; r < 3; ++r) {
    EXPECT_EQ(enemy.scaledLDMG[r], base * pw(1.03f, sf) * 1 * sf * rf * (1 + 0 / 100.0));
    EXPECT_EQ(enemy.scaledFDMG[r], 0);
  }
  const double P = pw(3.0f / 100.0f + 1.08f, sf * 1.025f);
  EXPECT_EQ(enemy.sbHP, 50 * rf * P);
  EXPECT_EQ(enemy.sbMP, 5 * rf * pw(1.05f, sf * 1.025f));
  EXPECT_EQ(enemy.sLArmor, 250 * rf * P * 1.0);
  EXPECT_EQ(enemy.sWArmor, 12.5 * rf * P * 1.0);
  EXPECT_EQ(enemy.sPArmor, 25 * rf * P * 1.0);
  EXPECT_EQ(enemy.bAS, 1.0f - sf / 1000.0f - rf / 100.0f);
  expectFull(enemy);
}

TEST_F(EnemyScaling, BossProfileSwitchesAfter10Kills) {
  g.battle.boss = true;
  g.worlds.world[0]->currentBossKill = 10;
  g.stats.ScaledEnemyStats();
  EXPECT_EQ(enemy.bHP, 2.5);
  EXPECT_EQ(enemy.bMP, 1);
  EXPECT_EQ(enemy.PArmor, 25);
  g.worlds.world[0]->currentBossKill = 11;
  g.stats.ScaledEnemyStats();
  EXPECT_EQ(enemy.bHP, 50);
  EXPECT_EQ(enemy.bMP, 5);
  EXPECT_EQ(enemy.PDMG, 1);
  EXPECT_EQ(enemy.PArmor, 250);
  // A strong boss's cast time is held at its floor of 0.25.
  g.worlds.world[0]->currentBossKill = 200;
  g.stats.ScaledEnemyStats();
  EXPECT_EQ(enemy.bAS, 0.25f);
}

// ---------------------------------------------------------------------------
// Mirror and the extra slots

TEST_F(EnemyScaling, AfterAMirrorBattleSlotOneIsTheCopy) {
  g.stats.BaseStats();
  g.stats.ScaledHeroStats();
  g.stats.ScaledEnemyStatsSelf();
  const Ref<UnitStats> copy = g.stats.enemyStatsSelf;
  EXPECT_EQ(g.stats.enemyStats, copy);
  // The next normal battle scales the copy's record in place.
  g.stats.ScaledEnemyStats();
  EXPECT_EQ(g.stats.enemyStats, copy);
  EXPECT_EQ(copy->bHP, 20);
  EXPECT_EQ(copy->sbHP, static_cast<double>(1.08f) * 20);
  // The next mirror battle makes a new copy.
  g.stats.ScaledEnemyStatsSelf();
  EXPECT_NE(g.stats.enemyStatsSelf, copy);
  EXPECT_EQ(g.stats.enemyStats, g.stats.enemyStatsSelf);
}

TEST_F(EnemyScaling, ExtraSlotsRollTheirOwnAndDivideTreeHPBy500) {
  g.battle.enemyKilledCount = 600;
  g.shell.MaxEnemyLevel = 700;
  g.tree.bhp = 20, g.tree.stamina = 4, g.tree.hitpoints = 6;
  // Both slots get the Normal hit in rows 0 and 1 and a support in row 0.
  // Slot 2 draws support 1, whose figures the levelling at base 6 sets:
  // damage 6 + 2 and mana (6 + 1) x 0.2 + 2.
  openActiveRows(2);
  g.skills.skillPoolSprt[1]->damageEffectiveness = 2.5f;
  g.skills.skillPoolSprt[1]->manaMultiplier = 1.5f;
  g.random->expectFloat(0, 106, 0).expectInt(0, 9, 0);    // Boss for slot 1
  g.random->expectFloat(0, 106, 106).expectInt(0, 9, 1);  // Common for slot 2
  g.stats.ScaledEnemyStats();
  g.stats.ScaledEnemyStatsTwo();
  g.random->expectDone();

  const UnitStats& two = *g.stats.enemyStatsTwo;
  EXPECT_EQ(enemy.rarityType, RarityType::Boss);
  EXPECT_EQ(two.rarityType, RarityType::Common);
  EXPECT_EQ(g.stats.rarityType, RarityType::Common);  // the last slot rolled
  EXPECT_EQ(g.stats.rarityFactor, 1);
  const float sf = 601;
  auto hp = [&](float rf, float d) {
    return pw(1.08f, sf) * ((50 + static_cast<double>(20.0f * sf / d)) * rf) * 1.0 *
           static_cast<double>(1.0f + 4.0f / 100.0f * sf / d) * static_cast<double>(1.0f + sf * (6.0f / 100.0f) / d);
  };
  EXPECT_EQ(enemy.sbHP, hp(10, 1000));
  EXPECT_EQ(two.sbHP, hp(1, 500));
  const double damage = static_cast<double>(sf / 1000.0f) * pw(1.03f, sf) * 1 * sf * 1.0f * 1.0 * 1.0f;
  EXPECT_EQ(two.scaledPDMG[0], damage * 8.0f);
  EXPECT_EQ(two.scaledPDMG[1], damage);
  EXPECT_EQ(two.scaledPDMG[2], 0);
  const float levelledMana = 7.0f * 0.2f;
  EXPECT_EQ(two.scaledMPEFF[0], levelledMana + 2.0f);
  EXPECT_EQ(two.scaledMPEFF[1], 1);
  EXPECT_EQ(two.bAS, 0.5f);
}

TEST_F(EnemyScaling, ExtraTitansMatchTheFirst) {
  g.battle.titan = true;
  g.battle.titanSlot = 1;
  g.battle.titanLevel[1] = 24;
  g.battle.titanFactor[1] = 3;
  ASSERT_TRUE(g.stats.enemyStatsTwo->scaledPDMG.isNull());
  g.stats.ScaledEnemyStats();
  g.stats.ScaledEnemyStatsTwo();
  g.stats.ScaledEnemyStatsFive();
  for (const Ref<UnitStats>& e : {g.stats.enemyStatsTwo, g.stats.enemyStatsFive}) {
    EXPECT_EQ(e->sbHP, enemy.sbHP);
    EXPECT_EQ(e->sbMP, enemy.sbMP);
    EXPECT_EQ(e->bAS, enemy.bAS);
    EXPECT_EQ(armors(*e), armors(enemy));
    ASSERT_EQ(e->scaledPDMG.lengthOrZero(), 3);
    EXPECT_EQ(e->scaledPDMG[2], enemy.sbMP);
    EXPECT_EQ(e->scaledFDMG[2], 0);
  }
  EXPECT_EQ(g.stats.enemyStatsThree->sbHP, 0);  // slots not called stay as they were
}

}  // namespace
}  // namespace fw
