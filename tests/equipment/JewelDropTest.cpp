// The jewel drop: its own tier range, weights and base, a cell that shows at
// once, no auto-smelt filter, and a full-bag step that looks only at the
// lowest jewel.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/BattleController.h"
#include "economy/SupplyController.h"
#include "equipment/EquipTestKit.h"
#include "records/Resources.h"
#include "shell/WorldController.h"

namespace fw {
namespace {

using JewelDrop = test::EquipTest;

float above(float x) { return std::nextafter(x, 1000.0f); }

TEST_F(JewelDrop, ScriptedDrawsMakeThisExactJewel) {
  // The smelt filter would catch everything: jewels are never tested.
  ec.smelttier = 1000;
  ec.equipID = 9;
  // Rare at its cut-off 18: three attributes, from the untruncated 2.9.
  scriptJewel(1, 3, 2.9f, 18, {20, 47, 22, 16});
  ec.rollJewel();
  random.expectDone();
  ASSERT_EQ(inv.jewelInv.Count(), 1);
  const EquipItem& j = *inv.jewelInv[0];
  const double v = attributeValue(1.2f, 2.9f);
  EXPECT_EQ(j.tier, 2);
  EXPECT_EQ(j.EquipmentSlot, EquipmentSlot::Jewel);
  EXPECT_EQ(j.equipSlotID, 0);
  EXPECT_EQ(j.equipJewelSlot, 0);
  EXPECT_EQ(j.world, 0);
  EXPECT_EQ(j.EquipRarity, EquipRarity::Rare);
  EXPECT_EQ(j.equipID, 9);
  EXPECT_EQ(j.pdmg, v);
  EXPECT_EQ(j.pdef, v);
  EXPECT_EQ(j.intelligence, v);
  EXPECT_EQ(j.phdmg, 0);
  EXPECT_EQ(j.rating, v + v + v);
  EXPECT_EQ(ec.equipID, 10);
  EXPECT_EQ(ec.rarityRollJewel, 3);
  EXPECT_EQ(ec.tierFactorJewel, 2.9f);
  EXPECT_EQ(ec.equipAttributesJewel, EquipAttributes::intelligence);
  // Its cell shows at once, in the jewel list, with the jewel picture.
  ASSERT_EQ(ec.equipParentContentJewel->childCount(), 1);
  const Ref<Node>& cell = ec.equipParentContentJewel->child(0);
  EXPECT_TRUE(cell->activeSelf());
  EXPECT_EQ(cell->child(1)->image()->sprite, ec.slotSprite[kJewelSprite]);
  EXPECT_EQ(slotOf(*cell)->ratingFloat, j.rating);
  EXPECT_EQ(ec.equipParentContent->childCount(), 0);
  EXPECT_EQ(logTexts(), std::vector<std::string>{"A jewel has dropped!"});
  // Drawn once the frame shows it.
  game.step(1.0f / 60);
  EXPECT_EQ(slotOf(*cell)->tier->text()->text(), "T2");
  EXPECT_EQ(slotOf(*cell)->rank->text()->text(), "R");
}

TEST_F(JewelDrop, TheRarityWalkHasSixWeightsAndCommonLast) {
  struct Case {
    int32_t world;
    float draw;
    EquipRarity rarity;
  };
  const Case cases[] = {
      {0, 1, EquipRarity::Legendary}, {0, above(1), EquipRarity::Boss}, {0, 3, EquipRarity::Boss},
      {0, 8, EquipRarity::Unique},    {0, 18, EquipRarity::Rare},       {0, 48, EquipRarity::Magic},
      {0, 100, EquipRarity::Common},  {2, 96, EquipRarity::Magic},      {2, above(96), EquipRarity::Common},
      {3, 100, EquipRarity::Magic},
  };
  for (const Case& c : cases) {
    test::TestGame fresh{false, true};
    Game& gm = *fresh.game;
    gm.worldController().currentWorld = c.world;
    const float low = static_cast<float>(c.world + 1);
    fresh.random->expectFloat(low, low + 2, low).expectFloat(0, 100, c.draw);
    for (int32_t a : {2, 3, 11, 12, 13, 14}) fresh.random->expectInt(0, 48, a);
    gm.equipController().rollJewel();
    EXPECT_EQ(gm.equipController().rolledEquipItemJewel->EquipRarity, c.rarity) << c.world << " " << c.draw;
    EXPECT_EQ(gm.equipController().rarityRollJewel, 6 - static_cast<int32_t>(fresh.random->remaining()));
  }
}

TEST_F(JewelDrop, TheTierRangeUsesTheWorldItselfAndTheTowerCounterInTheTower) {
  game.worldController().currentWorld = 4;
  BattleController& battle = game.battleController();
  battle.legendaryTower = true;
  battle.towerKilledCount = 7;
  battle.enemyKilledCount = 500;
  // The tower forces nothing on jewels: the rarity is drawn.
  scriptJewel(5.0f + 7.0f / 10.0f, 7.0f + 7.0f / 10.0f, 7.0f + 7.0f / 10.0f, 100, {2, 3});
  ec.rollJewel();
  random.expectDone();
  EXPECT_EQ(ec.rolledEquipItemJewel->tier, 7);
  EXPECT_EQ(ec.rolledEquipItemJewel->EquipRarity, EquipRarity::Magic);
}

TEST_F(JewelDrop, AFullBagSmeltsTheLowestJewelEvenLocked) {
  fillBag(inv.jewelInv, 100, EquipmentSlot::Jewel);
  for (const Ref<EquipItem>& j : inv.jewelInv) j->locked = true;
  scriptJewel(1, 3, 1, 100, {2});
  ec.rollJewel();
  EXPECT_EQ(inv.jewelInv.Count(), 100);
  EXPECT_EQ(inv.jewelInv[0]->rating, 20);
  EXPECT_EQ(inv.jewelInv[99], ec.rolledEquipItemJewel);
  EXPECT_EQ(ec.equipParentContentJewel->childCount(), 100);
  EXPECT_EQ(game.supplyController().resources->parts, 10);
  const std::vector<std::string> expected = {"Jewel inventory is full!!", "A piece of gear smelted!",
                                             "A jewel has dropped!"};
  EXPECT_EQ(logTexts(), expected);
}

TEST_F(JewelDrop, AFullBagWhoseLowestJewelHasNoCellGivesADiamond) {
  fillBag(inv.jewelInv, 100, EquipmentSlot::Jewel);
  // The lowest (rated 10) loses its cell; the others keep theirs.
  for (const Ref<Node>& cell : ec.equipParentContentJewel->children())
    if (slotOf(*cell)->equipItemSlot->rating == 10) cell->destroy();
  // The diamond drop flies its ore icon: its direction and tint.
  random.expectFloat(-0.06f, 0.06f, 0).expectFloat(0, 1, 0).expectFloat(0, 1, 0).expectFloat(0, 1, 0);
  ec.rollJewel();
  // The diamond stands in as a Common kill drop: its ores only.
  EXPECT_EQ(game.supplyController().resources->coin, 12);
  EXPECT_EQ(inv.jewelInv.Count(), 100);
  EXPECT_EQ(game.supplyController().resources->parts, 0);
  EXPECT_EQ(ec.rolledEquipItemJewel, nullptr);
}

TEST_F(JewelDrop, AJewelWhoseValuesOverflowIsSmeltedByTierAndRarity) {
  game.battleController().enemyKilledCount = 2000000000;
  const float t = 200000000.0f;
  // Legendary: six attributes, factor 11.
  scriptJewel(t, t, t, 0, {2, 3, 11, 12, 13, 14});
  ec.rollJewel();
  EXPECT_EQ(inv.jewelInv.Count(), 0);
  EXPECT_EQ(ec.equipParentContentJewel->childCount(), 0);
  EXPECT_EQ(game.supplyController().resources->parts, static_cast<double>(11.0f * (t * 10.0f) * 1.0f));
  EXPECT_EQ(logTexts(), std::vector<std::string>{"A piece of gear smelted!"});
}

}  // namespace
}  // namespace fw
