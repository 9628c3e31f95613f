#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Ref.h"

namespace fw {

class Game;

class GoogleController {
 public:
  explicit GoogleController(Game& game);

  Game& game;

  // Per listed player: beaten in PVP.
  Array<bool> leaderboardFought;
  // Reports the duel score when signed in.
  void postToLeaderboardPVP(int32_t newScore);

  // The signed-in Play Games player's name: the player's PVP name.
  std::string googleIDcurrent;
  // Starts the Play Games sign-in when signed out.
  void SignIn();
};

}  // namespace fw
