#pragma once

#include <cstdint>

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
};

}  // namespace fw
