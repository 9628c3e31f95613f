#include "shell/WorldController.h"

namespace fw {

WorldController::WorldController(Game& g) : game(g) {}

void WorldController::setMaximums(int32_t slot) {
  // TODO(worlds): the game-wide and per-world records, unlocks, talent goals
  // and leaderboard posts.
  (void)slot;
}

void WorldController::updateBossSlot(int32_t slot) {
  // TODO(worlds): the boss row text.
  (void)slot;
}

void WorldController::resetButton() {
  // TODO(worlds): the boss row buttons.
}

void WorldController::changeBackground(int32_t slot) {
  // TODO(worlds): the background colour of the world.
  (void)slot;
}

}  // namespace fw
