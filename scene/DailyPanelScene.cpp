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

constexpr Color kRow = Color::fromBytes(40, 46, 62);
constexpr Color kButtonFace = Color::fromBytes(220, 190, 110);
// A task's button is greyed once claimed: its light label stays legible at
// half alpha, where a gold face's dark one does not.
constexpr Color kTaskButton = Color::fromBytes(70, 82, 112);
constexpr Color kTrack = Color::fromBytes(16, 18, 24);

constexpr int32_t kTasks = DailyController::kTasks;
constexpr int32_t kRewards = DailyController::kRewards;

// Task 0 is the sign-in; each task's points match what its label promises.
constexpr int32_t kGoals[kTasks] = {1, 20, 5, 5, 100, 25, 5, 3, 1};
constexpr int32_t kPoints[kTasks] = {10, 20, 15, 15, 10, 10, 10, 10, 20};
constexpr float kBarPoints = 100;

constexpr float kRowTop = 470;
constexpr float kRowPitch = 85 + kit::kGap;
constexpr Vec2 kRowSize{940, 85};
constexpr Vec2 kBarSize{800, 40};
constexpr float kBarY = -430;
constexpr int32_t kBody = kit::kBodyText;

const char* const kRewardCaptions[kRewards] = {"25 gems", "Tier ticket", "75 gems", "Talent point"};

Ref<Node> text(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string value, int32_t font,
               TextAlign align = TextAlign::MiddleCenter) {
  return addCaption(parent, std::move(name), pos, size, std::move(value), font, align, Color::white);
}

// A row: its label first, so that it is the row's first text, then its
// button.
Ref<Node> taskRow(Node& panel, int32_t task, std::function<void()> onClick) {
  Ref<Node> row =
      addBox(panel, "Task" + intText(task), {0, kRowTop - kRowPitch * static_cast<float>(task)}, kRowSize, kRow);
  text(*row, "Label", {-110, 0}, {680, kRowSize.y}, "", kBody, TextAlign::MiddleLeft);
  Ref<Node> b = addTextButton(*row, "Button", {355, 0}, {200, kit::kButtonHeight}, task == 0 ? "Sign in" : "Claim",
                              kTaskButton, kBody);
  b->button()->onClick = std::move(onClick);
  return row;
}

}  // namespace

void buildDailyPanel(Game& game, Node& panel) {
  DailyController& daily = game.dailyController();

  // The heading holds two lines: the title and the countdown.
  daily.timeLeft = panel.findChild("Title");
  if (daily.timeLeft) {
    daily.timeLeft->setPosition(0, 575);
    // Clear of the close button at the top right.
    daily.timeLeft->setSize(700, 110);
    if (Text* t = daily.timeLeft->text()) {
      t->text = "DAILY QUESTS";
      t->fontSize = 40;
    }
  }

  for (int32_t i = 0; i < kTasks; ++i) {
    std::function<void()> press = i == 0 ? std::function<void()>([&daily] { daily.signinDaily(); })
                                         : std::function<void()>([&daily, i] { daily.dailyCheck(i); });
    daily.dailies[i] = taskRow(panel, i, std::move(press));
    daily.dailyTrackerMax[i] = kGoals[i];
    daily.dailyPoints[i] = kPoints[i];
  }
  if (Text* signIn = daily.dailies[0]->findChild("Label")->text()) signIn->text = "Sign in today (10 pts)";

  daily.pointsText = text(panel, "PointsText", {0, kBarY + 50}, {600, 50}, "0/100 pts", kBody);
  Ref<Node> bar = addNode(panel, "PointsBar", {0, kBarY}, kBarSize);
  bar->addImage().color = kTrack;
  Slider& s = bar->addSlider();
  s.setMinValue(0, false);
  s.setMaxValue(kBarPoints, false);
  s.setWholeNumbers(true, false);
  s.setValue(0, false);
  // The bar shows the points; only the game moves it.
  s.interactable = false;
  bar->setTakesTouch(false);
  daily.pointsSlider = bar;

  for (int32_t k = 0; k < kRewards; ++k) {
    const float at = kBarSize.x * (static_cast<float>(k + 1) / kRewards - 0.5f);
    Ref<Node> marker = addNode(panel, "Reward" + intText(k), {at - 20, kBarY - 50}, {44, 44});
    marker->addImage().sprite = Sprite{"pic/dot"};
    marker->setTakesTouch(false);
    text(*marker, "Caption", {0, -40}, {200, 36}, kRewardCaptions[k], 24);
    daily.pinRewards[k] = marker;
  }
  Ref<Node> claim = addTextButton(panel, "RewardButton", {0, -595}, {360, 80}, "Claim rewards", kButtonFace, kBody);
  claim->button()->onClick = [&daily] { daily.claimReward(); };
}

}  // namespace fw
