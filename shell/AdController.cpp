#include "shell/AdController.h"

namespace fw {

AdController::AdController(Game& g) : game(g) {}

}  // namespace fw
