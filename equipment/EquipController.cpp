#include "equipment/EquipController.h"

namespace fw {

EquipController::EquipController(Game& g) : game(g) {}

void EquipController::calculateEquipment() {
  // TODO(equipment): the sum of every worn item.
}

void EquipController::titanLoot(int32_t slot) {
  // TODO(equipment): the slot's global bonus step and its titan ring.
  (void)slot;
}

}  // namespace fw
