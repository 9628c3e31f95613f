// The gear panel: equipping, swapping and removing with the jewels of the
// slot, the worn arrays kept in step, jewel and ring picks, the texts'
// row sets, the slot purchase and the upgrades.
#include <gtest/gtest.h>

#include <cmath>

#include "economy/SupplyController.h"
#include "equipment/EquipTestKit.h"
#include "itemviews/ItemLines.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"

namespace fw {
namespace {

// Drives the gear panel through the handlers a pick uses and checks the worn arrays, the bags and
// the cells after it. An item first goes through bagged, which gives it both a bag entry and a
// list cell. Then equip or socket opens the list for one slot or socket and picks the cell by its
// place there. The opening call must come first, because it records the slot that the pick fills.
// Sockets run in threes: slot 1 owns 3 to 5, slot 2 owns 6 to 8.
class GearPanel : public test::EquipTest {
 protected:
  // A pooled cell starts in the gear list, so a jewel's cell has to be moved to the jewel list or
  // socket would not find it.
  Ref<Node> bagged(const Ref<EquipItem>& it, bool jewel = false) {
    (jewel ? inv.jewelInv : inv.equipInv).Add(it);
    Ref<Node> cell = ec.gearPoolGet();
    slotOf(*cell)->equipItemSlot = it;
    slotOf(*cell)->drawSlot();
    slotOf(*cell)->slotPos = it->equipSlotID;
    if (jewel) cell->setParent(ui.jewelContent.get(), false);
    return cell;
  }
  // Compares by identity and gives -1 when the cell is not a child. The index is looked up afresh
  // for each pick, since a cell that leaves the list shifts those behind it.
  static int32_t indexIn(const Ref<Node>& list, const Ref<Node>& cell) {
    for (int32_t i = 0; i < list->childCount(); ++i)
      if (list->child(i) == cell) return i;
    return -1;
  }
  void equip(int32_t slot, const Ref<Node>& cell) {
    ui.PopulateEquip(slot);
    ui.PickEquip(indexIn(ui.equipSlotParentContent, cell), nullptr);
  }
  void socket(int32_t k, const Ref<Node>& cell) {
    ui.openJewelPickPanel(k);
    ui.PickJewel(indexIn(ui.jewelContent, cell), nullptr);
  }
  Resources& res = *game.supplyController().resources;
};

TEST_F(GearPanel, ASwapReturnsTheOldPieceAndTheSlotsJewelsAndKeepsTheWornArraysInStep) {
  Ref<EquipItem> first = item(1, 500, 1, EquipRarity::Common, EquipmentSlot::Pants);
  Ref<EquipItem> second = item(2, 450, 1, EquipRarity::Common, EquipmentSlot::Pants);
  Ref<EquipItem> j6 = item(6, 10, 1, EquipRarity::Common, EquipmentSlot::Jewel);
  Ref<EquipItem> j8 = item(8, 10, 1, EquipRarity::Common, EquipmentSlot::Jewel);
  Ref<Node> c1 = bagged(first), c2 = bagged(second);
  Ref<Node> cj6 = bagged(j6, true), cj8 = bagged(j8, true);
  equip(2, c1);
  EXPECT_EQ(inv.equipInv.Count(), 1);
  EXPECT_EQ(ec.equipActive[2], first);
  // Socket 8 is filled before 6 so that the order of the returned jewels below can only come from
  // the socket number, not from the order of picking.
  socket(8, cj8);
  socket(6, cj6);
  EXPECT_EQ(inv.jewelInv.Count(), 0);
  EXPECT_EQ(ec.equipActiveJewel[6], j6);
  EXPECT_GT(panelAlpha(ui.equipInfoParent), 0.5f);

  // Listed against the worn piece: a lower rating shows red.
  ui.PopulateEquip(2);
  ui.openEquipParent();
  EXPECT_EQ(slotOf(*c2)->rating->text()->color, (Color{1, 0, 0, 1}));
  ui.PickEquip(indexIn(ui.equipSlotParentContent, c2), nullptr);
  ASSERT_EQ(inv.equipInv.Count(), 1);
  EXPECT_EQ(inv.equipInv[0], first);
  ASSERT_EQ(inv.jewelInv.Count(), 2);
  EXPECT_EQ(inv.jewelInv[0], j6);  // socket order
  EXPECT_EQ(inv.jewelInv[1], j8);
  EXPECT_EQ(ui.jewelContent->child(ui.jewelContent->childCount() - 1), cj8);
  EXPECT_EQ(ec.equipActive[2], second);
  EXPECT_FALSE(ec.equipActiveJewel[6]);
  // A cell back in the list must catch taps again, while a worn one lets them through to its
  // holder.
  EXPECT_TRUE(c1->canvasGroup()->blocksRaycasts);
  EXPECT_FALSE(c2->canvasGroup()->blocksRaycasts);
}

TEST_F(GearPanel, EquippingIntoAnEmptySlotReturnsStrayJewelsAndRemovingHidesTheSockets) {
  Ref<EquipItem> piece = item(1, 50, 1, EquipRarity::Common, EquipmentSlot::Chest);
  // Two sockets on slot 1 show 3 and 4 and leave 5 hidden.
  piece->equipJewelSlot = 2;
  Ref<EquipItem> jewel = item(5, 10, 1, EquipRarity::Common, EquipmentSlot::Jewel);
  Ref<Node> cell = bagged(piece);
  // Socket 4 belongs to slot 1, which wears nothing yet, so this jewel is the stray that equipping
  // must send back.
  socket(4, bagged(jewel, true));
  equip(1, cell);
  EXPECT_EQ(inv.jewelInv.Count(), 1);
  EXPECT_EQ(ui.equipSlotJewelPicked[4]->childCount(), 0);
  EXPECT_TRUE(ui.equipSlotJewelPicked[3]->activeSelf());
  EXPECT_TRUE(ui.equipSlotJewelPicked[4]->activeSelf());
  EXPECT_FALSE(ui.equipSlotJewelPicked[5]->activeSelf());

  ui.removeEquip();
  EXPECT_EQ(inv.equipInv.Count(), 1);
  EXPECT_FALSE(ec.equipActive[1]);
  EXPECT_FALSE(ui.equipSlotJewelPicked[3]->activeSelf());
  EXPECT_FALSE(ui.equipSlotJewelPicked[4]->activeSelf());
}

TEST_F(GearPanel, RemovingIntoAFullBagIsRefusedAndOutOfRangeArgumentsDoNothing) {
  Ref<Node> cell = bagged(item(1, 50, 1, EquipRarity::Common, EquipmentSlot::Head));
  equip(0, cell);
  // Filled only after equipping, which took the piece out of the bag; the 100 entries now leave no
  // room for its return.
  for (int32_t i = 0; i < 100; ++i) inv.equipInv.Add(item(100 + i, 5));
  ui.removeEquip();
  EXPECT_EQ(ui.equipSlotUIPicked[0]->childCount(), 1);
  EXPECT_EQ(inv.equipInv.Count(), 100);

  ui.PopulateEquip(30);
  ui.PopulateEquip(-1);
  EXPECT_EQ(ui.lastSlotPickedEquip, 0);
  ui.openJewelPickPanel(18);
  ui.openRingPickPanel(4);
  // The length is one past the last panel index.
  ui.gearPanelPick(ui.gearPanels.lengthOrZero());
  EXPECT_EQ(ui.lastSlotPickedEquipJewel, 0);
  EXPECT_EQ(ui.lastSlotPickedEquipRing, 0);
}

TEST_F(GearPanel, TheTextsWriteTheirOwnRowSets) {
  struct Case {
    ItemText text;
    const char* rows;
  };
  // Builds the expected list as text: range(10, 12) gives "10,11,12".
  auto range = [](int a, int b) {
    std::string s;
    for (int i = a; i <= b; ++i) s += (s.empty() ? "" : ",") + std::to_string(i);
    return s;
  };
  // Differs from the full set below only by row 16, which falls between the two ranges.
  const std::string info = "2,3,5,6,7," + range(10, 15) + "," + range(17, 44);
  const std::string all = "2,3,5,6,7," + range(10, 44);
  EXPECT_EQ(rowSet(ItemText::Info), info);
  EXPECT_EQ(rowSet(ItemText::All), all);
  EXPECT_EQ(rowSet(ItemText::Trade), range(1, 48));
  EXPECT_EQ(rowSet(ItemText::Crafted), range(1, 48));
  EXPECT_EQ(rowSet(ItemText::Tooltip), range(1, 61));

  // Neither the negative strength nor the NaN may produce a line. Base attack speed shows the
  // formats apart: Trade writes it with a minus and no percent sign, Tooltip with a plus and one.
  EquipItem it;
  it.stamina = 3;
  it.bas = 2;
  it.str = -1;
  it.critChance = std::nanf("");
  std::string trade, tip;
  appendAttributeLines(trade, it, ItemText::Trade, 1, false);
  appendAttributeLines(tip, it, ItemText::Tooltip, 1, false);
  EXPECT_EQ(trade, "Stamina: +3.0\nBase Attack Speed: -2.0\n");
  EXPECT_EQ(tip, "Stamina: +3.0%\nBase Attack Speed: +2.0%\n");
}

TEST_F(GearPanel, TheInformationTextShowsTheSlotAndLevelPricesScaled) {
  Ref<EquipItem> piece = item(1, 100, 100, EquipRarity::Legendary, EquipmentSlot::Head);
  piece->str = 10;
  equip(0, bagged(piece));
  const std::string text = ui.EquipText->text()->text();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(text.rfind("Slot bonus: +0%\nSlot Cost: 1.0a Orbs  |  Bag: 0.0\nLevel: 1.0\n", 0), 0u) << text;
  // Rating 100 and strength 10 are both shown times 1.2, as 120.0 and 12.0.
  EXPECT_NE(text.find("\nRating: 120.0\nRarity: Legendary\nSlot: Head\nStrength: +12.0\n"), std::string::npos) << text;
}

TEST_F(GearPanel, TheSlotPurchasePaysEachLevelAtItsPriceAndGoesOnPastARefusal) {
  equip(0, bagged(item(1, 100, 1)));
  ec.equipslotlevel = Array<int32_t>::New(12);
  ec.equipslotlevel[0] = 0;
  // The prices are 1000, about 1000.2 and about 1000.44. The base is the float 1.2f widened to
  // double; a plain 1.2 would be off by more than the 1e-9 allowed below.
  const double p0 = 1000, p1 = std::pow(static_cast<double>(1.2f), 1.0) + 999,
               p2 = std::pow(static_cast<double>(1.2f), 2.0) + 999;
  res.orb = p0 + p1 + p2;
  // Asks for far more levels than the orbs cover, so buying has to stop at level 3 with the
  // balance used up.
  ui.gearSlotScaler = 25;
  ui.equipSlotUpgrade();
  // The stored array of 12 grew to 30 and kept its entries.
  EXPECT_EQ(ec.equipslotlevel.lengthOrZero(), 30);
  EXPECT_EQ(ec.equipslotlevel[0], 3);
  EXPECT_NEAR(res.orb, 0, 1e-9);
  EXPECT_EQ(ec.equipslotcost[0], slotPrice(3));
}

TEST_F(GearPanel, UpgradesChargeAndRefuseAndTheLockFollowsTheToggleOnly) {
  Ref<EquipItem> piece = item(1, 100, 10);
  piece->hitpoints = 1;
  piece->dodge = 1;
  equip(0, bagged(piece));
  // About 11.1 parts for this tier 10 piece. Paying the exact amount leaves 0, so the second call
  // is refused for lack of parts.
  const double cost = (static_cast<double>(0.01f) + 1.1) * 10;
  res.parts = cost;
  ec.levelUpgrade();
  EXPECT_EQ(piece->level, 1);
  EXPECT_EQ(res.parts, 0);
  ec.levelUpgrade();
  EXPECT_EQ(piece->level, 1);
  // With parts in plenty, only the level itself can cause this refusal.
  piece->level = 20;
  res.parts = 1e9;
  ec.levelUpgrade();
  EXPECT_EQ(piece->level, 20);

  // Half a ticket does not pay for a tier, so the piece stays at 10.
  res.tierTicket = 0.5;
  ec.tierUpgrade();
  EXPECT_EQ(piece->tier, 10);
  res.tierTicket = 1;
  piece->tier = 0;
  ec.tierUpgrade();
  EXPECT_EQ(piece->tier, 1);
  EXPECT_EQ(piece->hitpoints, static_cast<double>(1.06f));
  // The tier step multiplies hitpoints but leaves dodge alone.
  EXPECT_EQ(piece->dodge, 1);
  EXPECT_EQ(piece->level, 20);
  // 1.06 to the power 1523 is the first to pass a float's range of about 3.4e38. Around and beyond
  // that point a ratio of two float powers would turn infinite or NaN, so the step must stay
  // finite there.
  for (int32_t t : {1521, 1522, 1523, 2000000000}) EXPECT_TRUE(std::isfinite(tierStep(t))) << t;
  EXPECT_EQ(tierStep(1600), 1.06f);

  // Showing a locked piece sets the toggle and changes no flag.
  Ref<EquipItem> other = item(2, 50, 1, EquipRarity::Common, EquipmentSlot::Chest);
  other->locked = true;
  equip(1, bagged(other));
  EXPECT_TRUE(ec.lockToggle->toggle()->isOn());
  EXPECT_FALSE(piece->locked);
  // Passing true as the second argument runs the toggle's handler, as a player's switch does, and
  // it acts on the piece shown last.
  ec.lockToggle->toggle()->setIsOn(false, true);
  EXPECT_FALSE(other->locked);
}

}  // namespace
}  // namespace fw
