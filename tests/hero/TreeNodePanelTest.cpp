// The talent node panel: its text, and a node taken from the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "hero/TreeController.h"
#include "hero/TreeSlot.h"
#include "platform/screen/Screen.h"
#include "records/UnitStats.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"
#include "support/TestGame.h"

namespace fw {
namespace {

// Covers the node text on bare TreeItem records, then the panel and the canvas in a whole
// TestGame. The text is a newline, the name, one line per nonzero bonus and the comment. In the
// panel test a tap sets passivePicked and opens the confirm panel with that text, and the confirm
// then takes the picked node and spends the point. The last two tests read the node objects
// straight from treebuttons, which is indexed by slot.
TEST(TreeNodeText, EachBonusThatIsNotZeroIsOneLineInTheTablesOrder) {
  struct Case {
    float TreeItem::*field;
    float value;
    const char* line;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The sign belongs to the label, not to the number: -5 prints as "+-5.0%" and a base attack
  // speed of 0.1 as "-0.10". Only a value of zero drops the line, not one that rounds to zero, so
  // 0.04 still gives "+0.0%", and NaN gets a line too. 1.25 is exact in binary and must come out
  // as 1.3, where printf's usual rounding of ties to even would give 1.2.
  const Case cases[] = {
      {&TreeItem::experience, 12.5f, "EXP: +12.5%\n"},
      {&TreeItem::bas, 0.1f, "Base Attack Speed: -0.10\n"},
      {&TreeItem::str, 3, "Strength: +3.0\n"},
      {&TreeItem::damageEffectiveness, 0.04f, "Damage: +0.0%\n"},
      {&TreeItem::damageEffectiveness, -5, "Damage: +-5.0%\n"},
      {&TreeItem::hitpoints, nan, "HP: +NaN%\n"},
      {&TreeItem::manaMultiplier, 2, "MP Multiplier: -2.0%\n"},
      {&TreeItem::ldef, 1.25f, "Lightning Base Defence: +1.3\n"},
      {&TreeItem::phdef, 4, "Holy Defence: +4.0%\n"},
      {&TreeItem::armorcharge, 0.5f, "Armor Charge Chance: +0.5%\n"},
  };
  for (const Case& c : cases) {
    TreeItem r;
    r.passivename = "Name";
    r.passivecomment = "Comment";
    // The member pointer sets one field of a fresh record, so the expected text holds this one
    // bonus line and no other.
    r.*c.field = c.value;
    EXPECT_EQ(treeNodeText(r), std::string("\nName\n") + c.line + "Comment\n");
  }

  TreeItem plain;
  plain.passivename = "Plain";
  plain.passivecomment = "Nothing here.";
  EXPECT_EQ(treeNodeText(plain), "\nPlain\nNothing here.\n");

  // The fields are set in a different order from the expected lines, so only the table's order can
  // produce the match.
  TreeItem mixed = plain;
  mixed.armorcharge = 1;
  mixed.pdmg = 2;
  mixed.moreBoss = 3;
  mixed.experience = 4;
  mixed.bhp = 5;
  EXPECT_EQ(treeNodeText(mixed),
            "\nPlain\nEXP: +4.0%\nBase HP: +5.0\nPhysical Base Damage: +2.0\nBoss enemy chance: +3.0%\n"
            "Armor Charge Chance: +1.0%\nNothing here.\n");
}

TEST(TreeNodePanel, ATapOpensTheNodeAndTheConfirmTakesIt) {
  test::TestGame g{false, true};
  Game& game = *g.game;
  TreeController& tree = game.treeController();
  UIController& ui = game.uiController();
  UnitStats& hero = *game.statsController().heroStats;
  tree.loadpassives();
  // A single point, so that the count can be seen to fall to 0 once the node is taken.
  hero.talentPoints = 1;
  tree.showTalentPoints(hero.talentPoints);
  ui.ShowPanel(5);
  ui.heroTreeButton();
  // A frame runs after the page opens and after each tap, before any result is read.
  game.step(1.0f / 60);

  const TreeItem& root = *tree.treebuttons[39]->getBehaviour<TreeSlot>()->treeItemSlot;
  game.screen().tap(*tree.treebuttons[39]);
  game.step(1.0f / 60);
  EXPECT_EQ(tree.passivePicked, 39);
  EXPECT_EQ(panelAlpha(ui.passiveConfirmPanel), 1);
  EXPECT_EQ(ui.treeText->text()->text(), treeNodeText(root));
  // rfind from position 0 can match only at the start, so this is a prefix check: the name stands
  // on its own line ahead of everything else.
  EXPECT_EQ(ui.treeText->text()->text().rfind("\n" + root.passivename.str() + "\n", 0), 0u);

  game.screen().tap(*ui.passiveConfirmPanel->findChild("Confirm"));
  game.step(1.0f / 60);
  EXPECT_TRUE(tree.nodeTaken(39));
  EXPECT_EQ(tree.talentPointsText->text()->text(), "TREE POINTS: 0");
  EXPECT_EQ(panelAlpha(ui.passiveConfirmPanel), 0);
}

// Links are looked up by name under the node buttons' shared parent, with the lower index first.
// Nodes 0 and 37 are both roots, so their listing of each other draws nothing.
TEST(TreeNodePanel, EveryPrerequisitePairIsDrawn) {
  test::TestGame g{false, true};
  TreeController& tree = g.game->treeController();
  Node* canvas = tree.treebuttons[0]->parent();
  ASSERT_TRUE(canvas);
  EXPECT_TRUE(canvas->findChild("Link0-1"));
  EXPECT_TRUE(canvas->findChild("Link117-334"));
  EXPECT_FALSE(canvas->findChild("Link0-37"));
  for (int32_t n = 0; n < 346; ++n) ASSERT_TRUE(tree.treebuttons[n]) << n;
  // The array is longer than the tree: indices 346 to 499 can be read but hold null.
  for (int32_t n = 346; n < 500; ++n) ASSERT_FALSE(tree.treebuttons[n]) << n;
}

// The node objects, wide enough for their names, are spread so that no two
// of the tree's nodes touch: each pair is apart along at least one axis.
TEST(TreeNodePanel, NoTwoNodesOverlap) {
  test::TestGame g{false, true};
  TreeController& tree = g.game->treeController();
  int32_t overlaps = 0;
  for (int32_t a = 0; a < 346; ++a)
    for (int32_t b = a + 1; b < 346; ++b) {
      const Node& na = *tree.treebuttons[a];
      const Node& nb = *tree.treebuttons[b];
      // Positions are taken as centres, so two boxes just touch at half their summed widths:
      // widths of 100 and 60 need 80.
      const bool apartX = std::abs(na.position().x - nb.position().x) >= (na.size().x + nb.size().x) / 2;
      const bool apartY = std::abs(na.position().y - nb.position().y) >= (na.size().y + nb.size().y) / 2;
      // The increment comes last in the condition, so only overlapping pairs are counted. Five are
      // reported by name to keep a bad layout readable, while the count goes on for the check
      // below.
      if (!apartX && !apartY && ++overlaps <= 5) ADD_FAILURE() << "Node" << a << " overlaps Node" << b;
    }
  EXPECT_EQ(overlaps, 0);
}

}  // namespace
}  // namespace fw
