// Item cells: their item, their rating colour, and moving them between a
// list and a holder. A cell in a list takes the touch; in a holder it lets
// the tap through to the holder's own control.
#pragma once

#include <cstdint>

#include "equipment/EquipSlot.h"
#include "platform/core/Ref.h"
#include "platform/screen/Node.h"

namespace fw {

inline void setTouch(const Ref<Node>& cell, bool on) {
  if (!cell) return;
  CanvasGroup& g = cell->canvasGroup() ? *cell->canvasGroup() : cell->addCanvasGroup();
  g.blocksRaycasts = on;
}

// A cell out of a holder, back to the end of its list.
inline void backToList(const Ref<Node>& cell, const Ref<Node>& list) {
  if (!cell) return;
  setTouch(cell, true);
  if (list) cell->setParent(list.get(), false);
}

// A cell into a holder, as its last child.
inline void intoHolder(const Ref<Node>& cell, const Ref<Node>& holder) {
  if (!cell || !holder) return;
  setTouch(cell, false);
  cell->setParent(holder.get(), false);
}

inline Ref<EquipItem> itemOf(const Ref<Node>& cell) {
  const EquipSlot* s = cell ? slotOf(*cell) : nullptr;
  return s ? s->equipItemSlot : nullptr;
}

inline void colourRating(const Ref<Node>& cell, Color c) {
  const EquipSlot* s = cell ? slotOf(*cell) : nullptr;
  if (s && s->rating && s->rating->text()) s->rating->text()->color = c;
}

// The list's child `index`; null past either end.
inline Ref<Node> childAt(const Ref<Node>& list, int32_t index) {
  return list && index >= 0 && index < list->childCount() ? list->child(index) : nullptr;
}

}  // namespace fw
