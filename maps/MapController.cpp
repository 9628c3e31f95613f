#include "maps/MapController.h"

namespace fw {

MapController::MapController(Game& g) : game(g) {}

void MapController::calculateMaps() {
  // TODO(maps): the active-map list, this battle counted against the first
  // map, the completed map's boss trigger and the new mapAdditive.
}

}  // namespace fw
