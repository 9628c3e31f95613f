// The mode buttons and the progress gates.
#include "battle/BattleController.h"

namespace fw {

void BattleController::raidButton(int32_t slot) {
  // TODO(modes): engage or exit the raid of `slot`.
  (void)slot;
}

void BattleController::dungeonButton(int32_t slot) {
  // TODO(modes): engage or exit the dungeon of `slot`.
  (void)slot;
}

void BattleController::titanButton(int32_t slot) {
  // TODO(modes): engage or exit the titan of `slot`.
  (void)slot;
}

void BattleController::progressionUnlocks() {
  // TODO(modes): the twelve progress gates.
}

}  // namespace fw
