#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/screen/Node.h"
#include "platform/screen/SceneFields.h"
#include "records/EquipItem.h"
#include "records/Loot.h"
#include "records/MapItem.h"

namespace fw {

class Game;

class InventoryController {
 public:
  FW_SCENE_FIELD_LIST;
  explicit InventoryController(Game& game);

  Game& game;

  // The unique items; each item's count is its level or percent bonus.
  Array<Ref<Inventory>> inventoryUnlocked;
  // The gear bag and the jewel bag: every piece owned and not worn, every
  // jewel owned and not socketed, new ones appended at the end. The item
  // rolls keep each at 100 at most.
  List<Ref<EquipItem>> equipInv = List<Ref<EquipItem>>::New();
  List<Ref<EquipItem>> jewelInv = List<Ref<EquipItem>>::New();

  // Buys the affordable training of every enabled auto-train toggle.
  void autoTrain();
  // ---- Hero training (hero/Training.cpp).
  // One purchase of training row `slot` (0 to 31), repeated as often as the
  // training multiplier says; each repetition pays the price it then has.
  void SpendCoins(int32_t slot);
  // 0 buys the 14 damage rows, any other value the 14 armour rows.
  void buyAll(int32_t slot);
  // Copies automation toggle `slot`'s state into its flag.
  void autoToggleSet(int32_t slot);
  // After a load: the flags, levels and prices that a short stored array
  // lacks, as cleared flags at level 1 and price 1.
  void extendTrainingArrays();
  // The loot and counters of a hero death at `level`.
  void AddLootHeroDeath(int32_t level);
  // Pays a dungeon kill of dungeon slot 0 to 3 and rewrites its row.
  void dungeonLoot(int32_t slot);
  // Rewrites dungeon slot `slot`'s row: level, best level, kills left and
  // the reward per kill.
  void dungeonSlotText(int32_t slot);
  // Applies one drop named `name` as a kill drop of that name; `slot` is
  // not read.
  void AddDroppedLoot(int32_t slot, const std::string& name);
  // One copy of unique item `slot`, clamped to the caps; `name` is not read.
  void unlockedLoot(int32_t slot, const std::string& name);
  // Makes inventoryUnlocked and maxUnlocked hold an entry per unique item,
  // keeping the ones there; an old or damaged save may lack some. Each
  // repair leaves a bug-report line.
  void ensureUniqueArrays();

  // Unique item i has been pushed past its cap and drops no more.
  Array<bool> maxUnlocked;
  // Automation switches: 0 to 15 hero training, 16 per-kill quest claim,
  // 17 map automation.
  Array<bool> autoToggle;
  // The automation toggles, one per flag in flag order (scene objects).
  FW_SCENE_NODES(autoToggles);
  // Set by every drop from the enemy rarity: the ore and astatine bonus and
  // the rock bonus.
  int32_t rarityBonus = 0, rarityRockBonus = 0;
  // Per-kind multipliers of the last drop (perk levels), and the shared
  // drop-quantity factor, never below 2 once a drop was applied.
  int32_t mapquant = 0, coinquant = 0, rockquant = 0, astatinequant = 0, gearquant = 1, petquant = 1, essquant = 1,
          soulquant = 1, quantsoul = 1;
  float quant = 0;

  // ---- Start-up and loading.
  // The map bag; a new account's is empty.
  List<Ref<MapItem>> mapInv = List<Ref<MapItem>>::New();
  // After a load: each auto-train toggle from its stored flag.
  void autoTrainSet();
};

}  // namespace fw
