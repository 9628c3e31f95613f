#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "records/EquipItem.h"
#include "records/Loot.h"
#include "records/MapItem.h"

namespace fw {

class Game;

class InventoryController {
 public:
  explicit InventoryController(Game& game);

  Game& game;

  // The unique items; each item's count is its level or percent bonus.
  Array<Ref<Inventory>> inventoryUnlocked;
  // The gear bag and the jewel bag: every piece owned and not worn, every
  // jewel owned and not socketed, new ones appended at the end. The item
  // rolls keep each at 100 at most.
  List<Ref<EquipItem>> equipInv = List<Ref<EquipItem>>::New();
  List<Ref<EquipItem>> jewelInv = List<Ref<EquipItem>>::New();
  // Scene-sized flags: unique items at their cap, and the auto-train toggles.
  Array<bool> maxUnlocked;
  Array<bool> autoToggle;
  // Drop quantities.
  int32_t mapquant = 0, coinquant = 0, rockquant = 0, astatinequant = 0, gearquant = 0, petquant = 0,
          essquant = 0, soulquant = 0, quantsoul = 0;
  float quant = 0;

  // Buys the affordable training of every enabled auto-train toggle.
  void autoTrain();
  // The loot and counters of a hero death at `level`.
  void AddLootHeroDeath(int32_t level);
  // Pays a dungeon kill of dungeon slot 0 to 3 and rewrites its row.
  void dungeonLoot(int32_t slot);
  // Applies one drop named `name` as a kill drop of that name; `slot` is
  // not read.
  void AddDroppedLoot(int32_t slot, const std::string& name);
  // Stand-in until the kill loot is built: every drop asked for, in order,
  // for tests.
  std::vector<std::string> droppedLootRequests;

  // ---- Start-up and loading.
  // The map bag; a new account's is empty.
  List<Ref<MapItem>> mapInv = List<Ref<MapItem>>::New();
  // After a load: each auto-train toggle from its stored flag.
  void autoTrainSet();
};

}  // namespace fw
