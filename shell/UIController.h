#pragma once

namespace fw {

class Game;

class UIController {
 public:
  explicit UIController(Game& game);

  Game& game;
};

}  // namespace fw
