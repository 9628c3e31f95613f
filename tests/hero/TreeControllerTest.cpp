// Allocating, summing, loading and resetting the talent tree on the authored
// nodes of the game screen.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "hero/TreeBonusLines.h"
#include "hero/TreeController.h"
#include "hero/TreeSlot.h"
#include "progression/QuestController.h"
#include "records/Perk.h"
#include "records/UnitStats.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"
#include "support/ShellScreen.h"
#include "support/TestGame.h"

namespace fw {
namespace {

// Runs the talent tree on the nodes of the real game screen. The saved state is the activePassives
// array; loadpassives copies it to the node records and images and rebuilds treeAdditive, the sum
// that other code reads. Confirming a node checks the points, then whether it is already taken,
// then its prerequisites, and answers with a floating text. A reset clears the array and gives the
// points back. The tests go through the same path as a player, by picking a node, opening its
// panel and confirming, and compare array, records, images and sum.
class Tree : public ::testing::Test {
 protected:
  Tree() {
    // The perks come first because loadpassives scales the sum by one of them. Texts shown during
    // the setup are cleared so that they do not mix with those of a test.
    game.questController().initPerks();
    tree.loadpassives();
    test::clearFloatingTexts(game);
  }

  // Follows the button in the slot, so it must not be called for a slot that has been set to null.
  TreeItem& record(int32_t n) { return *tree.treebuttons[n]->getBehaviour<TreeSlot>()->treeItemSlot; }
  Node& node(int32_t n) { return *tree.treebuttons[n]; }
  // Opens node n's panel and confirms it; the floating texts it showed.
  std::vector<std::string> confirm(int32_t n) {
    // Older texts are cleared first, so the result holds just the answers to this one
    // confirmation.
    test::clearFloatingTexts(game);
    tree.passivePicked = n;
    ui.showpassiveConfirmPanel();
    tree.confirmPassive();
    std::vector<std::string> shown;
    for (const test::ShownText& t : test::floatingTexts(game)) shown.push_back(t.text);
    return shown;
  }
  // Nodes taken as a load leaves them.
  void loadTaken(std::initializer_list<int32_t> nodes) {
    // The old flags are wiped before the new ones are set, so a case does not inherit nodes from
    // the one before it.
    for (bool& on : tree.activePassives) on = false;
    for (int32_t n : nodes) tree.activePassives[n] = true;
    tree.loadpassives();
  }
  // Asks for the prerequisite check alone; points and already taken nodes play no part in the
  // answer.
  bool passes(int32_t n) {
    tree.passivePicked = n;
    tree.checkPassiveLogic();
    return tree.passiveLogictrue;
  }
  // Every bonus of a record set to its own value: none can hide another.
  void distinctBonuses(TreeItem& r, float scale) {
    float v = 1;
    // Numbers the bonuses 1, 2, 3 and so on, times the scale, so two swapped fields give different
    // sums.
    for (const tree::BonusLine& line : tree::bonusLines()) r.*line.field = scale * v++;
  }

