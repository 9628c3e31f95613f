#include "persistence/SaveLoadController.h"

namespace fw {

SaveLoadController::SaveLoadController(Game& g) : game(g) {}

}  // namespace fw
