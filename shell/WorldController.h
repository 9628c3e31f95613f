#pragma once

namespace fw {

class Game;

class WorldController {
 public:
  explicit WorldController(Game& game);

  Game& game;
};

}  // namespace fw
