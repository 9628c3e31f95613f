#pragma once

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
};

}  // namespace fw
