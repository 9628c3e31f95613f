#pragma once

#include "platform/core/Ref.h"
#include "records/Rebirth.h"

namespace fw {

class Game;

class AscendController {
 public:
  explicit AscendController(Game& game);

  Game& game;

  Ref<Rebirth> rebirth = New<Rebirth>();
};

}  // namespace fw
