#pragma once

namespace fw {

class Game;

class GoogleController {
 public:
  explicit GoogleController(Game& game);

  Game& game;
};

}  // namespace fw
