#include "hero/TreeController.h"

#include "hero/TreeSlot.h"
#include "platform/core/NumberText.h"

namespace fw {

TreeController::TreeController(Game& g) : game(g) {}

bool TreeController::nodeTaken(int32_t n) const {
  if (!treebuttons.inRange(n) || !treebuttons[n]) return false;
  const TreeSlot* view = treebuttons[n]->getBehaviourInChildren<TreeSlot>(true);
  return view && view->treeItemSlot && view->treeItemSlot->enabled;
}

void TreeController::showTalentPoints(int32_t points) {
  if (Text* text = talentPointsText ? talentPointsText->text() : nullptr)
    text->text = "TREE POINTS: " + intText(points);
}

void TreeController::treeResetConfirm() {
  // TODO(hero): clear the nodes, redraw the tree and refund the points.
}

}  // namespace fw

namespace fw {

void TreeController::loadpassives() {
  // TODO(hero): the taken nodes onto their views, and treeAdditive.
}

}  // namespace fw
