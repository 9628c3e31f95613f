#pragma once

#include <cstdint>

#include "platform/core/Ref.h"
#include "records/World.h"

namespace fw {

class Game;

class WorldController {
 public:
  explicit WorldController(Game& game);

  Game& game;

  // One record per world, from the scene or the save; the world index is
  // also the boss index.
  Array<Ref<World>> world;
  // The world of the running battles.
  int32_t currentWorld = 0;
  // The chosen boss slot; not saved.
  int32_t currentBoss = 0;
};

}  // namespace fw
