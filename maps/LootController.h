#pragma once

namespace fw {

class Game;

class LootController {
 public:
  explicit LootController(Game& game);

  Game& game;

  // One weighted drop roll for a kill.
  void CalculateLootDrop();
};

}  // namespace fw
