#pragma once

namespace fw {

class Game;

class FireBaseController {
 public:
  explicit FireBaseController(Game& game);

  Game& game;
};

}  // namespace fw
