#pragma once

namespace fw {

class Game;

class MapController {
 public:
  explicit MapController(Game& game);

  Game& game;
};

}  // namespace fw
