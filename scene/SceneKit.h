// Small helpers for screens built in code.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/screen/Node.h"

namespace fw {

class Screen;

// Text colours of the screens built in code: the main one on dark panels,
// and the one for hints and secondary lines.
inline constexpr Color kPanelInk = Color::fromBytes(235, 238, 245);
inline constexpr Color kPanelDim = Color::fromBytes(170, 178, 196);

// A node at `pos` of `size` in its parent's units, appended as the last child.
Ref<Node> addNode(Node& parent, std::string name, Vec2 pos, Vec2 size);
// Gives n a text component and returns it.
Text& addLabel(Node& n, std::string text, int32_t fontSize, Color color, TextAlign align = TextAlign::MiddleCenter);
// A text that lets touches through to what lies beneath.
Ref<Node> addCaption(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string text, int32_t fontSize,
                     TextAlign align = TextAlign::MiddleCenter, Color color = kPanelInk);
// A button with a coloured face and a centred "Label" child that lets
// touches through to the button.
Ref<Node> addTextButton(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string caption, Color face,
                        int32_t fontSize = 44);
// addTextButton that runs `onClick` when tapped.
Ref<Node> addPressButton(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string caption, Color face,
                         int32_t fontSize, std::function<void()> onClick);
// A panel drawn at `renderLayer` among its siblings, closed (transparent,
// letting touches through) until something shows it.
Ref<Node> addClosedPanel(Node& parent, std::string name, Vec2 pos, Vec2 size, Color face, int32_t renderLayer);
// A square holder of one item cell, a one-column list that centres it; its
// own tap, when given, is the holder's.
Ref<Node> addCellHolder(Node& parent, std::string name, Vec2 pos, float side, Color face,
                        std::function<void()> onClick);
// A dimmed layer over the whole canvas, appended to the root and drawn over
// every sibling of a lower render layer. It catches every touch, so nothing
// beneath reacts while it is open.
Ref<Node> addOverlay(Screen& screen, std::string name, int32_t renderLayer);

}  // namespace fw
