// How the pet code handles a cell: its view, taking taps, moving it.
#pragma once

#include "maps/PetSlot.h"
#include "platform/screen/Node.h"

namespace fw::pet_cells {

inline PetSlot* viewOf(const Ref<Node>& cell) { return cell ? cell->getBehaviourInChildren<PetSlot>(true) : nullptr; }

// The cell in a slot container: its first child.
inline Ref<Node> cellIn(const Ref<Node>& slot) { return slot && slot->childCount() > 0 ? slot->child(0) : nullptr; }

// A cell in a slot lets taps through to the slot's own control.
inline void takeTaps(Node& cell, bool on) {
  CanvasGroup& g = cell.canvasGroup() ? *cell.canvasGroup() : cell.addCanvasGroup();
  g.setInput(on);
}

// Seating a restored pet: visible, deaf to taps, the slot's child.
inline void seat(const Ref<Node>& cell, Node& slot) {
  cell->setActive(true);
  takeTaps(*cell, false);
  cell->setParent(&slot, false);
}

}  // namespace fw::pet_cells
