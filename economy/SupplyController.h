#pragma once

namespace fw {

class Game;

class SupplyController {
 public:
  explicit SupplyController(Game& game);

  Game& game;
};

}  // namespace fw
