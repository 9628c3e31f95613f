#include "maps/InventoryController.h"

namespace fw {

InventoryController::InventoryController(Game& g) : game(g) {}

}  // namespace fw
