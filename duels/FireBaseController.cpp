#include "duels/FireBaseController.h"

namespace fw {

FireBaseController::FireBaseController(Game& g) : game(g) {}

}  // namespace fw
