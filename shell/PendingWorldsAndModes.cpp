// Operations of the worlds and of the mode buttons that the start-up calls,
// until those parts are built. Their own files replace this one.
#include "battle/BattleController.h"
#include "shell/WorldController.h"

namespace fw {

void WorldController::setWorld(int32_t slot) {
  // TODO(worlds): the chosen world and its change at the battle's end.
  (void)slot;
}

void WorldController::updateWorldSlot(int32_t slot) {
  // TODO(worlds): the world row text.
  (void)slot;
}

void BattleController::towerbutton() {
  // TODO(modes): the refusals, the button colours, the other requests and
  // the floating message. The toggle itself the start-up needs: a new
  // account's request, set before this press, must end up off.
  legendaryTowerSet = !legendaryTowerSet;
}

void BattleController::displayUnlockedControls() {
  // TODO(modes): the controls and rows unlocked so far.
}

void BattleController::updateRaidText() {
  // TODO(modes): the raid slot texts.
}

}  // namespace fw
