#pragma once

#include <cstdint>

#include "platform/core/Ref.h"

namespace fw {

class Game;

class AdController {
 public:
  explicit AdController(Game& game);

  Game& game;

  // Asks for the advert of reward case `id`.
  void ShowReAd(int32_t id);

  // Per promo code: claimed in this save.
  Array<bool> promoClaimed = Array<bool>::New(50);
};

}  // namespace fw
