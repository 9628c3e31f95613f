#include "progression/QuestController.h"

namespace fw {

QuestController::QuestController(Game& g) : game(g) {}

}  // namespace fw
