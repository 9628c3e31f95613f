// The prerequisite table of the talent tree.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "hero/TreePrerequisites.h"

namespace fw {
namespace {

// Pins the shape of the prerequisite table and the links derived from it. Each node has a list of
// prerequisite nodes; links() folds those lists into pairs with the lower index first and leaves
// out the pairs between two roots. The first test checks the lists, the second the folded pairs.
TEST(TreePrerequisites, TheTableHasItsShapeAndTheRootsListEachOther) {
  std::map<size_t, int32_t> lengths;
  for (int32_t n = 0; n < tree::kNodes; ++n) ++lengths[tree::prerequisites(n).size()];
  // The counts add up to the 346 nodes, and length 0 is absent, so no node has an empty list.
  EXPECT_EQ(lengths, (std::map<size_t, int32_t>{{1, 72}, {2, 244}, {3, 28}, {4, 2}}));

  const std::set<int32_t> roots{0, 37, 38, 39};
  for (int32_t r : roots) {
    EXPECT_TRUE(tree::isRoot(r));
    // Compared as sets, so the order within a root's list doesn't matter.
    std::set<int32_t> listed(tree::prerequisites(r).begin(), tree::prerequisites(r).end());
    std::set<int32_t> others = roots;
    others.erase(r);
    EXPECT_EQ(listed, others) << r;
  }
  // Indices on either side of the tree give an empty list.
  for (int32_t n : {-1, 346, 499, 500}) EXPECT_TRUE(tree::prerequisites(n).empty()) << n;
  // The rule nodes hang off single nodes.
  const std::map<int32_t, int32_t> rules{{302, 232}, {323, 279}, {324, 250}, {325, 271},
                                         {326, 286}, {327, 254}, {328, 233}};
  for (auto [node, parent] : rules) {
    ASSERT_EQ(tree::prerequisites(node).size(), 1u) << node;
    EXPECT_EQ(tree::prerequisites(node)[0], parent) << node;
  }
}

TEST(TreePrerequisites, LinksAreTheDistinctPairsOutsideTheRootsLists) {
  const auto links = tree::links();
  // The lengths above sum to 72 + 488 + 84 + 8 = 652 entries. The four roots' lists take 12 of
  // them, and the other 640 fold into 389 pairs.
  EXPECT_EQ(links.size(), 389u);
  std::set<std::pair<int32_t, int32_t>> seen;
  for (auto [a, b] : links) {
    EXPECT_LT(a, b);
    EXPECT_TRUE(seen.insert({a, b}).second) << a << "-" << b;
    EXPECT_FALSE(tree::isRoot(a) && tree::isRoot(b)) << a << "-" << b;
  }
  // Both directions of a mutual listing make one link.
  EXPECT_TRUE(seen.count({1, 2}));
  EXPECT_TRUE(seen.count({0, 1}));
  EXPECT_FALSE(seen.count({0, 37}));
}

}  // namespace
}  // namespace fw
