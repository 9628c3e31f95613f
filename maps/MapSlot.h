// The component of a map cell: the map it shows and the labels it draws.
#pragma once

#include "platform/core/Ref.h"
#include "platform/screen/Node.h"
#include "records/MapItem.h"

namespace fw {

class MapSlot final : public Behaviour {
 public:
  // Set by whoever places the cell, in the same step as showing it.
  Ref<MapItem> mapItemSlot;
  Ref<Node> tier;
  Ref<Node> rank;
  Ref<Node> qualquant;
  Ref<Node> ecount;
  Ref<Node> border;
  // The cell's root: its place in its container identifies the tapped cell.
  Ref<Node> parent;
};

// The MapSlot of a map cell: on its root or below it.
inline MapSlot* mapSlotOf(const Node& cell) { return cell.getBehaviourInChildren<MapSlot>(true); }

}  // namespace fw
