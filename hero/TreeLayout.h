// The authored tree: the node records (data/tree_nodes.json, node n at
// index n) and where each node sits on the tree canvas
// (data/tree_layout.json).
#pragma once

#include <vector>

#include "platform/savefile/JsonCodec.h"
#include "platform/savefile/Schema.h"
#include "records/TreeItem.h"

namespace fw {

// One node's centre on the tree canvas, in canvas units from its middle,
// y up.
struct TreePlace {
  int32_t slot = 0;
  float x = 0, y = 0;

  static const ClassInfo& classInfo();
};

JsonResult readTreeNodes(std::vector<Ref<TreeItem>>& out);
JsonResult readTreePlaces(std::vector<Ref<TreePlace>>& out);

}  // namespace fw
