#pragma once

#include "platform/core/Ref.h"
#include "records/Resources.h"

namespace fw {

class Game;

class SupplyController {
 public:
  explicit SupplyController(Game& game);

  Game& game;

  Ref<Resources> resources = New<Resources>();
};

}  // namespace fw
