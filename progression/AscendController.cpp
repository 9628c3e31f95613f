#include "progression/AscendController.h"

namespace fw {

AscendController::AscendController(Game& g) : game(g) {}

}  // namespace fw
