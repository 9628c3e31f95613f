// The view on a talent-node object: the node's authored record.
#pragma once

#include "platform/Node.h"
#include "platform/Ref.h"
#include "records/TreeItem.h"

namespace fw {

class TreeSlot : public Behaviour {
 public:
  Ref<TreeItem> treeItemSlot;
};

}  // namespace fw
