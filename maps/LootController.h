#pragma once

namespace fw {

class Game;

class LootController {
 public:
  explicit LootController(Game& game);

  Game& game;
  // The loot quantity bonus.
  float quanl = 0;

  // One weighted drop roll for a kill.
  void CalculateLootDrop();
};

}  // namespace fw
