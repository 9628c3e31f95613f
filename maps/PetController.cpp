#include "maps/PetController.h"

namespace fw {

PetController::PetController(Game& g) : game(g) {}

void PetController::petLevelUp(int32_t slot) {
  // TODO(pets): the per-level bonus steps and the new pet sum.
  (void)slot;
}

void PetController::updatePetInfo() {
  // TODO(pets): the pet information text.
}

void PetController::raidTimeStarter() {
  // TODO(pets): the raid cooldown timer.
}

void PetController::petLootDropped(int32_t pet, const std::string& name) {
  // TODO(pets): one piece for the pet and the capture check.
  (void)pet;
  (void)name;
}

}  // namespace fw
