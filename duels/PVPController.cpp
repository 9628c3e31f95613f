#include "duels/PVPController.h"

namespace fw {

PVPController::PVPController(Game& g) : game(g) {}

void PVPController::getPVPPlayerData() {
  // TODO(duels): reload the leaderboard and download new opponent records.
}

}  // namespace fw
