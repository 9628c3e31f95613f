// The sorts of the gear and jewel bags: the bag order by each rating group
// with NaN lowest, and the cells' move-to-front walk, which keeps a pair of
// equal keys in order and reverses a group of three.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "equipment/EquipTestKit.h"

namespace fw {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class Sorting : public test::EquipTest {
 protected:
  // An item named by its id, with `key` in the group of `sortid`.
  static Ref<EquipItem> keyed(int32_t id, double key, int32_t sortid = 0, EquipmentSlot kind = EquipmentSlot::Head) {
    Ref<EquipItem> it = item(id, 10, 1, EquipRarity::Common, kind);
    (sortid == 0 ? it->dmgrating : sortid == 1 ? it->defrating : it->utirating) = key;
    return it;
  }
  static std::vector<int32_t> ids(const std::vector<Ref<EquipItem>>& items) {
    std::vector<int32_t> out;
    for (const Ref<EquipItem>& it : items) out.push_back(it->equipID);
    return out;
  }
  static std::vector<int32_t> ids(const List<Ref<EquipItem>>& bag) { return ids(bag.items()); }
  static std::vector<int32_t> shown(const Ref<Node>& list) {
    std::vector<int32_t> out;
    for (const Ref<Node>& c : list->children())
      if (c->activeSelf()) out.push_back(slotOf(*c)->equipItemSlot->equipID);
    return out;
  }
  // Bagged in this order, one cell each in the same order.
  void bag(List<Ref<EquipItem>>& into, std::initializer_list<Ref<EquipItem>> items) {
    for (const Ref<EquipItem>& it : items) into.Add(it);
    ec.populateEquipsOnBoot();
  }
};

TEST_F(Sorting, EachGroupSortsTheGearBagUpAndItsCellsDown) {
  for (int32_t sortid : {0, 1, 2}) {
    SCOPED_TRACE(sortid);
    inv.equipInv.Clear();
    // 1 and 2 share a key, as do 4, 5 and 6; 7's key is not a number.
    bag(inv.equipInv, {keyed(1, 5, sortid), keyed(2, 5, sortid), keyed(3, 9, sortid), keyed(7, kNaN, sortid),
                       keyed(4, 2, sortid), keyed(5, 2, sortid), keyed(6, 2, sortid), keyed(8, 1, sortid)});
    ec.sortGears(sortid);
    EXPECT_EQ(ids(inv.equipInv), (std::vector<int32_t>{7, 8, 4, 5, 6, 1, 2, 3}));
    // Two equal keys keep their order, three are reversed; the NaN last.
    EXPECT_EQ(ids(cellItems(ec.equipParentContent)), (std::vector<int32_t>{3, 1, 2, 6, 5, 4, 8, 7}));
  }
}

TEST_F(Sorting, OnlyThePickedGearTypeStaysShownAndOtherIdsChangeNothing) {
  bag(inv.equipInv, {keyed(1, 3, 0, EquipmentSlot::Chest), keyed(2, 3, 0, EquipmentSlot::Head),
                     keyed(3, 1, 0, EquipmentSlot::Chest), keyed(4, 8, 0, EquipmentSlot::Foot)});
  for (int32_t sortid : {3, -1}) ec.sortGears(sortid);
  EXPECT_EQ(ids(inv.equipInv), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(shown(ec.equipParentContent), (std::vector<int32_t>{1, 2, 3, 4}));
  ui.lastSlotPickedEquip = 13;  // 13 mod 6: Chest
  ec.sortGears(0);
  EXPECT_EQ(shown(ec.equipParentContent), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(ids(cellItems(ec.equipParentContent)), (std::vector<int32_t>{4, 1, 2, 3}));
  ui.lastSlotPickedEquip = 30;  // outside the gear slots: Head
  ec.sortGears(1);
  EXPECT_EQ(shown(ec.equipParentContent), (std::vector<int32_t>{2}));
}

TEST_F(Sorting, TheJewelSortShowsEveryCellInPlace) {
  bag(inv.jewelInv, {keyed(1, 4, 2, EquipmentSlot::Jewel), keyed(2, kNaN, 2, EquipmentSlot::Jewel),
                     keyed(3, 6, 2, EquipmentSlot::Jewel)});
  const Ref<Node> first = ec.equipParentContentJewel->child(0);
  first->setActive(false);
  ec.sortJewel(7);
  EXPECT_FALSE(first->activeSelf());
  ec.sortJewel(2);
  EXPECT_EQ(ids(inv.jewelInv), (std::vector<int32_t>{2, 1, 3}));
  EXPECT_EQ(shown(ec.equipParentContentJewel), (std::vector<int32_t>{3, 1, 2}));
  EXPECT_EQ(ec.equipParentContentJewel->child(1), first);
}

TEST_F(Sorting, TheJewelRebuildSortsDownDropsTierZeroAndMakesNewCells) {
  Ref<EquipItem> tierZero = keyed(4, 5, 0, EquipmentSlot::Jewel);
  bag(inv.jewelInv, {keyed(1, kNaN, 0, EquipmentSlot::Jewel), keyed(2, 2, 0, EquipmentSlot::Jewel),
                     keyed(3, 7, 0, EquipmentSlot::Jewel)});
  inv.jewelInv.Add(tierZero);
  tierZero->tier = 0;
  const std::vector<Ref<Node>> before = ec.equipParentContentJewel->children();
  ec.sortJewels(0);
  EXPECT_EQ(ids(inv.jewelInv), (std::vector<int32_t>{3, 2, 1}));
  EXPECT_EQ(ids(cellItems(ec.equipParentContentJewel)), (std::vector<int32_t>{3, 2, 1}));
  for (const Ref<Node>& old : before) EXPECT_TRUE(old->isDestroyed());
  // The new cells draw themselves when they start.
  game.step(1.0f / 60);
  EXPECT_EQ(slotOf(*ec.equipParentContentJewel->child(0))->tier->text()->text(), "T1");

  inv.jewelInv.Clear();
  ec.sortJewels(1);
  EXPECT_EQ(ec.equipParentContentJewel->childCount(), 0);
}

}  // namespace
}  // namespace fw
