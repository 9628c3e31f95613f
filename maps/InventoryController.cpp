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

void InventoryController::AddDroppedLoot(int32_t slot, const std::string& name) {
  // TODO(loot): the drop of that name, as a kill drop.
  (void)slot;
  droppedLootRequests.push_back(name);
}

}  // namespace fw

namespace fw {

void InventoryController::autoTrainSet() {
  // TODO(hero): each auto-train toggle from its stored flag.
}

}  // namespace fw
