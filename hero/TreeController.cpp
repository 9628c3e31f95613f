#include "hero/TreeController.h"

namespace fw {

TreeController::TreeController(Game& g) : game(g) {}

}  // namespace fw
