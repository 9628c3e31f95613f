#pragma once

namespace fw {

class Game;

class BattleController {
 public:
  explicit BattleController(Game& game);

  Game& game;
};

}  // namespace fw
