#include "duels/PVPController.h"

namespace fw {

PVPController::PVPController(Game& g) : game(g) {}

}  // namespace fw
