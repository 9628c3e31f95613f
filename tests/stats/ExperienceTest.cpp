/*
 * Drives the EXP gain after a fight through to levels, points and messages, and then the spending
 * and refunding of attribute points. Each test puts kill counts and bonuses into the shared game
 * object, calls ExpAdd and reads the hero, the picked pets and the floating texts. The gain is the
 * product of the bonuses, the rarity factor and the kill or tower count, plus 1. Expected values
 * are compared exactly, so their formulas have to mix float and double just as the rules do.
 */
#include <cmath>
#include <limits>
#include "platform/services/Services.h"

#include <gtest/gtest.h>

#include "maps/PetSlot.h"
#include "platform/core/Clock.h"
#include "stats/StatsTestKit.h"

namespace fw {
namespace {

using test::StatsGame;

// An active pet cell: the cell, the pet view under it and its stat record.
std::pair<Ref<Node>, Ref<UnitStats>> petCell(int32_t level, int32_t maxLevel, double need) {
  Ref<Node> cell = Node::create("cell");
  Ref<Node> view = Node::create("pet");
  PetSlot& slot = view->addBehaviour<PetSlot>();
  slot.petstats = New<UnitStats>();
  slot.petstats->LVL = level;
  slot.petstats->MaxLVL = maxLevel;
  // The need is set by hand and applies only to the pet's current level; later levels take their
  // cost from the levelling formula.
  slot.petstats->bEXP = need;
  // The pet is found through the cell's child, so a cell without this append counts as empty.
  cell->append(view);
  return {cell, slot.petstats};
}

// Starts each test from a fresh base hero. No enemy is scaled here, so the rarity factor, which
// multiplies the gain, has to be set by hand.
struct Experience : ::testing::Test {
  StatsGame g;
  UnitStats& hero = *g.stats.heroStats;

  Experience() {
    g.stats.BaseStats();
    g.stats.rarityFactor = 1;
  }

