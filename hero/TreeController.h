#pragma once

#include "platform/Node.h"
#include "platform/Ref.h"
#include "records/TreeItem.h"

namespace fw {

class Game;

class TreeController {
 public:
  explicit TreeController(Game& game);

  Game& game;

  // The summed values of the taken talent nodes.
  Ref<TreeItem> treeAdditive = New<TreeItem>();
  // The label that shows "TREE POINTS: " and the unspent talent points.
  Ref<Node> talentPointsText;
};

}  // namespace fw
