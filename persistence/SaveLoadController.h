#pragma once

namespace fw {

class Game;

class SaveLoadController {
 public:
  explicit SaveLoadController(Game& game);

  Game& game;
};

}  // namespace fw
