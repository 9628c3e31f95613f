#pragma once

#include <cstdint>

#include "platform/Ref.h"
#include "records/World.h"

namespace fw {

class Game;

class WorldController {
 public:
  explicit WorldController(Game& game);

  Game& game;

  // ---- Read by the enemy skill choice (added with it; the shell owns them).
  // One record per world, indexed by world number.
  Array<Ref<World>> world;
  // The world being played.
  int32_t currentWorld = 0;
};

}  // namespace fw
