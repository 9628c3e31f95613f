#pragma once

namespace fw {

class Game;

class AdController {
 public:
  explicit AdController(Game& game);

  Game& game;
};

}  // namespace fw
