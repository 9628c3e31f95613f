// The authored talent tree: its node records and where the nodes sit.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "data/AuthoredData.h"
#include "hero/TreeBonusLines.h"
#include "hero/TreeLayout.h"
#include "hero/TreePrerequisites.h"

namespace fw {
namespace {

// Checks the authored tree twice over: the raw JSON is parsed on its own first, so a bad field is
// reported with its node and key, and then the game's readers must accept the same data. The first
// test ties the table to the bonus lines in both directions: every extra key has to be a known
// bonus name, and every bonus name has to be nonzero on some node. The second takes the positions
// from readTreePlaces and measures them pair by pair. Throughout, an entry's index must equal its
// slot.
TEST(TreeData, EveryNodeIsAuthoredInItsSlotWithKnownFiniteBonusesAndEveryBonusIsUsed) {
  const nlohmann::json table = nlohmann::json::parse(authoredData("tree_nodes.json"));
  ASSERT_TRUE(table.is_array());
  ASSERT_EQ(table.size(), size_t{tree::kNodes}) << "slots 346 to 499 hold no node";

  std::set<std::string> bonuses;
  for (const tree::BonusLine& line : tree::bonusLines()) bonuses.insert(std::string(line.name));
  // The set drops duplicates, so two bonus lines sharing a name would leave fewer than 61 here.
  ASSERT_EQ(bonuses.size(), 61u);
  std::set<std::string> used;
  for (size_t i = 0; i < table.size(); ++i) {
    const nlohmann::json& node = table[i];
    ASSERT_TRUE(node.is_object()) << i;
    // A record without a slot reads as -1, which matches no index, so it can't pass as node 0.
    EXPECT_EQ(node.value("slot", -1), static_cast<int>(i));
    EXPECT_FALSE(node.value("passivename", std::string()).empty()) << i;
    EXPECT_FALSE(node.value("passivecomment", std::string()).empty()) << i;
    for (auto [key, value] : node.items()) {
      if (key == "slot" || key == "passivename" || key == "passivecomment") continue;
      ASSERT_TRUE(bonuses.count(key)) << "node " << i << " has an unknown field " << key;
      ASSERT_TRUE(value.is_number()) << i << " " << key;
      EXPECT_TRUE(std::isfinite(value.get<double>())) << i << " " << key;
      // A bonus authored as 0 is valid but doesn't count as used, so a name that is 0 on every
      // node still fails the comparison after the loop.
      if (value.get<double>() != 0) used.insert(key);
    }
  }
  EXPECT_EQ(used, bonuses) << "every bonus is on some node";

  // And the game's own reader takes every record as written.
  std::vector<Ref<TreeItem>> records;
  JsonResult read = readTreeNodes(records);
  ASSERT_TRUE(read) << read.error;
  ASSERT_EQ(records.size(), size_t{tree::kNodes});
  for (int32_t n = 0; n < tree::kNodes; ++n) {
    ASSERT_TRUE(records[n]) << n;
    EXPECT_EQ(records[n]->slot, n);
    EXPECT_FALSE(records[n]->enabled) << n;
  }
  EXPECT_EQ(records[302]->passivename, "Blood Magic");
}

TEST(TreeData, EveryNodeHasAPlaceOfItsOwnOnTheCanvas) {
  std::vector<Ref<TreePlace>> places;
  JsonResult read = readTreePlaces(places);
  ASSERT_TRUE(read) << read.error;
  ASSERT_EQ(places.size(), size_t{tree::kNodes});
  for (int32_t n = 0; n < tree::kNodes; ++n) {
    ASSERT_TRUE(places[n]) << n;
    EXPECT_EQ(places[n]->slot, n);
    EXPECT_TRUE(std::isfinite(places[n]->x) && std::isfinite(places[n]->y)) << n;
  }
  // Nodes never cover one another, so each can be tapped.
  constexpr float kNodeSide = 76;
  // b starts after a, so each pair is measured once and no node is measured against itself.
  for (int32_t a = 0; a < tree::kNodes; ++a)
    for (int32_t b = a + 1; b < tree::kNodes; ++b)
      EXPECT_GE(std::hypot(places[a]->x - places[b]->x, places[a]->y - places[b]->y), kNodeSide) << a << " " << b;
}

}  // namespace
}  // namespace fw