  test::TestGame g{false, true};
  Game& game = *g.game;
  TreeController& tree = game.treeController();
  UIController& ui = game.uiController();
  UnitStats& hero = *game.statsController().heroStats;
};

TEST_F(Tree, PrerequisitesFollowTheTable) {
  struct Case {
    std::initializer_list<int32_t> taken;
    int32_t node;
    bool passes;
  };
  // clang-format off
  const Case cases[] = {
      {{}, 0, true}, {{}, 37, true}, {{}, 38, true}, {{}, 39, true},
      {{}, 1, false}, {{}, 9, false}, {{}, 345, false},
      {{0}, 37, false}, {{0}, 38, false}, {{0}, 39, false}, {{0}, 0, true},
      {{0}, 1, true}, {{0}, 8, true}, {{0}, 2, false}, {{0, 1}, 2, true}, {{0, 33}, 2, true}, {{0, 3}, 2, true},
      {{37}, 0, false}, {{37}, 9, true}, {{37}, 16, true},
      {{104}, 117, true}, {{115}, 117, true}, {{330}, 117, true}, {{334}, 117, true}, {{116}, 117, false},
      {{163}, 166, true}, {{164}, 166, true}, {{338}, 166, true}, {{342}, 166, true}, {{165}, 166, false},
      {{261}, 345, true}, {{344}, 345, true}, {{260}, 345, false},
      {{232}, 302, true}, {{233}, 328, true}, {{232}, 328, false},
      {{345, 344, 261}, 346, false}, {{0}, 499, false}, {{0}, -1, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    // With nothing taken, the roots 0, 37, 38 and 39 are open; once one is taken, the others
    // close. Elsewhere one taken neighbour is enough: node 2 opens from 1, 3 or 33. Close numbers
    // mean nothing, as 116 does not open 117. Numbers without a node, such as 346, 499 and -1,
    // fail the check.
    loadTaken(c.taken);
    EXPECT_EQ(passes(c.node), c.passes) << "node " << c.node;
  }
}

TEST_F(Tree, RefusalsComeInTheirOrderAndChangeNothing) {
  loadTaken({0});
  hero.talentPoints = 0;
  // No points outranks an already taken node; the panel stays open.
  EXPECT_EQ(confirm(0), std::vector<std::string>{"No tree points available!"});
  EXPECT_EQ(panelAlpha(ui.passiveConfirmPanel), 1);

  hero.talentPoints = 2;
  EXPECT_EQ(confirm(0), std::vector<std::string>{"Allocated already!"});
  // This refusal closes the panel, unlike the ones about points and prerequisites, which leave it
  // open.
  EXPECT_EQ(panelAlpha(ui.passiveConfirmPanel), 0);

  EXPECT_EQ(confirm(2), std::vector<std::string>{"Prerequisite not met!"});
  EXPECT_EQ(panelAlpha(ui.passiveConfirmPanel), 1);
  // Slot 400 has no node and is refused like a node whose prerequisites are missing.
  EXPECT_EQ(confirm(400), std::vector<std::string>{"Prerequisite not met!"});
  EXPECT_EQ(hero.talentPoints, 2);
  EXPECT_FALSE(tree.activePassives[2]);
  EXPECT_FALSE(record(2).enabled);
  for (const test::ShownText& t : test::floatingTexts(game)) EXPECT_EQ(t.color, Color::white);
}

TEST_F(Tree, AnAllocationSpendsAPointAndShowsTheNode) {
  hero.talentPoints = 3;
  EXPECT_FALSE(node(38).child(0)->activeSelf()) << "an untaken node hides its images";
  EXPECT_EQ(confirm(38), std::vector<std::string>{"Allocation confirmed!"});
  EXPECT_EQ(hero.talentPoints, 2);
  EXPECT_EQ(tree.talentPointsText->text()->text(), "TREE POINTS: 2");
  EXPECT_TRUE(tree.activePassives[38]);
  EXPECT_TRUE(record(38).enabled);
  EXPECT_TRUE(node(38).child(0)->activeSelf());
  EXPECT_TRUE(node(38).child(2)->activeSelf());
  EXPECT_EQ(node(38).child(0)->image()->color, Color::green);
  // A success closes the panel and also lowers the result of the prerequisite check, so it cannot
  // count for the next node picked.
  EXPECT_EQ(panelAlpha(ui.passiveConfirmPanel), 0);
  EXPECT_FALSE(tree.passiveLogictrue);
  // With a single node taken and no perk level, the scale is 1 and the sum equals the node's own
  // bonus.
  EXPECT_EQ(tree.treeAdditive->critChance, record(38).critChance);
}

// Notes, in the first frame its node is shown, that it was shown.
struct ShownAt : Behaviour {
  ShownAt(std::vector<int32_t>& order, int32_t child) : order(order), child(child) {}
  // Held by reference: the list belongs to the test and both behaviours write to it, so it shows
  // the order across the two images.
  std::vector<int32_t>& order;
  int32_t child;
  void onFirstEnable() override { order.push_back(child); }
};

TEST_F(Tree, AnAllocationShowsTheImagesBeforeTheMark) {
  hero.talentPoints = 1;
  // On the open tree tab, where a node shown is shown on the screen.
  ui.heroTreeButton();
  game.step(1.0f / 60);
  std::vector<int32_t> shown;
  // The behaviours are added to child 2 first, so the expected order 0, 2 cannot come from the
  // order in which they were added.
  for (int32_t child : {2, 0}) node(38).child(child)->addBehaviour<ShownAt>(shown, child);
  ASSERT_EQ(confirm(38), std::vector<std::string>{"Allocation confirmed!"});
  game.step(1.0f / 60);
  EXPECT_EQ(shown, (std::vector<int32_t>{0, 2}));
}

TEST_F(Tree, TheSumScalesEveryBonusByTheTreePerkAndIsRebuiltFromNothing) {
  distinctBonuses(record(0), 1.0f);
  // A quarter is exact in binary, so the sums of the two nodes can be compared without rounding
  // trouble.
  distinctBonuses(record(1), 0.25f);
  Perk& perk = *game.questController().perk[13];
  for (double total : {0.0, 50.0}) {
    perk.bonus = 1;
    perk.level = total;
    loadTaken({});
    hero.talentPoints = 2;
    ASSERT_EQ(confirm(0), std::vector<std::string>{"Allocation confirmed!"});
    // Holding the old record keeps it alive, so a new one cannot land at the same address and the
    // comparison below is sound.
    const Ref<TreeItem> first = tree.treeAdditive;
    ASSERT_EQ(confirm(1), std::vector<std::string>{"Allocation confirmed!"});
    EXPECT_NE(tree.treeAdditive, first) << "readers take a new record after each rebuild";
    // A perk total of 0 gives the factor 1, a total of 50 gives 1.5.
    const float f = static_cast<float>(total) / 100 + 1;
    for (const tree::BonusLine& line : tree::bonusLines()) {
      // The first node counts once, not once per allocation.
      const float once = f * record(0).*line.field + f * record(1).*line.field;
      EXPECT_EQ((*tree.treeAdditive).*line.field, once) << line.name << " at " << total;
    }
    EXPECT_EQ(tree.treeAdditive->hitpoints, (total == 0 ? 1.0f : 1.5f) * 7.5f) << "HP is line 6 on both nodes";
  }
}

TEST_F(Tree, AResetReturnsEveryPointAndOpensTheRootsAgain) {
  hero.talentPointsLifetime = 5;
  hero.talentPoints = 0;
  tree.treeResetConfirm();
  // The points are set to the lifetime number, not counted up from the nodes taken, so the reset
  // works with an empty tree too.
  EXPECT_EQ(hero.talentPoints, 5) << "also with nothing taken";
  EXPECT_EQ(tree.talentPointsText->text()->text(), "TREE POINTS: 5");

  ASSERT_EQ(confirm(0), std::vector<std::string>{"Allocation confirmed!"});
  ASSERT_EQ(confirm(1), std::vector<std::string>{"Allocation confirmed!"});
  // A flag without a node behind it must be cleared as well, or it would stay in the array.
  tree.activePassives[420] = true;  // a slot with no node
  tree.treeResetConfirm();
  EXPECT_EQ(hero.talentPoints, 5);
  for (int32_t n = 0; n < 500; ++n) ASSERT_FALSE(tree.activePassives[n]) << n;
  for (int32_t n : {0, 1}) {
    EXPECT_FALSE(record(n).enabled);
    EXPECT_FALSE(node(n).child(0)->activeSelf());
    EXPECT_FALSE(node(n).child(2)->activeSelf());
  }
  for (const tree::BonusLine& line : tree::bonusLines()) EXPECT_EQ((*tree.treeAdditive).*line.field, 0) << line.name;
  // Node 37 is a root that was closed while node 0 was taken.
  EXPECT_TRUE(passes(37));
  EXPECT_EQ(confirm(37), std::vector<std::string>{"Allocation confirmed!"});
}

TEST_F(Tree, ALoadMakesEveryNodeFollowTheSavedArray) {
  // The nodes of one character do not stay counted for the next one.
  hero.talentPoints = 1;
  ASSERT_EQ(confirm(0), std::vector<std::string>{"Allocation confirmed!"});
  // The loaded array names node 37 alone, so the load has to switch node 0 off as well as node 37
  // on: record, images and sum.
  loadTaken({37});
  EXPECT_FALSE(record(0).enabled);
  EXPECT_FALSE(node(0).child(2)->activeSelf());
  EXPECT_TRUE(record(37).enabled);
  EXPECT_TRUE(node(37).child(0)->activeSelf()) << "the images the first load hid come back";
  EXPECT_EQ(tree.treeAdditive->damageEffectiveness, record(37).damageEffectiveness);
  EXPECT_EQ(tree.treeAdditive->hitpoints, record(37).hitpoints) << "node 0's bonus is gone";

  // A new account clears the array; the old nodes go with the next load.
  game.gameController().FullAccountReset();
  // The reset clears the array; the load that follows carries this over to the nodes, after which
  // root 0 can be taken again.
  tree.loadpassives();
  EXPECT_FALSE(tree.nodeTaken(37));
  hero.talentPoints = 1;
  EXPECT_EQ(confirm(0), std::vector<std::string>{"Allocation confirmed!"});
}

TEST_F(Tree, AShortSavedArrayCountsAsUntakenPastItsEnd) {
  // Entries 0 to 37 exist, so node 300 has no saved state. Its record still says enabled, and the
  // load must overrule that and extend the array to 500 entries.
  tree.activePassives = Array<bool>::New(38);
  tree.activePassives[0] = true;
  record(300).enabled = true;  // stale, past the saved entries
  tree.loadpassives();
  EXPECT_TRUE(tree.nodeTaken(0));
  EXPECT_FALSE(tree.nodeTaken(300));
  ASSERT_EQ(tree.activePassives.Length(), 500);
  EXPECT_TRUE(tree.activePassives[0]);

  // An empty array: the first allocation still has its entry to write.
  tree.activePassives = Array<bool>::New(0);
  tree.loadpassives();
  hero.talentPoints = 1;
  // Node 39 is a root, so the prerequisites hold with nothing taken and the test rests on the
  // array having been extended.
  EXPECT_EQ(confirm(39), std::vector<std::string>{"Allocation confirmed!"});
  EXPECT_TRUE(tree.activePassives[39]);
}

TEST_F(Tree, EmptySlotsAreSkippedAndCannotBeTaken) {
  // The bonuses must be set while the slot still holds its button, because record() goes through
  // it.
  distinctBonuses(record(5), 1.0f);
  tree.treebuttons[5] = nullptr;
  tree.activePassives[5] = true;
  tree.loadpassives();
  // The saved flag says that node 5 is taken, yet without a node it adds nothing to the sum.
  EXPECT_EQ(tree.treeAdditive->hitpoints, 0);
  tree.treebuttons[0] = nullptr;
  hero.talentPoints = 1;
  // Node 0 would be an open root, but an empty slot does not pass the check and the point is kept.
  EXPECT_EQ(confirm(0), std::vector<std::string>{"Prerequisite not met!"});
  EXPECT_EQ(hero.talentPoints, 1);
  tree.treeResetConfirm();
  // The reset clears the flag of the empty slot along with the others.
  EXPECT_FALSE(tree.activePassives[5]);
}

}  // namespace
}  // namespace fw