  // With neutral bonuses and rarity factor 1 the gain is the kill count + 1.
  void gain(int32_t kills) {
    // ExpAdd adds 1 to the product, hence the minus 1: gain(34) sets 33 kills and yields 1 x 33 +
    // 1 = 34. The count is replaced, not raised, so successive gains do not build on each other.
    g.battle.enemyKilledCount = kills - 1;
    g.stats.ExpAdd();
  }
};

TEST_F(Experience, SeveralLevelsInOneGain) {
  Ref<Node> label = Node::create("points");
  label->addText();
  g.game->treeController().talentPointsText = label;
  gain(34);
  // 34 EXP: level 2 costs 5, level 3 costs 10, level 4 would cost 20.
  EXPECT_EQ(hero.LVL, 3);
  // 34 - 5 - 10 = 19, one short of the next cost, so levelling stops here.
  EXPECT_EQ(hero.cEXP, 19);
  EXPECT_EQ(hero.bEXP, 20);
  EXPECT_EQ(hero.passivePoints, 1 + 2 + 3);
  EXPECT_EQ(hero.talentPoints, 2);
  EXPECT_EQ(hero.talentPointsLifetime, 2);
  // Holds the highest level reached minus one, so level 3 gives 2.
  EXPECT_EQ(hero.talentGoalsLevel, 2);
  EXPECT_TRUE(g.stats.heroLeveled);
  EXPECT_EQ(label->text()->text(), "TREE POINTS: 2");
  EXPECT_EQ(g.floatingTexts(),
            (std::vector<std::string>{"Your hero has level up to 2!", "Your hero has level up to 3!"}));
  EXPECT_EQ(test::floatingTexts(*g.game)[0].color, Color::green);
}

TEST_F(Experience, TheLevelCap) {
  hero.LVL = 99;
  hero.bEXP = 100;
  hero.cEXP = 0;
  gain(1000);
  EXPECT_EQ(hero.LVL, 100);
  // 1000 - 100 = 900. That would pay the next cost of 200 several times over, so only the cap
  // holds the hero at 100.
  EXPECT_EQ(hero.cEXP, 900);
  EXPECT_EQ(hero.bEXP, 200);
  // At the cap EXP still accumulates, without levels.
  gain(1000);
  EXPECT_EQ(hero.LVL, 100);
  EXPECT_EQ(hero.cEXP, 1900);
  EXPECT_EQ(g.floatingTexts().size(), 1u);
  // A loaded hero above the cap is cut back at the next gain.
  hero.LVL = 120;
  gain(1);
  EXPECT_EQ(hero.LVL, 100);
  // The cut to level 100 leaves the gathered EXP alone: 1900 + 1.
  EXPECT_EQ(hero.cEXP, 1901);
}

TEST_F(Experience, TalentPointsOnlyAboveTheBestEarlierLevel) {
  hero.talentGoalsLevel = 4;  // an earlier run reached level 5
  hero.talentPoints = 3;
  gain(5 + 10 + 20 + 40 + 80);  // levels 2 to 6
  EXPECT_EQ(hero.LVL, 6);
  EXPECT_EQ(hero.talentPoints, 4);  // only level 6
  EXPECT_EQ(hero.talentGoalsLevel, 5);
}

TEST_F(Experience, RepairsAMissingLevelCost) {
  hero.LVL = 4;
  hero.bEXP = 0;
  hero.cEXP = 7;
  gain(1);
  // The repaired cost is 5 x 2^4 = 80, twice the 40 that level 4 costs a hero who levelled up from
  // 1.
  EXPECT_EQ(hero.bEXP, 80);
  // Not 7 + 1 = 8: the repair changes the stored EXP as well as the cost. 41 stays below 80, so no
  // level follows.
  EXPECT_EQ(hero.cEXP, 41);
  EXPECT_EQ(hero.LVL, 4);
}

TEST_F(Experience, GainTakesEveryBonusInItsPrecision) {
  hero.LVL = 100;  // gathers without levelling, so cEXP shows the gain
  hero.cEXP = 0;
  g.maps.experience = 12.5f;
  g.setUnique(9, 7);
  g.equip.experience = 3.3f;
  g.tree.experience = 1.7f;
  g.stats.rarityFactor = 3;
  g.stats.reAdEXPbool = true;
  g.shell.reAdEXP = 7;
  // Odd and large on purpose: times the rarity factor 3 it passes 2^24, beyond which a float
  // cannot hold odd integers. The tower count set next plays no part until the tower flag is on.
  g.battle.enemyKilledCount = 9999999;
  g.battle.towerKilledCount = 5;
  g.stats.ExpAdd();
  // Multiplied in float and widened only afterwards; computing it in double could change the last
  // digits and fail the exact comparison.
  const float quant =
      (1.0f + 12.5f / 100.0f) * (1.0f + 7.0f / 100.0f) * (1.0f + 3.3f / 100.0f) * (1.0f + 1.7f / 100.0f);
  const double expected =
      static_cast<double>(quant) * static_cast<double>(3.0f * 9999999.0f) * static_cast<double>(2.0f + 7.0f / 100.0f) +
      1;
  EXPECT_EQ(g.stats.expquant, static_cast<double>(quant));
  EXPECT_EQ(g.stats.reAdEXPbonus, 2.0f);
  EXPECT_EQ(hero.cEXP, expected);
  // The level factor is rounded in float: 29999997 is not a float.
  EXPECT_NE(hero.cEXP, static_cast<double>(quant) * (3.0 * 9999999.0) * static_cast<double>(2.0f + 7.0f / 100.0f) + 1);

  // In the tower the tower level counts.
  hero.cEXP = 0;
  g.stats.reAdEXPbool = false;
  g.battle.legendaryTower = true;
  g.stats.ExpAdd();
  EXPECT_EQ(g.stats.reAdEXPbonus, 1.0f);
  EXPECT_EQ(
      hero.cEXP,
      static_cast<double>(quant) * static_cast<double>(3.0f * 5.0f) * static_cast<double>(1.0f + 7.0f / 100.0f) + 1);
}

TEST_F(Experience, AZeroFactorGivesOne) {
  g.battle.enemyKilledCount = 0;
  g.stats.ExpAdd();
  EXPECT_EQ(hero.cEXP, 1);
}

TEST_F(Experience, RefusesNegativeAndNotANumberGains) {
  Ref<Node> bug = Node::create("bug");
  // The earlier text shows that reports are appended rather than replacing what is there.
  bug->addText().setText("earlier\n");
  g.ui.bugText = bug;
  g.shell.gameVersionStored = 0.446f;
  g.clock->set(
      DateTime::FromCivil({.year = 2024, .month = 3, .day = 5, .hour = 14, .minute = 7, .second = 9}, DateKind::Local));
  // A need of 1 means that almost any accepted gain would level this pet, so level 0 at the end
  // shows that the refusal covers pets too.
  auto [cell, pet] = petCell(0, 10, 1);
  g.game->petController().petSlotPicked = Array<Ref<Node>>::Of({cell, nullptr, nullptr, nullptr});

  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float rarityFactor;
    float reAdEXP;
  };
  // The first case makes the product NaN, which a plain "below zero" comparison would let through.
  // The second gives a bonus factor of 1 - 300 / 100 = -2, so 50 kills come to 50 x -2 + 1 = -99.
  for (const Case& c : {Case{nan, 0}, Case{1, -300}}) {
    g.stats.rarityFactor = c.rarityFactor;
    g.shell.reAdEXP = c.reAdEXP;
    g.battle.enemyKilledCount = 50;
    g.stats.ExpAdd();
  }
  EXPECT_EQ(hero.cEXP, 0);
  EXPECT_EQ(hero.LVL, 1);
  EXPECT_EQ(pet->cEXP, 0);
  EXPECT_EQ(pet->LVL, 0);
  EXPECT_EQ(g.floatingTexts(), (std::vector<std::string>(2, "Report Bug ID 1: EXP gain is negative!")));
  EXPECT_EQ(test::floatingTexts(*g.game)[0].color, Color::red);
  const std::string line = "03/05/2024 14:07:09 Report Bug ID 1: EXP gain is negative! v0.446\n";
  EXPECT_EQ(bug->text()->text(), "earlier\n" + line + line);
}

TEST_F(Experience, PetsGainTheSameAndLevelToTheirCap) {
  auto [levelling, first] = petCell(1, 3, 100);
  auto [capped, second] = petCell(7, 7, 10);
  Ref<Node> empty = Node::create("empty");  // no child: no pet
  g.game->petController().petSlotPicked = Array<Ref<Node>>::Of({levelling, empty, capped, nullptr});

  gain(10000);
  // The power is taken in double from the widened 1.9f, then rounded to float before the
  // multiplication. The costs are about 3610 and 6859.
  const double level2 = 1000.0f * static_cast<float>(std::pow(static_cast<double>(1.9f), 2.0));
  const double level3 = 1000.0f * static_cast<float>(std::pow(static_cast<double>(1.9f), 3.0));
  EXPECT_EQ(first->LVL, 3);
  // 10000 - 100 - 3610 leaves about 6290, less than the 6859 of the next level. Each pet receives
  // the full gain; it is not shared out.
  EXPECT_EQ(first->cEXP, 10000 - 100 - level2);
  EXPECT_EQ(first->bEXP, level3);
  EXPECT_EQ(second->LVL, 7);
  EXPECT_EQ(second->cEXP, 10000);
}

TEST_F(Experience, FirstLevelUpRevealsTheAttributePanel) {
  // The nodes start inactive, so any that is active later was switched on by the level-up.
  auto nodes = [](int32_t n) {
    Array<Ref<Node>> a = Array<Ref<Node>>::New(n);
    for (Ref<Node>& node : a) {
      node = Node::create();
      node->setActive(false);
    }
    return a;
  };
  g.ui.redDotUI = nodes(6);
  g.ui.newAccountMap = nodes(25);
  g.ui.newAccountMapBool = Array<bool>::New(25);
  g.game->questController().firstTimeGuidance = nodes(8);
  // Exactly the first level's cost: reaching the need is enough, it need not be exceeded.
  gain(5);
  EXPECT_TRUE(g.ui.redDotUI[5]->activeSelf());
  EXPECT_TRUE(g.game->questController().firstTimeGuidance[7]->activeSelf());
  for (int32_t i : {2, 7, 20}) {
    EXPECT_TRUE(g.ui.newAccountMapBool[i]) << i;
    EXPECT_TRUE(g.ui.newAccountMap[i]->activeSelf()) << i;
  }
  EXPECT_FALSE(g.ui.newAccountMapBool[5]);
  EXPECT_FALSE(g.ui.newAccountMap[5]->activeSelf());
  EXPECT_EQ(g.game->services().recordedAnalytics->events(),
            (std::vector<AnalyticsEvent>{{AnalyticsEventKind::TutorialStep, {}, 1}}));

  // Spending a point hides the markers again.
  g.stats.passivePointsApply(0);
  EXPECT_FALSE(g.ui.redDotUI[5]->activeSelf());
  EXPECT_FALSE(g.game->questController().firstTimeGuidance[7]->activeSelf());
}

TEST_F(Experience, AttributeButtons) {
  hero.passivePoints = 3;
  g.ui.passiveSlotScaler = 10;
  g.stats.passivePointsApply(0);
  EXPECT_EQ(hero.STR, 3);
  EXPECT_EQ(hero.passivePoints, 0);
  // The multiplier of 10 makes ten single attempts: three spend a point and the other seven each
  // report a failure.
  EXPECT_EQ(g.floatingTexts(), (std::vector<std::string>(7, "No points available")));
  EXPECT_EQ(test::floatingTexts(*g.game)[0].color, Color::white);

  // A decrease takes back one point whatever the multiplier.
  test::clearFloatingTexts(*g.game);
  g.stats.passivePointsRemove(0);
  EXPECT_EQ(hero.STR, 2);
  EXPECT_EQ(hero.passivePoints, 1);
  // DEF is still 0, so nothing is refunded and one message appears.
  g.stats.passivePointsRemove(1);
  EXPECT_EQ(hero.DEF, 0);
  EXPECT_EQ(hero.passivePoints, 1);
  EXPECT_EQ(g.floatingTexts(), (std::vector<std::string>{"No points available"}));

  g.ui.passiveSlotScaler = 1;
  for (int32_t slot = 1; slot <= 4; ++slot) {
    // Refilled on each pass, because the multiplier of 1 spends the single point.
    hero.passivePoints = 1;
    g.stats.passivePointsApply(slot);
  }
  EXPECT_EQ(hero.DEF, 1);
  EXPECT_EQ(hero.STA, 1);
  EXPECT_EQ(hero.INT, 1);
  EXPECT_EQ(hero.LUK, 1);
  // A button index outside the five attributes spends nothing.
  hero.passivePoints = 1;
  g.stats.passivePointsApply(5);
  g.stats.passivePointsRemove(-1);
  EXPECT_EQ(hero.passivePoints, 1);
}

}  // namespace
}  // namespace fw
