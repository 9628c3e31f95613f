#pragma once

#include "platform/screen/Node.h"
#include "platform/core/Ref.h"
#include <cstdint>

namespace fw {

class Game;

class DailyController {
 public:
  explicit DailyController(Game& game);

  Game& game;

  // The marker that daily tasks wait (a scene object).
  Ref<Node> pin;
  // Counts one step of daily task `task`.
  void dailyTrack(int32_t task);

  // At loading: a new day of daily tasks after 23 hours, else the countdown
  // and progress labels restored.
  void checkDaily();
};

}  // namespace fw
