// The slot rows of the world panel and of the raid, titan and dungeon lists.
// A row's child 1 holds its information text and child 3 its button, whose
// caption is a text among the button's children. A scene that lacks a row,
// a child or a text is written around, never into.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Ref.h"
#include "platform/screen/Node.h"

namespace fw {

// The node's own text, else the first text under it, depth first.
Text* firstText(const Node& node);
// Writes the first text of `label` (see firstText) when there is one.
void setLabelText(const Ref<Node>& label, const std::string& text);
void setLabelColour(const Ref<Node>& label, Color colour);

// Child `child` of row `slot`, or null.
Ref<Node> rowChild(const Array<Ref<Node>>& rows, int32_t slot, int32_t child);
// Row `slot`'s information text (the first text under its child 1).
void setRowInfo(const Array<Ref<Node>>& rows, int32_t slot, const std::string& text);
// Row `slot`'s button (its child 3) with its caption.
void setRowButton(const Array<Ref<Node>>& rows, int32_t slot, bool interactable, const std::string& caption);
void setRowCaption(const Array<Ref<Node>>& rows, int32_t slot, const std::string& caption);
// Shows or hides row `slot`'s button.
void showRowButton(const Array<Ref<Node>>& rows, int32_t slot, bool shown);

}  // namespace fw
