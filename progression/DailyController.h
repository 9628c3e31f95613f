#pragma once

namespace fw {

class Game;

class DailyController {
 public:
  explicit DailyController(Game& game);

  Game& game;
};

}  // namespace fw
