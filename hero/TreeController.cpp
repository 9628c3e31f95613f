#include "hero/TreeController.h"

#include "hero/TreeSlot.h"

namespace fw {

TreeController::TreeController(Game& g) : game(g) {}

bool TreeController::nodeTaken(int32_t n) const {
  if (!treebuttons.inRange(n) || !treebuttons[n]) return false;
  const TreeSlot* view = treebuttons[n]->getBehaviourInChildren<TreeSlot>(true);
  return view && view->treeItemSlot && view->treeItemSlot->enabled;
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
