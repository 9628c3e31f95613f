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
  EXPECT_EQ(s.tier->text()->text, "T14");
  EXPECT_EQ(s.rating->text()->text, "123.5a");
  EXPECT_EQ(s.rank->text()->text, "B");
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
  EXPECT_EQ(s.rank->text()->text, "C");
  EXPECT_EQ(s.item->image()->color, Color::white);
  s.equipItemSlot = nullptr;
  s.drawSlot();
  EXPECT_EQ(s.tier->text()->text, "T14");
}

TEST_F(ItemCell, ATapPicksByTheItemsKindWithTheCellsListIndex) {
  const Ref<EquipItem> gear = item(1, 10, 1, EquipRarity::Common, EquipmentSlot::Foot);
  const Ref<EquipItem> jewel = item(2, 10, 1, EquipRarity::Common, EquipmentSlot::Jewel);
  const Ref<EquipItem> ring = item(3, 10, 1, EquipRarity::Common, EquipmentSlot::Ring);
  listed(gear);
  listed(jewel);
  // A ring's tap goes to the ring pick whatever list it lies in.
  Ref<Node> ringCell = listed(ring);
  openItems();
  game.screen().tap(*ec.equipParentContent->child(0));
  game.step(kFrame);
  game.screen().tap(*ec.equipParentContent->child(1));
  game.step(kFrame);
  game.screen().tap(*ringCell);
  game.step(kFrame);
  ASSERT_EQ(ui.pickRequests.size(), 3u);
  EXPECT_EQ(ui.pickRequests[0].kind, EquipmentSlot::Head);
  EXPECT_EQ(ui.pickRequests[0].index, 0);
  EXPECT_EQ(ui.pickRequests[0].item, gear);
  EXPECT_EQ(ui.pickRequests[1].kind, EquipmentSlot::Jewel);
  EXPECT_EQ(ui.pickRequests[1].index, 1);
  EXPECT_EQ(ui.pickRequests[2].kind, EquipmentSlot::Ring);
  EXPECT_EQ(ui.pickRequests[2].index, 2);
}

TEST_F(ItemCell, ALongPressOpensTheTooltipAndPicksNothing) {
  Ref<Node> cell = listed(item(1, 10));
  openItems();
  game.screen().press(*cell);
  game.advance(0.2, kFrame);
  EXPECT_TRUE(cell->getBehaviour<HoldButtonEventHandler>()->tooltipTriggered);
  game.screen().release(*cell);
  game.step(kFrame);
  EXPECT_TRUE(ui.pickRequests.empty());
}

TEST_F(ItemCell, ACellInAHolderLetsTheTapThrough) {
  Ref<Node> cell = listed(item(1, 10));
  cell->setParent(ui.equipSlotUIPicked[0].get(), false);
  cell->canvasGroup()->blocksRaycasts = false;
  openItems();
  game.screen().tap(*cell);
  game.step(kFrame);
  EXPECT_TRUE(ui.pickRequests.empty());
}

TEST_F(ItemCell, TheTabSwitchWritesTheBagCountAsTheListHoldsIt) {
  openItems();
  EXPECT_EQ(ui.equipInvCount->text()->text, "0 / 100");
  for (int32_t i = 0; i < 101; ++i) inv.equipInv.Add(item(i, 10));
  // Equipping and smelting leave the count alone; a tab switch writes it.
  EXPECT_EQ(ui.equipInvCount->text()->text, "0 / 100");
  ui.ShowPanel(0);
  EXPECT_EQ(ui.equipInvCount->text()->text, "101 / 100");
  inv.equipInv = nullptr;
  ui.checkRating();
  EXPECT_EQ(ui.equipInvCount->text()->text, "0 / 100");
}

}  // namespace
}  // namespace fw
