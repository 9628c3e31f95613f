#include "maps/LootController.h"

namespace fw {

LootController::LootController(Game& g) : game(g) {}

}  // namespace fw
