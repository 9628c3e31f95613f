#pragma once

namespace fw {

class Game;

class TreeController {
 public:
  explicit TreeController(Game& game);

  Game& game;
};

}  // namespace fw
