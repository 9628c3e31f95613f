/*
 * Turns a tap on a talent node into an open node panel: the record's text is written, the node is
 * picked, then the panel is shown. Nothing is allocated here; TreeController::confirmPassive does
 * that later.
 */
#include "hero/TreeSlot.h"

#include "hero/TreeBonusLines.h"
#include "hero/TreeController.h"
#include "platform/core/NumberText.h"
#include "shell/Game.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

std::string treeNodeText(const TreeItem& node) {
  std::string text = "\n";
  text += node.passivename.str();
  text += "\n";
  for (const tree::BonusLine& line : tree::bonusLines()) {
    const float value = node.*line.field;
    // A value that is not a number is not 0 either: it shows, as "NaN".
    if (value == 0) continue;
    text += line.label;
    text += fixed(value, line.decimals);
    text += line.ending;
  }
  text += node.passivecomment.str();
  text += "\n";
  return text;
}

void TreeSlot::onTap(const PointerEvent& e) {
  (void)e;
  showToolTip();
}

void TreeSlot::showToolTip() {
  if (!game || !treeItemSlot) return;
  UIController& ui = game->uiController();
  setText(ui.treeText, treeNodeText(*treeItemSlot));
  // The confirm step indexes treebuttons and activePassives with this number, so the record's slot
  // must equal the node's index there.
  game->treeController().passivePicked = treeItemSlot->slot;
  ui.showpassiveConfirmPanel();
}

}  // namespace fw
