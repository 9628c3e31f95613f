#pragma once

#include <cstdint>

#include "platform/core/Ref.h"
#include "platform/screen/Node.h"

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
  // The opponent fought: its index in the player list and its card.
  int32_t currentFight = 0;
  int32_t currentSlot = 0;
  Array<Ref<Node>> pvpSlots;
  // Rewrites the player's own PVP card.
  void updateScore();
};

}  // namespace fw
