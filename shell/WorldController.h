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
  // The world the player chose last, and whether it waits to be applied at
  // the end of the running battle.
  int32_t currentWorldSet = 0;
  bool worldChange = false;

  // The record update after one kill in the normal world, the tower or a
  // boss fight.
  void setMaximums(int32_t slot);
  // Rewrites boss row `slot`'s text.
  void updateBossSlot(int32_t slot);
  // Every boss row button back to "FIGHT".
  void resetButton();
  // Makes world `slot` the chosen one (applied at the end of the running
  // battle).
  void setWorld(int32_t slot);
  // Rewrites world row `slot`'s text.
  void updateWorldSlot(int32_t slot);
  // Tints the battle background for world `slot`.
  void changeBackground(int32_t slot);
};

}  // namespace fw
