#include "maps/LootController.h"

namespace fw {

LootController::LootController(Game& g) : game(g) {}

void LootController::CalculateLootDrop() {
  // TODO(loot): the weighted drop roll.
}

}  // namespace fw
