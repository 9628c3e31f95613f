#pragma once

namespace fw {

class Game;

class EquipController {
 public:
  explicit EquipController(Game& game);

  Game& game;
};

}  // namespace fw
