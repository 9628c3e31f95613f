#pragma once

#include "platform/screen/Node.h"
#include "platform/core/Ref.h"
#include "records/Perk.h"

namespace fw {

class Game;

class QuestController {
 public:
  explicit QuestController(Game& game);

  Game& game;

  // The perk shop's 25 perks.
  Array<Ref<Perk>> perk;
  // Guidance objects shown at first-time events (scene objects).
  Array<Ref<Node>> firstTimeGuidance;
  // Set by an ascension: the next perk reset costs no advert. Not saved.
  bool perkReset = false;

  // Every perk back to level 0 with the perk currency refunded.
  void resetPerks();
};

}  // namespace fw
