// Press-and-hold controls: the repeat schedule, its end on release or on a
// slide off, and the tooltip role.
#include <gtest/gtest.h>

#include <vector>

#include "platform/screen/Screen.h"
#include "shell/HoldButton.h"
#include "shell/UIController.h"
#include "support/TestGame.h"

namespace fw {
namespace {

constexpr float kFrame = 1.0f / 60;

class HoldButton : public ::testing::Test {
 protected:
  HoldButton() {
    control = Node::create("Hold");
    control->setSize(200, 100);
    control->setTakesTouch(true);
    game.screen().root().append(control);
    hold = &control->addBehaviour<HoldButtonEventHandler>(game);
    hold->OnButtonHeld = [this] { actions.push_back(game.scheduler().timeExact()); };
  }
  void pressFor(double seconds) {
    game.screen().press(*control);
    game.step(kFrame);
    pressedAt = game.scheduler().timeExact();
    game.advance(seconds - kFrame, kFrame);
  }

  test::TestGame g;
  Game& game = *g.game;
  Ref<Node> control;
  HoldButtonEventHandler* hold = nullptr;
  std::vector<double> actions;
  double pressedAt = 0;
};

TEST_F(HoldButton, ATapRunsTheActionOnce) {
  game.screen().tap(*control);
  game.step(kFrame);
  game.advance(2, kFrame);
  EXPECT_EQ(actions.size(), 1u);
}

TEST_F(HoldButton, HeldItRepeatsFasterAndFasterThenEveryFrame) {
  pressFor(2);
  ASSERT_GE(actions.size(), 6u);
  // Waits of 0.5, 0.4, 0.3, 0.2 and 0.1 s, each ending at the first frame at
  // or after its time, so each may add up to a frame.
  const double waits[] = {0.5, 0.4, 0.3, 0.2, 0.1};
  double last = pressedAt;
  for (int i = 0; i < 5; ++i) {
    EXPECT_GE(actions[i] - last, waits[i] - 1e-6) << i;
    EXPECT_LT(actions[i] - last, waits[i] + kFrame * 1.01) << i;
    last = actions[i];
  }
  for (size_t i = 6; i < actions.size(); ++i) EXPECT_NEAR(actions[i] - actions[i - 1], kFrame, 1e-4) << i;
}

TEST_F(HoldButton, ReleasedOverTheControlAfterOneSecondItRanThreeTimes) {
  pressFor(1.0);
  game.screen().release(*control);
  game.step(kFrame);
  game.advance(1, kFrame);
  EXPECT_EQ(actions.size(), 3u);
}

TEST_F(HoldButton, ReleasedAfterSlidingOffItStopsRepeating) {
  pressFor(1.0);
  ASSERT_EQ(actions.size(), 2u);
  // The finger leaves the control before it lifts: no click.
  game.screen().pointerMove(400, 800);
  game.screen().pointerUp(400, 800);
  game.step(kFrame);
  game.advance(2, kFrame);
  EXPECT_EQ(actions.size(), 2u);
  EXPECT_FALSE(hold->pressed);
}

TEST_F(HoldButton, ALongPressOnACellOpensTheTooltipInsteadOfItsAction) {
  hold->tooltipRequired = true;
  hold->equipToolTip = true;
  control->append(Node::create("Item"));
  UIController& ui = game.uiController();
  ui.tooltipPanel = Node::create("Tooltip");
  ui.tooltipPanel->addCanvasGroup().setAlpha(1);
  pressFor(0.2);
  EXPECT_TRUE(hold->tooltipTriggered);
  // The press closed the tooltip left open.
  EXPECT_EQ(ui.tooltipPanel->canvasGroup()->alpha(), 0);
  game.screen().release(*control);
  game.step(kFrame);
  EXPECT_TRUE(actions.empty());
}

TEST_F(HoldButton, AQuickTapOnACellRunsItsActionAndAnEmptyCellSwallowsNothing) {
  hold->tooltipRequired = true;
  hold->equipToolTip = true;
  game.screen().tap(*control);
  game.step(kFrame);
  EXPECT_EQ(actions.size(), 1u);
  pressFor(0.3);  // an empty cell: no tooltip
  EXPECT_FALSE(hold->tooltipTriggered);
  game.screen().release(*control);
  game.step(kFrame);
  EXPECT_EQ(actions.size(), 2u);
}

}  // namespace
}  // namespace fw
