#include "persistence/GoogleController.h"

namespace fw {

GoogleController::GoogleController(Game& g) : game(g) {}

}  // namespace fw
