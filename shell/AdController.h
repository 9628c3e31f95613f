#pragma once

#include <cstdint>

namespace fw {

class Game;

class AdController {
 public:
  explicit AdController(Game& game);

  Game& game;

  // Asks for the advert of reward case `id`.
  void ShowReAd(int32_t id);
};

}  // namespace fw
