#include "equipment/EquipController.h"

namespace fw {

EquipController::EquipController(Game& g) : game(g) {}

}  // namespace fw
