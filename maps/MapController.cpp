#include "maps/MapController.h"

namespace fw {

MapController::MapController(Game& g) : game(g) {}

}  // namespace fw
