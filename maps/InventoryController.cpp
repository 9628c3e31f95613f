#include "maps/InventoryController.h"

namespace fw {

InventoryController::InventoryController(Game& g) : game(g) {}

void InventoryController::autoTrain() {
  // TODO(hero): the auto-train purchases.
}

void InventoryController::AddLootHeroDeath(int32_t level) {
  // TODO(loot): souls, death tallies, enemy strengthening, tutorial texts.
  (void)level;
}

void InventoryController::dungeonLoot(int32_t slot) {
  // TODO(loot): the slot's resource and its row text.
  (void)slot;
}

}  // namespace fw

namespace fw {

void InventoryController::autoTrainSet() {
  // TODO(hero): each auto-train toggle from its stored flag.
}

}  // namespace fw
