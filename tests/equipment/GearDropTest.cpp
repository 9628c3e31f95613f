// The gear drop: the exact piece from scripted draws, the weight walks at
// their cut-offs, the tier ranges, the id counter and the full-bag step.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/BattleController.h"
#include "economy/SupplyController.h"
#include "equipment/EquipTestKit.h"
#include "records/Resources.h"
#include "shell/GameController.h"
#include "shell/WorldController.h"

namespace fw {
namespace {

using test::EquipTest;
using GearDrop = EquipTest;

float above(float x) { return std::nextafter(x, 1000.0f); }

TEST_F(GearDrop, ScriptedDrawsMakeThisExactPiece) {
  // Rare (cut-off 16 reached at 10), two sockets at their cut-off 35,
  // Mainhand. Attribute draws: 0 is never rolled, 24 is a Fire attribute
  // (world 0 gates it), 3 is taken twice: only 3, 11 and 15 are given.
  scriptGear(1, 4, 2.5f, 10, 35, 4, {0, 24, 3, 3, 11, 15});
  ec.rollEquipment();
  random.expectDone();

  ASSERT_EQ(inv.equipInv.Count(), 1);
  const EquipItem& p = *inv.equipInv[0];
  EXPECT_EQ(inv.equipInv[0], ec.rolledEquipItem);
  // The base is the float 1.04, widened: 1.0399999618530273.
  const double v = attributeValue(1.04f, 2.5f);
  EXPECT_NE(v, std::pow(1.04, 2.5) + 2.5);
  EXPECT_EQ(p.damageEffectiveness, v);
  EXPECT_EQ(p.armorEffectiveness, v);
  EXPECT_EQ(p.stamina, v);
  EXPECT_EQ(p.dmgrating, v);
  EXPECT_EQ(p.defrating, v);
  EXPECT_EQ(p.utirating, v);
  EXPECT_EQ(p.rating, v + v + v);
  EXPECT_EQ(p.fdef, 0);
  EXPECT_EQ(p.castTimeMultiplier, 0);
  EXPECT_EQ(p.tier, 2);
  EXPECT_EQ(p.world, 0);
  EXPECT_EQ(p.EquipRarity, EquipRarity::Rare);
  EXPECT_EQ(p.equipJewelSlot, 2);
  EXPECT_EQ(p.EquipmentSlot, EquipmentSlot::Mainhand);
  EXPECT_EQ(p.equipSlotID, 4);
  EXPECT_EQ(p.equipID, 0);
  EXPECT_EQ(p.level, 0);
  EXPECT_FALSE(p.locked);
  EXPECT_EQ(p.EquipAttributes, EquipAttributes::castTimeMultiplier);
  EXPECT_EQ(ec.equipID, 1);
  EXPECT_EQ(ec.rarityRoll, 3);
  EXPECT_EQ(ec.tierFactor, 2.5f);
  EXPECT_EQ(ec.equipAttributes, EquipAttributes::stamina);
  EXPECT_TRUE(ec.rolledAttribute[3] && ec.rolledAttribute[11] && ec.rolledAttribute[15]);
  EXPECT_FALSE(ec.rolledAttribute[24]);

  // One hidden cell in the gear list, with the piece's picture.
  ASSERT_EQ(ec.equipParentContent->childCount(), 1);
  const Ref<Node>& cell = ec.equipParentContent->child(0);
  EXPECT_FALSE(cell->activeSelf());
  const EquipSlot& s = *slotOf(*cell);
  EXPECT_EQ(s.equipItemSlot, ec.rolledEquipItem);
  EXPECT_EQ(s.slotPos, 4);
  EXPECT_EQ(s.ratingFloat, p.rating);
  EXPECT_EQ(cell->child(1)->image()->sprite, ec.slotSprite[4]);
  EXPECT_EQ(logTexts(), std::vector<std::string>{"A piece of gear has dropped!"});
  EXPECT_EQ(ui.equipInvCount->text()->text(), "1 / 100");
}

TEST_F(GearDrop, WorldOneOpensFireAndRaisesTheBase) {
  game.worldController().currentWorld = 1;
  // Boss: five attributes; 28 (Ice) needs world 2.
  scriptGear(11, 14, 12.0f, 1.5f, 100, 0, {24, 28, 26, 2, 12, 13});
  ec.rollEquipment();
  random.expectDone();
  const EquipItem& p = *ec.rolledEquipItem;
  const double v = attributeValue(1.05f, 12.0f);
  EXPECT_EQ(p.EquipRarity, EquipRarity::Boss);
  EXPECT_EQ(p.tier, 12);
  EXPECT_EQ(p.world, 1);
  EXPECT_EQ(p.fdef, v);
  EXPECT_EQ(p.fdmg, v);
  EXPECT_EQ(p.idef, 0);
  EXPECT_EQ(p.rating, v + v + v + v + v);
  EXPECT_EQ(p.defrating, v);
  EXPECT_EQ(p.dmgrating, v + v);
  EXPECT_EQ(p.utirating, v + v);
  // World 1's socket weights end at 120: a draw of 100 gives one socket.
  EXPECT_EQ(p.equipJewelSlot, 1);
}

struct RarityCase {
  int32_t world;
  float draw;
  EquipRarity rarity;
  int32_t attributes;
};

TEST_F(GearDrop, TheRarityWalkStopsAtTheFirstRunningSumThatReachesTheDraw) {
  const RarityCase cases[] = {
      {0, 0, EquipRarity::Boss, 5},   {0, 1, EquipRarity::Boss, 5},           {0, above(1), EquipRarity::Unique, 4},
      {0, 6, EquipRarity::Unique, 4}, {0, 16, EquipRarity::Rare, 3},          {0, above(16), EquipRarity::Magic, 2},
      {0, 56, EquipRarity::Magic, 2}, {0, above(56), EquipRarity::Common, 1}, {0, 100, EquipRarity::Common, 1},
      {1, 84, EquipRarity::Magic, 2}, {1, above(84), EquipRarity::Common, 1}, {2, 100, EquipRarity::Magic, 2},
  };
  for (const RarityCase& c : cases) {
    test::TestGame fresh{false, true};
    Game& gm = *fresh.game;
    gm.worldController().currentWorld = c.world;
    const float low = static_cast<float>(10 * c.world + 1);
    fresh.random->expectFloat(low, low + 3, low).expectFloat(0, 100, c.draw).expectFloat(0, 100, 50).expectInt(0, 6, 0);
    for (int32_t a : {2, 3, 11, 12, 13, 14}) fresh.random->expectInt(0, 48, a);
    gm.equipController().rollEquipment();
    const EquipController& e = gm.equipController();
    EXPECT_EQ(e.rolledEquipItem->EquipRarity, c.rarity) << c.world << " " << c.draw;
    EXPECT_EQ(e.rarityRoll, c.attributes) << c.world << " " << c.draw;
    EXPECT_EQ(fresh.random->remaining(), static_cast<size_t>(6 - c.attributes));
  }
}

TEST_F(GearDrop, TheSocketWalkStopsAtItsCutOffs) {
  const std::pair<float, int32_t> cases[] = {{0, 3}, {5, 3}, {above(5), 2}, {35, 2}, {80, 1}, {above(80), 0}, {100, 0}};
  for (const auto& [draw, sockets] : cases) {
    test::TestGame fresh{false, true};
    fresh.random->expectFloat(1, 4, 1).expectFloat(0, 100, 100).expectFloat(0, 100, draw).expectInt(0, 6, 5);
    fresh.random->expectInt(0, 48, 2);
    fresh.game->equipController().rollEquipment();
    EXPECT_EQ(fresh.game->equipController().rolledEquipItem->equipJewelSlot, sockets) << draw;
  }
}

TEST_F(GearDrop, TheTowerUsesItsCounterANarrowerRangeAndDropsLegendary) {
  BattleController& battle = game.battleController();
  battle.legendaryTower = true;
  battle.towerKilledCount = 25;
  battle.enemyKilledCount = 999;
  // No rarity draw: six attributes.
  random.expectFloat(3.5f, 5.5f, 5.5f);
  scriptAfterRarity(50, 3, {2, 3, 11, 12, 13, 14});
  ec.rollEquipment();
  random.expectDone();
  EXPECT_EQ(ec.rolledEquipItem->tier, 5);
  EXPECT_EQ(ec.rolledEquipItem->EquipRarity, EquipRarity::Legendary);
  EXPECT_EQ(ec.rarityRoll, 6);

  // While offline rewards are credited the rarity is drawn, but the tier
  // still follows the tower.
  game.gameController().offlineInProgress = true;
  scriptGear(3.5f, 5.5f, 4, 16, 50, 3, {2, 3, 11});
  ec.rollEquipment();
  random.expectDone();
  EXPECT_EQ(ec.rolledEquipItem->EquipRarity, EquipRarity::Rare);
  EXPECT_EQ(ec.rolledEquipItem->tier, 4);
  game.gameController().offlineInProgress = false;

  // Outside the tower the kill counter of the run sets the range.
  battle.legendaryTower = false;
  game.worldController().currentWorld = 2;
  battle.enemyKilledCount = 15;
  scriptGear(22.5f, 25.5f, 22.5f, 100, 50, 0, {2, 3});
  ec.rollEquipment();
  random.expectDone();
  EXPECT_EQ(ec.rolledEquipItem->tier, 22);
}

TEST_F(GearDrop, TheIdCounterRestartsBeforeTheIntsEnd) {
  const std::pair<int32_t, int32_t> cases[] = {
      {41, 42}, {2147483644, 2147483645}, {2147483645, 0}, {std::numeric_limits<int32_t>::max(), 0}};
  for (const auto& [counter, next] : cases) {
    ec.equipID = counter;
    EXPECT_EQ(ec.takeItemId(), counter);
    EXPECT_EQ(ec.equipID, next) << counter;
  }
  // A piece smelted at once still takes its id.
  ec.equipID = 2147483645;
  ec.smelttier = 10;
  scriptGear(1, 4, 1, 100, 50, 0, {2});
  ec.rollEquipment();
  EXPECT_EQ(ec.rolledEquipItem->equipID, 2147483645);
  EXPECT_EQ(ec.equipID, 0);
  EXPECT_EQ(inv.equipInv.Count(), 0);
}

TEST_F(GearDrop, ABagOf99TakesThePieceWithoutTheFullBagStep) {
  fillBag(inv.equipInv, 99, EquipmentSlot::Head);
  scriptGear(1, 4, 3, 100, 50, 2, {2});
  ec.rollEquipment();
  EXPECT_EQ(inv.equipInv.Count(), 100);
  EXPECT_EQ(ec.equipParentContent->childCount(), 100);
  EXPECT_EQ(logTexts(), std::vector<std::string>{"A piece of gear has dropped!"});
  EXPECT_EQ(ui.equipInvCount->text()->text(), "100 / 100");
}

struct FullBagCase {
  const char* name;
  bool lockLowest;
  bool lowestWithoutCell;
  double smeltedRating;
};

TEST_F(GearDrop, AFullBagSmeltsItsLowestUnlockedPieceThatHasACell) {
  const FullBagCase cases[] = {
      {"lowest", false, false, 10},
      {"lowest locked", true, false, 20},
      {"lowest without a cell", false, true, 20},
  };
  for (const FullBagCase& c : cases) {
    test::TestGame fresh{false, true};
    Game& gm = *fresh.game;
    EquipController& e = gm.equipController();
    List<Ref<EquipItem>> bag = gm.inventoryController().equipInv;
    gm.uiController().logOpened = true;
    gm.uiController().logControl->Start();
    for (int32_t i = 99; i >= 0; --i) bag.Add(item(1000 + i, 10.0 * (i + 1)));
    e.populateEquipsOnBoot();
    Ref<EquipItem> lowest = bag[99];
    if (c.lockLowest) lowest->locked = true;
    if (c.lowestWithoutCell)
      for (const Ref<Node>& cell : e.equipParentContent->children())
        if (slotOf(*cell)->equipItemSlot == lowest) cell->destroy();
    const int32_t cellsBefore = e.equipParentContent->childCount();

    // A Common tier-1 piece smelts for 10 parts.
    fresh.random->expectFloat(1, 4, 3).expectFloat(0, 100, 100).expectFloat(0, 100, 50).expectInt(0, 6, 0);
    fresh.random->expectInt(0, 48, 2);
    e.rollEquipment();
    EXPECT_EQ(bag.Count(), 100) << c.name;
    for (const Ref<EquipItem>& p : bag) EXPECT_NE(p->rating, c.smeltedRating) << c.name;
    EXPECT_EQ(gm.supplyController().resources->parts, 10) << c.name;
    // The smelted piece's cell went; the new piece brought one.
    EXPECT_EQ(e.equipParentContent->childCount(), cellsBefore) << c.name;
    const std::vector<std::string> expected = {"Gear inventory is full!!", "A piece of gear smelted!",
                                               "A piece of gear has dropped!"};
    std::vector<std::string> lines;
    for (const test::LogLine& l : test::combatLog(gm)) lines.push_back(l.text);
    EXPECT_EQ(lines, expected) << c.name;
    // The bag keeps the sorted order, the new piece last.
    for (int32_t i = 1; i < 99; ++i) EXPECT_LT(bag[i - 1]->rating, bag[i]->rating) << c.name;
    EXPECT_EQ(bag[99], e.rolledEquipItem);
  }
}

TEST_F(GearDrop, AFullBagThatCannotBeThinnedGivesADiamondAndNoPiece) {
  fillBag(inv.equipInv, 100, EquipmentSlot::Chest);
  for (const Ref<EquipItem>& p : inv.equipInv) p->locked = true;
  ec.equipID = 77;
  // No draw at all: the script is empty, so any would fail.
  // The diamond drop flies its ore icon: its direction and tint.
  random.expectFloat(-0.06f, 0.06f, 0).expectFloat(0, 1, 0).expectFloat(0, 1, 0).expectFloat(0, 1, 0);
  ec.rollEquipment();
  // The diamond stands in as a Common kill drop: its ores only.
  EXPECT_EQ(game.supplyController().resources->coin, 12);
  EXPECT_EQ(inv.equipInv.Count(), 100);
  EXPECT_EQ(ec.equipID, 77);
  EXPECT_EQ(ec.rolledEquipItem, nullptr);
  EXPECT_EQ(logTexts(), (std::vector<std::string>{"Gear inventory is full!!", "(12.0) Ore(s) dropped!"}));
  EXPECT_EQ(inv.equipInv[0]->rating, 10);
  EXPECT_EQ(inv.equipInv[99]->rating, 1000);
}

TEST_F(GearDrop, APieceWhoseValuesOverflowIsSmeltedAtOnce) {
  // A tier factor so large that b^t is infinite.
  game.battleController().enemyKilledCount = 2000000000;
  const float low = 200000000.0f + 1.0f;
  const float high = 200000000.0f + 4.0f;
  scriptGear(low, high, low, 100, 50, 0, {2});
  ec.rollEquipment();
  EXPECT_TRUE(std::isinf(ec.rolledEquipItem->rating));
  EXPECT_EQ(inv.equipInv.Count(), 0);
  EXPECT_EQ(ec.equipParentContent->childCount(), 0);
  EXPECT_GT(game.supplyController().resources->parts, 0);
  EXPECT_EQ(logTexts(), std::vector<std::string>{"A piece of gear smelted!"});
}

}  // namespace
}  // namespace fw
