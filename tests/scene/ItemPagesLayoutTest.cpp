// What the layout check cannot see on the item pages: a check box's label
// lies in the check box's own rectangle, so a tap on the label reaches it,
// and the boxes of one line do not overlap; each map gate lies exactly over
// the map slot it closes, wherever the map page puts the slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/Screen.h"
#include "progression/QuestController.h"
#include "shell/UIController.h"
#include "support/TestGame.h"

namespace fw {
namespace {

bool inside(const Rect& in, const Rect& out) {
  constexpr float kSlack = 0.5f;
  return in.xMin >= out.xMin - kSlack && in.xMax <= out.xMax + kSlack && in.yMin >= out.yMin - kSlack &&
         in.yMax <= out.yMax + kSlack;
}

bool overlap(const Rect& a, const Rect& b) {
  return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

class ItemPagesLayout : public ::testing::Test {
 protected:
  ItemPagesLayout() { g.random->thenSeeded(1); }
  test::TestGame g{false, true};
  Game& game = *g.game;
  UIController& ui = game.uiController();
};

TEST_F(ItemPagesLayout, CheckBoxesHoldTheirLabelsAndKeepApart) {
  struct Line {
    const char* where;
    Ref<Node> page;
    std::string prefix;
    int32_t count;
  };
  const Line lines[] = {
      {"gear craft rarity", ui.equipCraftPanel, "Rarity", 5},
      {"gear craft element", ui.equipCraftPanel, "Element", 7},
      {"gear craft slot", ui.equipCraftPanel, "Slot", 6},
      {"map craft rarity", ui.mapCraftPanel, "Rarity", 5},
      {"map smelt rarity", ui.mapSmeltPanel, "Rarity", 5},
      {"map info lock", ui.mapInfoParent, "Lock", 1},
  };
  for (const Line& l : lines) {
    SCOPED_TRACE(l.where);
    ASSERT_TRUE(l.page);
    std::vector<Rect> boxes;
    for (int32_t i = 0; i < l.count; ++i) {
      const Ref<Node> box = l.page->findChild(l.count == 1 ? l.prefix : l.prefix + std::to_string(i));
      ASSERT_TRUE(box && box->toggle()) << i;
      const Ref<Node> label = box->findChild("Label");
      ASSERT_TRUE(label && label->text()) << i;
      EXPECT_TRUE(inside(label->worldRect(), box->worldRect())) << label->text()->text;
      for (const Rect& before : boxes) EXPECT_FALSE(overlap(before, box->worldRect())) << label->text()->text;
      boxes.push_back(box->worldRect());
    }
  }
  // The ticket's label is the panel's own node, in the check box's place.
  for (const Ref<Node>& page : {ui.equipCraftPanel, ui.mapCraftPanel}) {
    const Ref<Node> ticket = page->findChild("Ticket");
    const Ref<Node> label = page->findChild("TicketLabel");
    ASSERT_TRUE(ticket && label);
    EXPECT_TRUE(inside(label->worldRect(), ticket->worldRect()));
    EXPECT_FALSE(label->takesTouch());
  }
}

TEST_F(ItemPagesLayout, EachMapGateLiesOverItsSlot) {
  const QuestController& quests = game.questController();
  ASSERT_EQ(quests.mapBlockObj.lengthOrZero(), ui.mapSlotUIPicked.lengthOrZero());
  for (int32_t i = 0; i < quests.mapBlockObj.Length(); ++i) {
    SCOPED_TRACE(i);
    const Rect gate = quests.mapBlockObj[i]->worldRect();
    const Rect slot = ui.mapSlotUIPicked[i]->worldRect();
    EXPECT_EQ(gate, slot);
    // Drawn after its slot, so that it lies over it.
    EXPECT_EQ(quests.mapBlockObj[i]->parent(), ui.mapSlotUIPicked[i]->parent());
    EXPECT_GT(quests.mapBlockObj[i]->siblingIndex(), ui.mapSlotUIPicked[i]->siblingIndex());
  }
}

}  // namespace
}  // namespace fw
