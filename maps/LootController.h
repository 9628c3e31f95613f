#pragma once

namespace fw {

class Game;

class LootController {
 public:
  explicit LootController(Game& game);

  Game& game;
};

}  // namespace fw
