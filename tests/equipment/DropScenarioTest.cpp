// A thousand seeded gear and jewel drops: the bags stop at 100 with one cell
// per item, caught pieces become parts, and a boot from the filled bags puts
// every cell back in place.
#include <gtest/gtest.h>

#include <set>

#include "economy/SupplyController.h"
#include "equipment/EquipTestKit.h"
#include "records/Resources.h"
#include "shell/WorldController.h"

namespace fw {
namespace {

using DropScenario = test::EquipTest;

std::multiset<int32_t> ids(const List<Ref<EquipItem>>& bag) {
  std::multiset<int32_t> out;
  for (const Ref<EquipItem>& it : bag) out.insert(it->equipID);
  return out;
}

std::multiset<int32_t> ids(const std::vector<Ref<EquipItem>>& cells) {
  std::multiset<int32_t> out;
  for (const Ref<EquipItem>& it : cells) out.insert(it->equipID);
  return out;
}

TEST_F(DropScenario, AThousandDropsFillTheBagsToOneHundredWithOneCellEach) {
  random.thenSeeded(2024);
  game.worldController().currentWorld = 1;
  ec.smeltrarity[0] = true;  // Common gear is smelted at once
  ec.smelttier = 11;
  for (int32_t i = 0; i < 1000; ++i) {
    if (i % 2 == 0) ec.rollEquipment();
    else ec.rollJewel();
    ASSERT_LE(inv.equipInv.Count(), 100) << i;
    ASSERT_LE(inv.jewelInv.Count(), 100) << i;
    if (i % 100 == 99) game.step(1.0f / 60);
  }
  EXPECT_EQ(inv.equipInv.Count(), 100);
  EXPECT_EQ(inv.jewelInv.Count(), 100);
  EXPECT_EQ(ids(cellItems(ec.equipParentContent)), ids(inv.equipInv));
  EXPECT_EQ(ids(cellItems(ec.equipParentContentJewel)), ids(inv.jewelInv));
  const std::multiset<int32_t> gearIds = ids(inv.equipInv);
  EXPECT_EQ(std::set<int32_t>(gearIds.begin(), gearIds.end()).size(), 100u);
  EXPECT_EQ(ec.equipID, 1000);
  // 500 gear and 500 jewel drops: what is not in the bags was smelted.
  EXPECT_EQ(ec.piecesSmelted, 800);
  EXPECT_GT(ec.partsGained, 0);
  EXPECT_EQ(game.supplyController().resources->parts, ec.partsGained);
  for (const Ref<EquipItem>& p : inv.equipInv) {
    EXPECT_NE(p->EquipRarity, EquipRarity::Common);
    EXPECT_GT(p->tier, 11);
  }

  ec.populateEquipsOnBoot();
  EXPECT_EQ(ids(cellItems(ec.equipParentContent)), ids(inv.equipInv));
  EXPECT_EQ(ids(cellItems(ec.equipParentContentJewel)), ids(inv.jewelInv));
  for (const Ref<Node>& cell : ec.equipParentContent->children()) {
    EXPECT_TRUE(cell->activeSelf());
    EXPECT_EQ(slotOf(*cell)->slotPos, slotOf(*cell)->equipItemSlot->equipSlotID);
  }
}

}  // namespace
}  // namespace fw
