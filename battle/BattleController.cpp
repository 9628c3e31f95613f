#include "battle/BattleController.h"

namespace fw {

BattleController::BattleController(Game& g) : game(g) {}

}  // namespace fw
