// The item cell: its draw step, the tap that picks by the item's kind, the
// long press that picks nothing, and the bag count the tab switch writes.
#include <gtest/gtest.h>

#include "equipment/EquipTestKit.h"
#include "platform/screen/Screen.h"
#include "shell/HoldButton.h"

namespace fw {
namespace {

constexpr float kFrame = 1.0f / 60;

class ItemCell : public test::EquipTest {
 protected:
  // The items tab open, its gear page showing, with `count` cells listed.
  Ref<Node> listed(const Ref<EquipItem>& it) {
    Ref<Node> cell = ec.gearPoolGet();
    slotOf(*cell)->equipItemSlot = it;
    return cell;
  }
  void openItems() {
    ui.ShowPanel(3);
    game.step(kFrame);
  }
};

TEST_F(ItemCell, TheDrawStepWritesTheLabelsAndLeavesMarksPastTheSockets) {
  Ref<Node> cell = listed(item(5, 123456, 14, EquipRarity::Boss));
  EquipSlot& s = *slotOf(*cell);
  s.equipItemSlot->equipJewelSlot = 1;
  s.equipItemSlot->equipSlotID = 3;
  s.jewelslots[2]->setActive(true);
  s.drawSlot();
  EXPECT_EQ(s.tier->text()->text(), "T14");
  EXPECT_EQ(s.rating->text()->text(), "123.5a");
  EXPECT_EQ(s.rank->text()->text(), "B");
  EXPECT_EQ(s.border->image()->color, Color::cyan);
  EXPECT_EQ(s.slotPos, 3);
  EXPECT_EQ(s.ratingFloat, 123456);
  EXPECT_TRUE(s.jewelslots[0]->activeSelf());
  EXPECT_FALSE(s.jewelslots[1]->activeSelf());
  // Left as it was.
  EXPECT_TRUE(s.jewelslots[2]->activeSelf());

  // A rarity outside the enumeration draws as Common; a cell without an item
  // keeps its labels.
  s.equipItemSlot->EquipRarity = static_cast<EquipRarity>(7);
  s.drawSlot();
  EXPECT_EQ(s.rank->text()->text(), "C");
  EXPECT_EQ(s.item->image()->color, Color::white);
  s.equipItemSlot = nullptr;
  s.drawSlot();
  EXPECT_EQ(s.tier->text()->text(), "T14");
}

TEST_F(ItemCell, ATapPicksByTheItemsKindWithTheCellsListIndex) {
  const Ref<EquipItem> gear = item(1, 10, 1, EquipRarity::Common, EquipmentSlot::Foot);
  const Ref<EquipItem> jewel = item(2, 10, 1, EquipRarity::Common, EquipmentSlot::Jewel);
  inv.equipInv.Add(gear);
  listed(item(9, 5, 1, EquipRarity::Common, EquipmentSlot::Foot));
  Ref<Node> gearCell = listed(gear);
  Ref<Node> jewelCell = listed(jewel);
  jewelCell->setParent(ui.jewelContent.get(), false);
  ui.lastSlotPickedEquip = 3;
  ui.lastSlotPickedEquipJewel = 4;
  openItems();
  game.screen().tap(*gearCell);
  game.step(kFrame);
  EXPECT_EQ(wornItem(ui.equipSlotUIPicked[3]), gear);
  // A jewel's tap picks into the socket through the jewel list's index.
  slotOf(*jewelCell)->UIcall();
  EXPECT_EQ(wornItem(ui.equipSlotJewelPicked[4]), jewel);
  EXPECT_EQ(inv.equipInv.Count(), 0);
}

TEST_F(ItemCell, ALongPressOpensTheTooltipAndPicksNothing) {
  Ref<Node> cell = listed(item(1, 10));
  openItems();
  game.screen().press(*cell);
  game.advance(0.2, kFrame);
  EXPECT_TRUE(cell->getBehaviour<HoldButtonEventHandler>()->tooltipTriggered);
  game.screen().release(*cell);
  game.step(kFrame);
  EXPECT_EQ(ui.equipSlotUIPicked[0]->childCount(), 0);
}

TEST_F(ItemCell, ACellInAHolderLetsTheTapThrough) {
  Ref<Node> cell = listed(item(1, 10));
  cell->setParent(ui.equipSlotUIPicked[0].get(), false);
  cell->canvasGroup()->blocksRaycasts = false;
  openItems();
  game.screen().tap(*cell);
  game.step(kFrame);
  // Still the one cell in holder 0, none in the list.
  EXPECT_EQ(ui.equipSlotUIPicked[0]->childCount(), 1);
  EXPECT_EQ(ec.equipParentContent->childCount(), 0);
}

TEST_F(ItemCell, TheTabSwitchWritesTheBagCountAsTheListHoldsIt) {
  openItems();
  EXPECT_EQ(ui.equipInvCount->text()->text(), "0 / 100");
  for (int32_t i = 0; i < 101; ++i) inv.equipInv.Add(item(i, 10));
  // Equipping and smelting leave the count alone; a tab switch writes it.
  EXPECT_EQ(ui.equipInvCount->text()->text(), "0 / 100");
  ui.ShowPanel(0);
  EXPECT_EQ(ui.equipInvCount->text()->text(), "101 / 100");
  inv.equipInv = nullptr;
  ui.checkRating();
  EXPECT_EQ(ui.equipInvCount->text()->text(), "0 / 100");
}

}  // namespace
}  // namespace fw
