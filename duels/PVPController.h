#pragma once

namespace fw {

class Game;

class PVPController {
 public:
  explicit PVPController(Game& game);

  Game& game;
};

}  // namespace fw
