// The component of a slot object, the list cell that shows one item: it
// draws the item's tier, rating, rarity letter and colour and its sockets,
// and turns a tap into the pick of the item's kind.
#pragma once

#include <cstdint>

#include "platform/core/Ref.h"
#include "platform/screen/Node.h"
#include "records/EquipItem.h"

namespace fw {

class Game;

class EquipSlot final : public Behaviour {
 public:
  explicit EquipSlot(Game& game) : game_(game) {}

  // Shared with the bag, worn array or ring table that holds the item.
  Ref<EquipItem> equipItemSlot;
  // The item's slot number; the gear panel lists a cell only under its type.
  int32_t slotPos = 0;
  Ref<Node> tier;
  Ref<Node> rank;
  Ref<Node> rating;
  double ratingFloat = 0;
  Ref<Node> border;
  Ref<Node> item;
  // The cell's root: its place among its siblings is the cell's list index.
  Ref<Node> parent;
  Array<Ref<Node>> jewelslots = Array<Ref<Node>>::New(3);

  // A cell made hidden draws itself once it is first shown.
  void onFirstEnable() override { drawSlot(); }

  // Redraws the labels from the item; a cell without an item stays as it is.
  void drawSlot();
  // The tap: the pick of a jewel, a ring or a gear piece.
  void UIcall();

 private:
  Game& game_;
};

// The letter and the colour a cell shows for a rarity; a value outside the
// enumeration draws as Common.
const char* rarityLetter(EquipRarity rarity);
Color rarityColour(EquipRarity rarity);

// The EquipSlot of a slot object: on its root or below it.
EquipSlot* slotOf(const Node& cell);

}  // namespace fw
