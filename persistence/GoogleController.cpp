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
  constexpr int32_t kRows = 100;
  leaderboardName = Array<std::string>::New(kRows);
  leaderboardRank = Array<int32_t>::New(kRows);
  leaderboardScore = Array<int64_t>::New(kRows);
  leaderboardFought = Array<bool>::New(kRows);
  leaderboardUsable = Array<bool>::New(kRows);
  leaderboardPresented = Array<bool>::New(kRows);
}

}  // namespace fw
