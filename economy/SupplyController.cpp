#include "economy/SupplyController.h"

namespace fw {

SupplyController::SupplyController(Game& g) : game(g) {}

}  // namespace fw
