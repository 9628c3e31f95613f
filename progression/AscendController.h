#pragma once

namespace fw {

class Game;

class AscendController {
 public:
  explicit AscendController(Game& game);

  Game& game;
};

}  // namespace fw
