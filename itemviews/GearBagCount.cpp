// The gear panel's count of the gear bag, out of the 100 it holds.
#include "maps/InventoryController.h"
#include "platform/core/NumberText.h"
#include "shell/Game.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

// The list as it stands, with no cap of its own: a trade made from a full
// bag shows 101 for a moment.
void UIController::checkRating() {
  setText(equipInvCount, f0(game.inventoryController().equipInv.countOrZero()) + " / 100");
}

}  // namespace fw
