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

namespace fw {

void EquipController::getObjScript() {
  // TODO(equipment): the worn ring of each ring object and its tier label.
}

void EquipController::populateEquipsOnBoot() {
  // TODO(equipment): the slot objects of the worn gear, jewels and bags.
}

void EquipController::setRings() {
  // TODO(equipment): the stored worn rings back into their slots.
}

void EquipController::setSmelt() {
  // TODO(equipment): the stored auto-smelt settings back on their controls.
}

}  // namespace fw

namespace fw {

void EquipController::updateObjScript() {
  // TODO(equipment): the items of equipRing into the ring objects (the first
  // 6 for saves before the titan rings grew).
}

}  // namespace fw
