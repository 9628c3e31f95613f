#include "maps/MapController.h"

namespace fw {

MapController::MapController(Game& g) : game(g) {}

void MapController::calculateMaps() {
  // TODO(maps): the active-map list, this battle counted against the first
  // map, the completed map's boss trigger and the new mapAdditive.
}

}  // namespace fw

namespace fw {

void MapController::setSmelt() {
  // TODO(maps): the stored map auto-smelt settings back on their controls.
}

void MapController::populateMaps() {
  // TODO(maps): the map slots from the active maps and the map bag.
}

void MapController::rollMap() {
  // TODO(maps): one map drop into the map bag.
}

}  // namespace fw
