#pragma once

namespace fw {

class Game;

class GameController {
 public:
  explicit GameController(Game& game);

  Game& game;
};

}  // namespace fw
