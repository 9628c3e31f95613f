/*
 * Finds the parts of a list row and writes their texts, colours and button state. The row
 * functions go through rowChild to reach a child by its fixed position, and texts are then written
 * through setLabelText, which uses firstText to find the target. A missing piece comes back as
 * null and ends the call without a change.
 */
#include "shell/SlotRows.h"

#include "shell/ActingFace.h"

namespace fw {

namespace {

// Positions count from 0, so these are a row's second and fourth children; reordering a row in the
// scene breaks them.
constexpr int32_t kInfoChild = 1;
constexpr int32_t kButtonChild = 3;

}  // namespace

Text* firstText(const Node& node) {
  if (Text* t = node.text()) return t;
  // The whole subtree of one child is searched before the next child, so a nested text in child 0
  // wins over child 1's own.
  for (const Ref<Node>& c : node.children())
    if (c)
      if (Text* t = firstText(*c)) return t;
  return nullptr;
}

void setLabelText(const Ref<Node>& label, const std::string& text) {
  if (!label) return;
  if (Text* t = firstText(*label)) t->setText(text);
}

void setLabelColour(const Ref<Node>& label, Color colour) {
  if (!label) return;
  if (Text* t = firstText(*label)) t->color = colour;
}

Ref<Node> rowChild(const Array<Ref<Node>>& rows, int32_t slot, int32_t child) {
  // A row with three children has positions 0 to 2, so asking for child 3 gives null.
  if (!rows.inRange(slot) || !rows[slot] || rows[slot]->childCount() <= child) return nullptr;
  return rows[slot]->child(child);
}

void setRowInfo(const Array<Ref<Node>>& rows, int32_t slot, const std::string& text) {
  setLabelText(rowChild(rows, slot, kInfoChild), text);
}

void setRowButton(const Array<Ref<Node>>& rows, int32_t slot, bool interactable, const std::string& caption) {
  const Ref<Node> b = rowChild(rows, slot, kButtonChild);
  if (!b) return;
  setActing(*b, interactable);
  setLabelText(b, caption);
}

// Changes the caption alone; whether the button is interactable stays as setRowButton left it.
void setRowCaption(const Array<Ref<Node>>& rows, int32_t slot, const std::string& caption) {
  setLabelText(rowChild(rows, slot, kButtonChild), caption);
}

void showRowButton(const Array<Ref<Node>>& rows, int32_t slot, bool shown) {
  if (const Ref<Node> b = rowChild(rows, slot, kButtonChild)) b->setActive(shown);
}

}  // namespace fw
