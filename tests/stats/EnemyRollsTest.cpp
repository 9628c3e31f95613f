/*
 * Checks how the stats controller prepares an enemy: the base stats for the kind of battle, the
 * rarity with its factor, and the element. A test sets battle flags, world, top level and bonus
 * sums on a StatsGame, calls one method and reads the result from the controller. Random draws are
 * scripted beforehand with their range and the value to return, so a range has to match what the
 * controller asks for. Cases decided without chance are checked by an empty draw log.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "stats/StatsTestKit.h"

namespace fw {
namespace {

using test::StatsGame;

// The references lead to the controller's own enemies, so a test can plant values through them.
std::vector<Ref<UnitStats>> slots(const StatsController& s) {
  return {s.enemyStats, s.enemyStatsTwo, s.enemyStatsThree, s.enemyStatsFour, s.enemyStatsFive};
}

TEST(EnemyBaseStats, TemplateByBattleKindForAllFiveSlots) {
  struct Case {
    bool reaper, tower, boss;
    double hp;
    float cast;
    double damage, armor;
  };
  // An ordinary battle has the weaker template; reaper, tower and boss battles share the other.
  // The hp column serves for both bHP and bMP, and cast for both bAS and cAS.
  const Case cases[] = {
      {false, false, false, 5, 1.25f, 0, 1},
      {true, false, false, 50, 1, 1, 25},
      {false, true, false, 50, 1, 1, 25},
      {false, false, true, 50, 1, 1, 25},
  };
  for (const Case& c : cases) {
    StatsGame g;
    g.battle.reaper = c.reaper;
    g.battle.legendaryTower = c.tower;
    g.battle.boss = c.boss;
    for (const Ref<UnitStats>& e : slots(g.stats)) {
      // Values the reset must leave alone: cHP stays at 12 even though bHP changes.
      e->LVL = 7;
      e->pFDMG = 3;
      e->cHP = 12;
    }
    g.stats.resetEnemyBaseStats();
    for (const Ref<UnitStats>& e : slots(g.stats)) {
      EXPECT_EQ(e->bHP, c.hp);
      EXPECT_EQ(e->bMP, c.hp);
      EXPECT_EQ(e->bAS, c.cast);
      EXPECT_EQ(e->cAS, c.cast);
      for (double d : {e->PDMG, e->FDMG, e->IDMG, e->LDMG, e->WDMG, e->CDMG, e->HDMG}) EXPECT_EQ(d, c.damage);
      for (double a : {e->PArmor, e->FArmor, e->IArmor, e->LArmor, e->WArmor, e->CArmor, e->HArmor})
        EXPECT_EQ(a, c.armor);
      // Nothing else is touched.
      EXPECT_EQ(e->LVL, 7);
      EXPECT_EQ(e->pFDMG, 3);
      EXPECT_EQ(e->cHP, 12);
    }
  }
}

TEST(RaritySelect, FixedCasesBeforeTheRoll) {
  StatsGame g;
  g.shell.MaxEnemyLevel = 500;
  // Reaper, tower and boss battles are Legendary, and keep a map's boss.
  g.game->mapController().mapBossTrigger = true;
  // One flag at a time is on, so each has to give Legendary by itself. The map's trigger is on as
  // well, and the battle flags win over it.
  for (bool* flag : {&g.battle.reaper, &g.battle.legendaryTower, &g.battle.boss}) {
    *flag = true;
    g.stats.raritySelect();
    EXPECT_EQ(g.stats.rarityType, RarityType::Legendary);
    EXPECT_EQ(g.stats.rarityFactor, 25);
    *flag = false;
  }
  EXPECT_TRUE(g.game->mapController().mapBossTrigger);
  // One completed map gives one Boss.
  g.stats.raritySelect();
  // The call uses up the trigger, so the next enemy is chosen without it. Even at top level 500
  // the map's boss comes without a roll.
  EXPECT_EQ(g.stats.rarityType, RarityType::Boss);
  EXPECT_EQ(g.stats.rarityFactor, 10);
  EXPECT_FALSE(g.game->mapController().mapBossTrigger);
  // Below top level 26 every rolled enemy is Common and no weights are made.
  g.shell.MaxEnemyLevel = 25;
  // Holds the array from before the call; raritySelect() must not put a new one in its place.
  const Array<float> lastWeights = g.stats.weight;
  g.stats.raritySelect();
  EXPECT_EQ(g.stats.rarityType, RarityType::Common);
  EXPECT_EQ(g.stats.rarityFactor, 1);
  EXPECT_TRUE(g.stats.weight.sameAs(lastWeights));
  // The log covers the whole test: none of the cases above draws a number.
  EXPECT_TRUE(g.random->log().empty());
}

// The draw is held against 1, 6, 16, 36 and 106, the running sums of the weights 1, 5, 10, 20 and
// 70, and a draw equal to a sum still belongs to it. A draw of 16 is past 1 and 6 but not past 16,
// so it is Rare; the next float above it is Magic.
TEST(RaritySelect, EdgesOfEveryWeight) {
  struct Case {
    float draw;
    RarityType rarity;
    float factor;
  };
  const Case cases[] = {
      {0, RarityType::Boss, 10},
      {1, RarityType::Boss, 10},
      {std::nextafter(1.0f, 2.0f), RarityType::Unique, 6},
      {6, RarityType::Unique, 6},
      {std::nextafter(6.0f, 7.0f), RarityType::Rare, 3},
      {16, RarityType::Rare, 3},
      {std::nextafter(16.0f, 17.0f), RarityType::Magic, 2},
      {36, RarityType::Magic, 2},
      {std::nextafter(36.0f, 37.0f), RarityType::Common, 1},
      {106, RarityType::Common, 1},
  };
  for (const Case& c : cases) {
    StatsGame g;
    // 26 is the lowest top level that rolls, and with no bonuses set the weights keep their base
    // values.
    g.shell.MaxEnemyLevel = 26;
    g.random->expectFloat(0, 106, c.draw);
    g.stats.raritySelect();
    EXPECT_EQ(g.stats.rarityType, c.rarity) << c.draw;
    EXPECT_EQ(g.stats.rarityFactor, c.factor) << c.draw;
    EXPECT_EQ(g.stats.topend, 106);
    ASSERT_EQ(g.stats.weight.Length(), 5);
    const float base[5] = {1, 5, 10, 20, 70};
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(g.stats.weight[i], base[i]);
    g.random->expectDone();
  }
}

TEST(RaritySelect, BonusesOfAllFourSumsAndTheBattleTime) {
  StatsGame g;
  g.shell.MaxEnemyLevel = 80;
  g.maps.moreBoss = 50, g.equip.moreBoss = 20, g.tree.moreBoss = 10, g.petSum.moreBoss = 5;
  g.maps.moreUnique = 12.5f, g.tree.moreUnique = 7;
  g.equip.moreRare = 33, g.petSum.moreRare = 0.5f;
  g.maps.moreMagic = 1.25f;
  g.shell.gVar->globalbattletime = 3.3f;
  g.shell.gVar->globalMonsQual = 900;  // not a rarity bonus
  // A battle time of 3.3 raises the four rarer weights by 3.3%.
  const float t = 1.0f + 3.3f / 100.0f;
  // Each source is a factor of its own, not part of one sum: Boss is 1 x 1.5 x 1.2 x 1.1 x 1.05 x
  // 1.033, about 2.148. Common stays at 70, without bonuses or the time. Keep the order maps,
  // equip, tree, pets, since float products can depend on it and the weights are compared exactly.
  const float w[5] = {
      1.0f * (1.0f + 50.0f / 100.0f) * (1.0f + 20.0f / 100.0f) * (1.0f + 10.0f / 100.0f) * (1.0f + 5.0f / 100.0f) * t,
      5.0f * (1.0f + 12.5f / 100.0f) * 1.0f * (1.0f + 7.0f / 100.0f) * 1.0f * t,
      10.0f * 1.0f * (1.0f + 33.0f / 100.0f) * 1.0f * (1.0f + 0.5f / 100.0f) * t,
      20.0f * (1.0f + 1.25f / 100.0f) * 1.0f * 1.0f * 1.0f * t,
      70.0f,
  };
  // Added from left to right, because a float sum can change with the order and this one is both
  // the range of the draw and an exact comparison below.
  const float topend = w[0] + w[1] + w[2] + w[3] + w[4];
  const float edges[4] = {w[0], w[0] + w[1], w[0] + w[1] + w[2], w[0] + w[1] + w[2] + w[3]};
  const RarityType order[5] = {RarityType::Boss, RarityType::Unique, RarityType::Rare, RarityType::Magic,
                               RarityType::Common};
  for (int32_t i = 0; i < 4; ++i) {
    // The edge belongs to the lower rarity, the next float to the one after.
    g.random->expectFloat(0, topend, edges[i]);
    g.stats.raritySelect();
    EXPECT_EQ(g.stats.rarityType, order[i]);
    g.random->expectFloat(0, topend, std::nextafter(edges[i], topend));
    g.stats.raritySelect();
    EXPECT_EQ(g.stats.rarityType, order[i + 1]);
  }
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(g.stats.weight[i], w[i]) << i;
  EXPECT_EQ(g.stats.topend, topend);
  g.random->expectDone();
}

TEST(ElementSelect, ByWorldAndInTheTower) {
  StatsGame g;
  // Worlds 0 to 6 give the element of the same number without a draw; world 7 draws one.
  for (int32_t w = 0; w <= 6; ++w) {
    g.worlds.currentWorld = w;
    g.stats.elementSelect();
    EXPECT_EQ(static_cast<int32_t>(g.stats.elementType), w);
  }
  EXPECT_TRUE(g.random->log().empty());
  g.worlds.currentWorld = 7;
  g.random->expectInt(0, 7, 5);
  g.stats.elementSelect();
  EXPECT_EQ(g.stats.elementType, ElementType::Chaos);
  // Any other world keeps the element.
  g.worlds.currentWorld = 9;
  g.stats.elementSelect();
  EXPECT_EQ(g.stats.elementType, ElementType::Chaos);
  // The tower draws in every world.
  g.battle.legendaryTower = true;
  g.worlds.currentWorld = 1;
  // 0 and 6 are the first and the last element, so both ends of the draw are tried. Without the
  // tower flag world 1 would give element 1.
  g.random->expectInt(0, 7, 0).expectInt(0, 7, 6);
  g.stats.elementSelect();
  EXPECT_EQ(g.stats.elementType, ElementType::Normal);
  g.stats.elementSelect();
  EXPECT_EQ(g.stats.elementType, ElementType::Holy);
  g.random->expectDone();
}

}  // namespace
}  // namespace fw
