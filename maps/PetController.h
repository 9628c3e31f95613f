#pragma once

namespace fw {

class Game;

class PetController {
 public:
  explicit PetController(Game& game);

  Game& game;
};

}  // namespace fw
