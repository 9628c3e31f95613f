#include "stats/StatsController.h"

namespace fw {

StatsController::StatsController(Game& g) : game(g) {}

}  // namespace fw
