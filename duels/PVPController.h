#pragma once

namespace fw {

class Game;

class PVPController {
 public:
  explicit PVPController(Game& game);

  Game& game;

  // Set by an ascension: the next renewal of the opponents costs no advert.
  bool pvpReset = false;

  // Reloads the duel leaderboard and downloads a new set of opponents.
  void getPVPPlayerData();
};

}  // namespace fw
