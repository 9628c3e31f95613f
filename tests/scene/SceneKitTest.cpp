// The layout kit's boxes, worked out by hand on a box of 1000 x 500 centred
// on (0, 0): its edges are x -500..500, y -250..250.
#include <gtest/gtest.h>

#include <vector>

#include "platform/screen/Screen.h"
#include "scene/SceneKit.h"

namespace fw {
namespace {

void expectBox(const Box& b, float left, float bottom, float right, float top) {
  EXPECT_FLOAT_EQ(b.left(), left);
  EXPECT_FLOAT_EQ(b.bottom(), bottom);
  EXPECT_FLOAT_EQ(b.right(), right);
  EXPECT_FLOAT_EQ(b.top(), top);
}

const Box kArea{{0, 0}, {1000, 500}};

TEST(SceneKit, AColumnStacksFromTheTopAndAFooterFromTheBottom) {
  Stack column = Stack::column(kArea);
  expectBox(column.next(100), -500, 150, 500, 250);
  expectBox(column.next(50), -500, 88, 500, 138);  // 12 below the first
  expectBox(column.last(72), -500, -250, 500, -178);
  expectBox(column.rest(), -500, -166, 500, 76);
}

TEST(SceneKit, ARowSplitsWhatIsLeftIntoEqualSlots) {
  Stack row = Stack::row(kArea);
  expectBox(row.last(120), 380, -250, 500, 250);
  // 868 left for three slots and two gaps: 281.33 each.
  const std::vector<Box> slots = row.split(3);
  ASSERT_EQ(slots.size(), 3u);
  EXPECT_FLOAT_EQ(slots[0].left(), -500);
  EXPECT_NEAR(slots[0].size.x, 844.0f / 3, 0.01f);
  EXPECT_NEAR(slots[2].right(), 368, 0.01f);
  EXPECT_NEAR(slots[1].left() - slots[0].right(), 12, 0.01f);
}

TEST(SceneKit, GridCellsGoRowByRow) {
  // Two columns of 494, two rows of 244.
  expectBox(gridCell(kArea, 2, 2, 0), -500, 6, -6, 250);
  expectBox(gridCell(kArea, 2, 2, 1), 6, 6, 500, 250);
  expectBox(gridCell(kArea, 2, 2, 3), 6, -250, 500, -6);
  expectBox(innerBox({600, 400}), -276, -176, 276, 176);
}

TEST(SceneKit, ButtonLabelsTakeTheInkThatReadsOnTheirFace) {
  EXPECT_EQ(inkOn(Color::fromBytes(220, 190, 110)), kit::kDarkInk);  // gold
  EXPECT_EQ(inkOn(Color::fromBytes(200, 200, 200)), kit::kDarkInk);  // light grey
  EXPECT_EQ(inkOn(Color::fromBytes(40, 46, 62)), kit::kPanelInk);    // dark card
  EXPECT_EQ(inkOn(Color::fromBytes(52, 110, 210)), kit::kPanelInk);  // blue
  Screen screen;
  Ref<Node> b = addTextButton(screen.root(), "Buy", {0, 0}, {200, 72}, "Buy", Color::fromBytes(40, 46, 62), 36);
  const Text& label = *b->findChild("Label")->text();
  EXPECT_EQ(label.color, kit::kPanelInk);
  EXPECT_EQ(label.minFontSize, kit::kMinText);
}

// A part shown while what it reads holds: it reads again at each change
// of a node it follows and at each change of the game's state the game
// announces, and the scene cannot have it follow a node that is not there.
TEST(SceneKit, APartFollowsItsNodesAndTheAnnouncedStateAndNoMissingNode) {
  Screen screen;
  Ref<Node> title = Node::create("Title");
  screen.root().append(title);
  title->addText();
  Ref<Node> note = Node::create("Note");
  screen.root().append(note);
  bool flag = false;
  showWhile(*note, [&] { return title->text()->text().empty() && !flag; }, {{title}});
  screen.dispatchInput();  // the first frame: the first reading
  const auto shown = [&] { return note->canvasGroup()->alpha() > 0; };
  EXPECT_TRUE(shown());
  title->text()->setText("A pet");
  EXPECT_FALSE(shown());
  title->text()->setText("");
  EXPECT_TRUE(shown());
  flag = true;  // a saved flag: no node changes
  EXPECT_TRUE(shown());
  screen.noteStateChanged();
  EXPECT_FALSE(shown());

  Ref<Node> other = Node::create("Other");
  screen.root().append(other);
  EXPECT_THROW(showWhile(*other, [] { return true; }, {{title, nullptr}}), ScreenError);
  EXPECT_THROW(markOpenPage({nullptr}, {title}), ScreenError);
}

}  // namespace
}  // namespace fw
