#pragma once

namespace fw {

class Game;

class InventoryController {
 public:
  explicit InventoryController(Game& game);

  Game& game;
};

}  // namespace fw
