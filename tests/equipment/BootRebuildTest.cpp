// The boot rebuild: every worn and bagged item gets its one cell in its
// holder or list, the bags lose their tier-0 entries, broken items lose
// their cells, and a second login in one run duplicates nothing.
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "equipment/EquipTestKit.h"
#include "platform/screen/Screen.h"

namespace fw {
namespace {

using BootRebuild = test::EquipTest;

class BootFromSave : public test::EquipTest {
 protected:
  // What a load puts back: worn pieces in slots 0, 7 and 12 (tier 0), a
  // worn jewel in socket 2, and bags with tier-0 and broken entries.
  BootFromSave() {
    ec.equipActive = Array<Ref<EquipItem>>::New(30);
    ec.equipActive[0] = chest;
    ec.equipActive[7] = oddSlot;
    ec.equipActive[12] = tierZero;
    ec.equipActiveJewel = Array<Ref<EquipItem>>::New(21);
    ec.equipActiveJewel[2] = wornJewel;
    chest->equipJewelSlot = 2;
    chest->EquipRarity = EquipRarity::Unique;
    for (const Ref<EquipItem>& p : {bagA, item(11, 5, 0), item(12, 5, 0), broken, bagE}) inv.equipInv.Add(p);
    for (const Ref<EquipItem>& j : {jewelA, item(21, 5, 0)}) inv.jewelInv.Add(j);
  }

  Ref<EquipItem> chest = item(1, 500, 3, EquipRarity::Common, EquipmentSlot::Chest);
  Ref<EquipItem> oddSlot = item(2, 600, 4, EquipRarity::Common, static_cast<EquipmentSlot>(9));
  Ref<EquipItem> tierZero = item(3, 700, 0, EquipRarity::Common, EquipmentSlot::Pants);
  Ref<EquipItem> wornJewel = item(4, 50, 2, EquipRarity::Magic, EquipmentSlot::Jewel);
  Ref<EquipItem> bagA = item(10, 80, 2, EquipRarity::Rare, EquipmentSlot::Foot);
  Ref<EquipItem> broken = item(13, std::numeric_limits<double>::quiet_NaN(), 2);
  Ref<EquipItem> bagE = item(14, 90, 5, EquipRarity::Boss, EquipmentSlot::Offhand);
  Ref<EquipItem> jewelA = item(20, 40, 1, EquipRarity::Legendary, EquipmentSlot::Jewel);

