#include "shell/UIController.h"

namespace fw {

UIController::UIController(Game& g) : game(g) {}

}  // namespace fw
