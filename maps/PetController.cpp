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

}  // namespace fw
