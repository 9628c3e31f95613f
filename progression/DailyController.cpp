#include "progression/DailyController.h"

namespace fw {

DailyController::DailyController(Game& g) : game(g) {}

}  // namespace fw
