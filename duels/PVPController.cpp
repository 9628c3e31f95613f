#include "duels/PVPController.h"

namespace fw {

PVPController::PVPController(Game& g) : game(g) {}

void PVPController::getPVPPlayerData() {
  // TODO(duels): reload the leaderboard and download new opponent records.
}

void PVPController::updateScore() {
  // TODO(duels): the player's own PVP card.
}

}  // namespace fw
