// Daily tasks: the sign-in that opens the player's day, eight counted tasks
// claimed for points, and four rewards along the points bar.
//
// The day is the player's own: it starts at an accepted sign-in, and a login
// 23 hours or more after that sign-in resets every task, point and reward.
// Counting runs only between the sign-in and that reset. Other controllers
// report actions through dailyTrack and never look at the result.
//
// Every screen reference and the goals, task points and rows are scene data
// (scene/DailyPanelScene.cpp); an operation skips what the scene left unset,
// so the rules run on a game without a screen.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/DateTime.h"
#include "platform/core/Ref.h"
#include "platform/screen/Node.h"
#include "platform/screen/SceneFields.h"

namespace fw {

class Game;

class DailyController {
 public:
  FW_SCENE_FIELD_LIST;
  // Task 0 is the sign-in; tasks 1 to 8 count actions.
  static constexpr int32_t kTasks = 9;
  static constexpr int32_t kRewards = 4;
  // The length of a day, from one accepted sign-in to the next.
  static constexpr double kDayMinutes = 1380;

  explicit DailyController(Game& game);

  Game& game;

  // The task rows 0..8: each holds its label (the row's first text) and its
  // claim or sign-in button (the row's first button).
  FW_SCENE_NODES_OF(kTasks, dailies);
  // Today's count of each task.
  Array<int32_t> dailyTracker = Array<int32_t>::New(kTasks);
  // Each task's goal and the points its claim gives (scene data, not saved).
  Array<int32_t> dailyTrackerMax = Array<int32_t>::New(kTasks);
  Array<int32_t> dailyPoints = Array<int32_t>::New(kTasks);
  // Claimed today (task 0: signed in today), and rewards claimed today.
  Array<bool> dailyTrackerBool = Array<bool>::New(kTasks);
  Array<bool> dailyRewardBool = Array<bool>::New(kRewards);
  // The player signed in for the current day; the save takes the daily
  // state only while it is set.
  bool signedIn = false;
  // Counting is on: set by the sign-in, cleared by the day's reset.
  bool newDayTrack = false;
  // Local time of the last accepted sign-in; the earliest date before any.
  DateTime signinTimeStampLast = DateTime::MinValue();
  // The local time of the last check and how long after the sign-in it was.
  DateTime timeNow;
  TimeSpan timeSpan;
  int32_t points = 0;

  // The points bar, whose value follows the points.
  FW_SCENE_NODE(pointsSlider);
  // The dot on the daily panel's button.
  FW_SCENE_NODE(pin);
  // The markers of the four rewards: green once claimed, white otherwise.
  FW_SCENE_NODES_OF(kRewards, pinRewards);
  // "points/100 pts".
  FW_SCENE_NODE(pointsText);
  // The panel heading with the countdown to the reset.
  FW_SCENE_NODE(timeLeft);

  // The sign-in button: opens a new day once a day has passed since the last
  // sign-in; earlier presses are refused with a line in the debug log only.
  void signinDaily();
  // At login: a day or more after the sign-in resets the day and shows the
  // dots; before that it redraws the panel with the countdown.
  void checkDaily();
  // Counts one step of task `slot` while counting is on.
  void dailyTrack(int32_t slot);
  // The claim button of task `slot`: its points, once its goal is reached.
  void dailyCheck(int32_t slot);
  // The reward button: every reward the points have reached and not yet
  // claimed today, in order.
  void claimReward();

  // "DAILY QUESTS\nReset in: hh:mm:ss" for `elapsedSeconds` after the
  // sign-in.
  static std::string countdownHeading(double elapsedSeconds);

 private:
  // Whether every array of task `slot` holds it. A task number outside the
  // rows is the caller's fault and is refused; a stored array shorter than
  // the rows (an old save) is passed over quietly.
  bool holdsTask(int32_t slot, const char* use);
  void resetDay();
  void markTask(int32_t slot, bool claimed);
  void writeTaskLabel(int32_t slot);
  void showPoints();
  void addPoints(int32_t gained);
  void setSlider(float value);
  void showDots();
  void rewardTint(int32_t reward, bool claimed);
  void giveReward(int32_t reward);
};

}  // namespace fw
