#pragma once

#include <cstdint>
#include "platform/core/Ref.h"
#include "records/EquipItem.h"

namespace fw {

class Game;

class EquipController {
 public:
  explicit EquipController(Game& game);

  Game& game;

  // The sum of everything worn, recomputed before each battle start.
  Ref<EquipItem> equipAdditive = New<EquipItem>();

  // Rebuilds equipAdditive from everything worn.
  void calculateEquipment();
  // The reward of a titan win in titan slot 0 to 11.
  void titanLoot(int32_t slot);
};

}  // namespace fw
