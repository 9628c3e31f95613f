/*
 * Reads the authored node records and canvas places into the caller's lists, and hands back the
 * JSON result for the caller to check.
 */
#include "hero/TreeLayout.h"

#include "data/AuthoredData.h"

namespace fw {

const ClassInfo& TreePlace::classInfo() {
  using R = TreePlace;
  static const ClassInfo c = ClassInfo::of<R>("TreePlace", {FW_FIELD(R, slot), FW_FIELD(R, x), FW_FIELD(R, y)});
  return c;
}

JsonResult readTreeNodes(std::vector<Ref<TreeItem>>& out) { return readJsonList(authoredData("tree_nodes.json"), out); }

JsonResult readTreePlaces(std::vector<Ref<TreePlace>>& out) {
  return readJsonList(authoredData("tree_layout.json"), out);
}

}  // namespace fw
