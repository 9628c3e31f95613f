#pragma once

#include "platform/core/Ref.h"
#include "records/EquipItem.h"
#include "records/Loot.h"

namespace fw {

class Game;

class InventoryController {
 public:
  explicit InventoryController(Game& game);

  Game& game;

  // The unique items; each item's count is its level or percent bonus.
  Array<Ref<Inventory>> inventoryUnlocked;
  // The gear bag.
  List<Ref<EquipItem>> equipInv = List<Ref<EquipItem>>::New();
};

}  // namespace fw
