#include "scene/DailyPanelScene.h"

#include <functional>
#include <string>
#include <utility>

#include "platform/core/NumberText.h"
#include "progression/DailyController.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"

namespace fw {

namespace {

constexpr int32_t kTasks = DailyController::kTasks;
constexpr int32_t kRewards = DailyController::kRewards;

// Task 0 is the sign-in; each task's points match what its label promises.
constexpr int32_t kGoals[kTasks] = {1, 20, 5, 5, 100, 25, 5, 3, 1};
constexpr int32_t kPoints[kTasks] = {10, 20, 15, 15, 10, 10, 10, 10, 20};
constexpr float kBarPoints = 100;

// Below the dialog's title row: the nine task rows, then the points line
// right over its bar, the reward markers with their captions beneath it,
// and the reward button at the foot. The rows are as low as lets all of it
// fit.
constexpr float kRowHeight = 85;
constexpr float kPointsTextHeight = 50;
constexpr Vec2 kBarSize{800, 40};
constexpr float kMarkerSide = 44;
constexpr Vec2 kRewardCaptionSize{200, 36};

const char* const kRewardCaptions[kRewards] = {"25 gems", "Tier ticket", "75 gems", "Talent point"};

// A task row: its label first, so that it is the row's first text, then
// its button. The label starts white, the ink the game gives an open task;
// the button acts, gold, until the task is claimed, and is greyed then.
Ref<Node> taskRow(Node& panel, int32_t task, const Box& at, std::function<void()> onClick) {
  Ref<Node> row = addBox(panel, "Task" + intText(task), at.at, at.size, kit::kCardFace);
  Stack across = Stack::row(Box{{0, 0}, at.size}.inset(kit::kGap));
  const Box button = withHeight(across.last(200), kit::kButtonHeight);
  const Box label = across.rest();
  addCaption(*row, "Label", label.at, label.size, "", kit::kBodyText, TextAlign::MiddleLeft, Color::white);
  Ref<Node> b = addTextButton(*row, "Button", button.at, button.size, task == 0 ? "Sign in" : "Claim", kit::kButtonFace,
                              kit::kBodyText);
  b->button()->onClick = std::move(onClick);
  showActing(*b, true, kit::kButtonFace);
  return row;
}

}  // namespace

void buildDailyPanel(Game& game, Node& panel) {
  DailyController& daily = game.dailyController();

  // The dialog's title row places the heading; the countdown goes in it. It
  // holds two lines, the title and the countdown: a step below the heading
  // size, so that both fit.
  daily.timeLeft = panel.findChild("Title");
  if (Text* t = daily.timeLeft ? daily.timeLeft->text() : nullptr) t->fontSize = kit::kTitleText;

  Stack column = Stack::column(innerBox(panel.size()));
  column.next(kit::kCloseSide);
  const Box claimAt = withWidth(column.last(kit::kButtonHeight), 360);
  for (int32_t i = 0; i < kTasks; ++i) {
    std::function<void()> press = i == 0 ? std::function<void()>([&daily] { daily.signinDaily(); })
                                         : std::function<void()>([&daily, i] { daily.dailyCheck(i); });
    daily.dailies[i] = taskRow(panel, i, column.next(kRowHeight), std::move(press));
    daily.dailyTrackerMax[i] = kGoals[i];
    daily.dailyPoints[i] = kPoints[i];
  }
  if (Text* signIn = daily.dailies[0]->findChild("Label")->text()) signIn->setText("Sign in today (10 pts)");

  Stack points = Stack::column(column.next(kPointsTextHeight + kBarSize.y), 0);
  const Box pointsAt = points.next(kPointsTextHeight);
  const Box barAt = withWidth(points.next(kBarSize.y), kBarSize.x);
  daily.pointsText = addCaption(panel, "PointsText", pointsAt.at, pointsAt.size, "0/100 pts", kit::kBodyText);
  Ref<Node> bar = addNode(panel, "PointsBar", barAt);
  bar->addImage().color = kit::kWell;
  Slider& s = bar->addSlider();
  s.setMinValue(0, false);
  s.setMaxValue(kBarPoints, false);
  s.setWholeNumbers(true, false);
  s.setValue(0, false);
  // The bar shows the points; only the game moves it.
  s.interactable = false;
  bar->setTakesTouch(false);
  daily.pointsSlider = bar;

  // Each marker ends at its reward's points along the bar, its caption
  // beneath it.
  const float markerY = column.next(kMarkerSide + kRewardCaptionSize.y).top() - kMarkerSide / 2;
  for (int32_t k = 0; k < kRewards; ++k) {
    const float at = barAt.left() + kBarSize.x * static_cast<float>(k + 1) / kRewards;
    Ref<Node> marker =
        addNode(panel, "Reward" + intText(k), {at - kMarkerSide / 2, markerY}, {kMarkerSide, kMarkerSide});
    marker->addImage().sprite = Sprite{"pic/dot"};
    marker->setTakesTouch(false);
    addCaption(*marker, "Caption", {0, -(kMarkerSide + kRewardCaptionSize.y) / 2}, kRewardCaptionSize,
               kRewardCaptions[k], kit::kSmallText);
    daily.pinRewards[k] = marker;
  }
  Ref<Node> claim =
      addTextButton(panel, "RewardButton", claimAt.at, claimAt.size, "Claim rewards", kit::kButtonFace, kit::kBodyText);
  claim->button()->onClick = [&daily] { daily.claimReward(); };
}

}  // namespace fw
