#pragma once

#include <cstdint>

#include "platform/Ref.h"

namespace fw {

class Game;

class BattleController {
 public:
  explicit BattleController(Game& game);

  Game& game;

  // ---- Read by the enemy skill choice (added with it; the battle loop owns
  // them). The mode of the running battle: at most one flag is set.
  bool boss = false;
  bool legendaryTower = false;
  bool dungeon = false;
  // The level of each dungeon, and the dungeon being fought.
  Array<double> dungeonLevel;
  int32_t dungeonSlot = 0;
  // Tower kills of the current tower run; kills of the current world run.
  int32_t towerKilledCount = 0;
  int32_t enemyKilledCount = 0;
};

}  // namespace fw
