#include "shell/WorldController.h"

namespace fw {

WorldController::WorldController(Game& g) : game(g) {}

}  // namespace fw
