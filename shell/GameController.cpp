#include "shell/GameController.h"

namespace fw {

GameController::GameController(Game& g) : game(g) {}

}  // namespace fw
