#pragma once

namespace fw {

class Game;

class StatsController {
 public:
  explicit StatsController(Game& game);

  Game& game;
};

}  // namespace fw