  static const EquipSlot& only(const Ref<Node>& holder) {
    EXPECT_EQ(holder->childCount(), 1);
    return *slotOf(*holder->child(0));
  }
};

TEST_F(BootFromSave, EveryItemGetsItsCellInItsPlace) {
  ec.populateEquipsOnBoot();

  const EquipSlot& worn = only(ui.equipSlotUIPicked[0]);
  EXPECT_EQ(worn.equipItemSlot, chest);
  EXPECT_EQ(worn.node().child(1)->image()->sprite, ec.slotSprite[1]);
  EXPECT_FALSE(worn.node().canvasGroup()->blocksRaycasts);
  // Drawn at once: tier, rating, rarity letter and colour, two sockets.
  EXPECT_EQ(worn.tier->text()->text(), "T3");
  EXPECT_EQ(worn.rating->text()->text(), "500.0");
  EXPECT_EQ(worn.rank->text()->text(), "U");
  EXPECT_EQ(worn.border->image()->color, Color::magenta);
  EXPECT_EQ(worn.item->image()->color, Color::magenta);
  EXPECT_TRUE(worn.jewelslots[0]->activeSelf());
  EXPECT_TRUE(worn.jewelslots[1]->activeSelf());
  EXPECT_FALSE(worn.jewelslots[2]->activeSelf());
  EXPECT_EQ(worn.ratingFloat, 500);
  EXPECT_EQ(worn.slotPos, 1);

  // A slot type outside the gear types shows the first picture.
  EXPECT_EQ(only(ui.equipSlotUIPicked[7]).node().child(1)->image()->sprite, ec.slotSprite[0]);
  // Tier 0 worn: no cell, but it stays worn.
  EXPECT_EQ(ui.equipSlotUIPicked[12]->childCount(), 0);
  EXPECT_EQ(ec.equipActive[12], tierZero);
  const EquipSlot& jewel = only(ui.equipSlotJewelPicked[2]);
  EXPECT_EQ(jewel.equipItemSlot, wornJewel);
  EXPECT_EQ(jewel.node().child(1)->image()->sprite, ec.slotSprite[kJewelSprite]);
  EXPECT_FALSE(jewel.node().canvasGroup()->blocksRaycasts);

  // The two adjacent tier-0 pieces left the bag; the broken one stays
  // there without a cell.
  ASSERT_EQ(inv.equipInv.Count(), 3);
  EXPECT_EQ(inv.equipInv[0], bagA);
  EXPECT_EQ(inv.equipInv[1], broken);
  EXPECT_EQ(inv.equipInv[2], bagE);
  EXPECT_EQ(cellItems(ec.equipParentContent), (std::vector<Ref<EquipItem>>{bagA, bagE}));
  const Ref<Node>& listed = ec.equipParentContent->child(0);
  EXPECT_TRUE(listed->activeSelf());
  EXPECT_TRUE(listed->canvasGroup()->blocksRaycasts);
  EXPECT_EQ(listed->child(1)->image()->sprite, ec.slotSprite[3]);
  ASSERT_EQ(inv.jewelInv.Count(), 1);
  EXPECT_EQ(cellItems(ec.equipParentContentJewel), std::vector<Ref<EquipItem>>{jewelA});
  EXPECT_EQ(ec.equipParentContentJewel->child(0)->child(1)->image()->sprite, ec.slotSprite[kJewelSprite]);
}

TEST_F(BootFromSave, ASecondLoginInOneRunDuplicatesNoCell) {
  ec.populateEquipsOnBoot();
  // Cells the player parked for a trade or a craft go too.
  ui.equipSlotTradePicked[0] = Node::create("TradeInput");
  ui.equipSlotCrafted = Node::create("Crafted");
  game.screen().root().append(ui.equipSlotTradePicked[0]);
  game.screen().root().append(ui.equipSlotCrafted);
  ec.equipParentContent->child(0)->setParent(ui.equipSlotTradePicked[0].get(), false);
  ec.equipParentContent->child(0)->setParent(ui.equipSlotCrafted.get(), false);
  ec.populateEquipsOnBoot();
  EXPECT_EQ(ui.equipSlotUIPicked[0]->childCount(), 1);
  EXPECT_EQ(ui.equipSlotUIPicked[7]->childCount(), 1);
  EXPECT_EQ(ui.equipSlotJewelPicked[2]->childCount(), 1);
  EXPECT_EQ(ui.equipSlotTradePicked[0]->childCount(), 0);
  EXPECT_EQ(ui.equipSlotCrafted->childCount(), 0);
  EXPECT_EQ(cellItems(ec.equipParentContent), (std::vector<Ref<EquipItem>>{bagA, bagE}));
  EXPECT_EQ(cellItems(ec.equipParentContentJewel), std::vector<Ref<EquipItem>>{jewelA});
}

TEST_F(BootFromSave, StoredArraysOfAnotherLengthOrNullAreReadToTheirEnds) {
  // Longer than the 30 holders: the entries past them have nowhere to go.
  ec.equipActive = Array<Ref<EquipItem>>::New(40);
  ec.equipActive[29] = chest;
  ec.equipActive[35] = oddSlot;
  ec.equipActiveJewel = nullptr;
  inv.jewelInv = nullptr;
  ec.populateEquipsOnBoot();
  EXPECT_EQ(ui.equipSlotUIPicked[29]->childCount(), 1);
  int32_t worn = 0;
  for (const Ref<Node>& h : ui.equipSlotUIPicked) worn += h->childCount();
  EXPECT_EQ(worn, 1);
  for (const Ref<Node>& h : ui.equipSlotJewelPicked) EXPECT_EQ(h->childCount(), 0);
  EXPECT_EQ(ec.equipParentContentJewel->childCount(), 0);
}

TEST_F(BootRebuild, TheGearHintShowsUntilTheGearResearch) {
  const Ref<Node> hint = ui.hideSupply[133];
  ASSERT_TRUE(hint);
  EXPECT_FALSE(hint->activeSelf());
  ec.populateEquipsOnBoot();
  EXPECT_TRUE(hint->activeSelf());
  EXPECT_TRUE(ui.hideSupplyBool[133]);

  test::TestGame researched{false, true};
  UIController& u = researched.game->uiController();
  u.newAccountMapBool[24] = true;
  researched.game->equipController().populateEquipsOnBoot();
  EXPECT_FALSE(u.hideSupply[133]->activeSelf());
  EXPECT_FALSE(u.hideSupplyBool[133]);
}

TEST_F(BootRebuild, IdsGoOnFromTheLoadedCounter) {
  ec.equipID = 41;
  ec.populateEquipsOnBoot();
  scriptGear(1, 4, 2, 100, 50, 0, {2});
  ec.rollEquipment();
  EXPECT_EQ(ec.rolledEquipItem->equipID, 41);
  EXPECT_EQ(ec.equipID, 42);
}

}  // namespace
}  // namespace fw
