#pragma once

#include "platform/screen/Node.h"
#include "platform/core/Ref.h"

namespace fw {

class Game;

class DailyController {
 public:
  explicit DailyController(Game& game);

  Game& game;

  // The marker that daily tasks wait (a scene object).
  Ref<Node> pin;
};

}  // namespace fw
