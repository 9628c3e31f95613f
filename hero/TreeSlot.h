// The view on a talent-node object: the node's authored record, and the tap
// that opens the node's panel.
#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "platform/screen/Node.h"
#include "records/TreeItem.h"

namespace fw {

class Game;

class TreeSlot final : public Behaviour, public TapHandler {
 public:
  Ref<TreeItem> treeItemSlot;
  // The game whose node panel a tap opens; set when the node is made.
  Game* game = nullptr;

  void onTap(const PointerEvent& e) override;
  // Writes the node's text into the node panel, picks the node and opens
  // the panel.
  void showToolTip();
};

// The node panel's text of a node record: the title, a line per bonus that
// is not 0 (as authored, not scaled by the tree perk), then the comment.
std::string treeNodeText(const TreeItem& node);

}  // namespace fw
