// Small helpers for screens built in code.
#pragma once

#include <string>

#include "platform/Node.h"

namespace fw {

// A node at `pos` of `size` in its parent's units, appended as the last child.
Ref<Node> addNode(Node& parent, std::string name, Vec2 pos, Vec2 size);
// Gives n a text component and returns it.
Text& addLabel(Node& n, std::string text, int32_t fontSize, Color color, TextAlign align = TextAlign::MiddleCenter);

}  // namespace fw
