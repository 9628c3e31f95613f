#pragma once

#include <string>

#include "platform/Node.h"

namespace fw {

class Game;

class GameController {
 public:
  explicit GameController(Game& game);

  Game& game;

  // ---- Read by the skill system (added with it; the shell owns them).
  // True only while the ascension reset or the skill and slot reset runs. Not
  // saved, so it is false after every load.
  bool ascending = false;
  // The version of the loaded save; every save sets it to the current one.
  float gameVersionStored = 0;
  // Shows a message floating at the fixed message position.
  void floatingMessage(const std::string& text, Color colour);
};

}  // namespace fw
