#include "duels/FireBaseController.h"

namespace fw {

FireBaseController::FireBaseController(Game& g) : game(g) {}

}  // namespace fw

namespace fw {

void FireBaseController::postToDatabase() {
  // TODO(duels): the database sign-in, collectPVP and the PUT of the record.
}

}  // namespace fw
