// The view on a talent-node object: the node's authored record.
#pragma once

#include "platform/core/Ref.h"
#include "platform/screen/Node.h"
#include "records/TreeItem.h"

namespace fw {

class TreeSlot : public Behaviour {
 public:
  Ref<TreeItem> treeItemSlot;
};

}  // namespace fw
