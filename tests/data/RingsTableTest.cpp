// The authored ring table: what the ring objects, the save key and the
// migration of old saves rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "data/AuthoredData.h"
#include "equipment/TitanRings.h"
#include "platform/savefile/JsonCodec.h"

namespace fw {
namespace {

TEST(RingsTable, TwelveLockedRingsWithUniqueNamesAndNothingYetGained) {
  std::vector<Ref<EquipItem>> rings;
  const JsonResult read = readJsonList(authoredData("rings.json"), rings);
  ASSERT_TRUE(read) << read.error;
  ASSERT_EQ(rings.size(), static_cast<size_t>(kTitanRings));
  std::set<std::string> names;
  for (size_t i = 0; i < rings.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(rings[i]);
    const EquipItem& r = *rings[i];
    // The save key of a worn ring.
    ASSERT_FALSE(r.equipname.isNull());
    EXPECT_FALSE(r.equipname.empty());
    EXPECT_TRUE(names.insert(r.equipname.str()).second) << r.equipname.str();
    EXPECT_EQ(r.EquipmentSlot, EquipmentSlot::Ring);
    EXPECT_FALSE(r.enabled);
    EXPECT_TRUE(std::isfinite(r.rating) && r.rating > 0);
    EXPECT_GE(static_cast<int32_t>(r.EquipRarity), 0);
    EXPECT_LE(static_cast<int32_t>(r.EquipRarity), 5);
    // Tier 0 and every value 0: an old save's rings 2 to 5 take their tiers
    // from their values, and rings 0 and 1 grow by a factor.
    Ref<EquipItem> blank = New<EquipItem>();
    blank->equipname = r.equipname;
    blank->rating = r.rating;
    blank->EquipmentSlot = r.EquipmentSlot;
    blank->EquipRarity = r.EquipRarity;
    EXPECT_EQ(writeJson(rings[i]), writeJson(blank));
  }
  // Each read gives records of its own.
  EXPECT_NE(authoredRings()[0], authoredRings()[0]);
}

}  // namespace
}  // namespace fw
