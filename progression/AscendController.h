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

  // Refreshes the ascension text while the quest panel is open.
  void updateAwarenessText();
};

}  // namespace fw
