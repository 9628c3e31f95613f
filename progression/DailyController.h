#pragma once

#include <cstdint>

namespace fw {

class Game;

class DailyController {
 public:
  explicit DailyController(Game& game);

  Game& game;

  // Counts one step of daily task `task`.
  void dailyTrack(int32_t task);
};

}  // namespace fw
