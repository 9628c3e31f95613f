// Taking a talent node by hand, as the talent tree leaves a taken node.
#pragma once

#include "hero/TreeController.h"
#include "hero/TreeSlot.h"
#include "shell/Game.h"

namespace fw::test {

inline void takeTalentNode(Game& game, int32_t node) {
  Ref<Node> object = Node::create("node" + std::to_string(node));
  Ref<Node> view = Node::create("view");
  TreeSlot& slot = view->addBehaviour<TreeSlot>();
  slot.treeItemSlot = New<TreeItem>();
  slot.treeItemSlot->enabled = true;
  object->append(view);
  game.treeController().treebuttons[node] = object;
}

}  // namespace fw::test
