// The component of a map cell: the map it shows and the labels it draws.
#pragma once

#include "platform/core/Ref.h"
#include "platform/screen/Node.h"
#include "records/MapItem.h"

namespace fw {

class Game;

class MapSlot final : public Behaviour {
 public:
  MapSlot() = default;
  explicit MapSlot(Game& game) : game_(&game) {}

  // Set by whoever places the cell, in the same step as showing it.
  Ref<MapItem> mapItemSlot;
  Ref<Node> tier;
  Ref<Node> rank;
  Ref<Node> qualquant;
  Ref<Node> ecount;
  Ref<Node> border;
  // The cell's root: its place in its container identifies the tapped cell.
  Ref<Node> parent;

  // A cell made hidden draws itself once it is first shown.
  void onFirstEnable() override { drawSlot(); }
  // Redraws the labels from the map; a cell without a map stays as it is.
  void drawSlot();
  // The tap on a list cell: the pick of its map.
  void UIcall();

 private:
  Game* game_ = nullptr;
};

// The letter and the colour a map cell shows for a rarity; a value outside
// the enumeration draws as Common.
const char* mapRarityLetter(MapRarity rarity);
Color mapRarityColour(MapRarity rarity);

// The MapSlot of a map cell: on its root or below it.
inline MapSlot* mapSlotOf(const Node& cell) { return cell.getBehaviourInChildren<MapSlot>(true); }

// The map a cell shows; null for a missing or empty cell.
inline Ref<MapItem> mapOf(const Ref<Node>& cell) {
  const MapSlot* s = cell ? mapSlotOf(*cell) : nullptr;
  return s ? s->mapItemSlot : nullptr;
}

}  // namespace fw
