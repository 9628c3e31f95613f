#include "damage/DamageController.h"

namespace fw {

DamageController::DamageController(Game& g) : game(g) {}

}  // namespace fw
