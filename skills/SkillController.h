#pragma once

namespace fw {

class Game;

class SkillController {
 public:
  explicit SkillController(Game& game);

  Game& game;
};

}  // namespace fw
