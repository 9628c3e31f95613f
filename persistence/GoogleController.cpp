#include "persistence/GoogleController.h"

#include "platform/services/Services.h"
#include "shell/Game.h"

namespace fw {

GoogleController::GoogleController(Game& g) : game(g) {
  // The game's own clients; a second game in the process has its own.
  OnlineServices& services = game.services();
  platform = services.games.get();
  auth = services.auth.get();
  // The PVP rows before the first board load: 100 rows without names.
  newLeaderboardRows(100);
}

}  // namespace fw
