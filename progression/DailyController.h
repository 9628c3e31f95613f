#pragma once

#include "platform/screen/Node.h"
#include "platform/core/Ref.h"
#include <cstdint>
#include "platform/core/DateTime.h"

namespace fw {

class Game;

class DailyController {
 public:
  explicit DailyController(Game& game);

  Game& game;

  // The marker that daily tasks wait (a scene object).
  Ref<Node> pin;
  // Saved only while signed in to the daily tasks.
  DateTime signinTimeStampLast;
  Array<int32_t> dailyTracker = Array<int32_t>::New(9);
  Array<bool> dailyTrackerBool = Array<bool>::New(9);
  Array<bool> dailyRewardBool = Array<bool>::New(4);
  bool signedIn = false;
  bool newDayTrack = false;
  int32_t points = 0;
  // Counts one step of daily task `task`.
  void dailyTrack(int32_t task);

  // At loading: a new day of daily tasks after 23 hours, else the countdown
  // and progress labels restored.
  void checkDaily();
};

}  // namespace fw
