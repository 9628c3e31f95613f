#pragma once

namespace fw {

class Game;

class DamageController {
 public:
  explicit DamageController(Game& game);

  Game& game;
};

}  // namespace fw
