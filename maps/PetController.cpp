#include "maps/PetController.h"

namespace fw {

PetController::PetController(Game& g) : game(g) {}

}  // namespace fw
