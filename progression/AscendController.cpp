#include "progression/AscendController.h"

namespace fw {

AscendController::AscendController(Game& g) : game(g) {}

void AscendController::updateAwarenessText() {
  // TODO(ascension): the ascension text.
}

}  // namespace fw
