#pragma once

namespace fw {

class Game;

class QuestController {
 public:
  explicit QuestController(Game& game);

  Game& game;
};

}  // namespace fw
