#include "progression/QuestController.h"

namespace fw {

QuestController::QuestController(Game& g) : game(g) {}

void QuestController::resetPerks() {
  // TODO(progression): refund the perk currency and put every perk at level 0.
}

}  // namespace fw
