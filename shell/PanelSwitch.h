// Showing and closing panels. Panels are never made or destroyed while the
// game runs: "show" is input on and fully opaque (with the panel's opening
// animation where the rule plays it), "close" is input off and transparent.
// A panel the scene left out is skipped.
#pragma once

#include <string>

#include "platform/screen/Node.h"

namespace fw {

inline void setPanel(const Ref<Node>& panel, bool on, bool animate = false) {
  if (!panel) return;
  CanvasGroup& g = panel->canvasGroup() ? *panel->canvasGroup() : panel->addCanvasGroup();
  g.setInput(on);
  g.setAlpha(on ? 1.0f : 0.0f);
  if (on && animate) g.playOpening();
}
inline void showPanel(const Ref<Node>& panel) { setPanel(panel, true, true); }
inline void closePanel(const Ref<Node>& panel) { setPanel(panel, false); }

// The panel's transparency, 0 for a panel that is not there.
inline float panelAlpha(const Ref<Node>& panel) {
  if (!panel) return 0;
  return panel->canvasGroup() ? panel->canvasGroup()->alpha() : 1.0f;
}
inline void setPanelAlpha(const Ref<Node>& panel, float alpha) {
  if (!panel) return;
  (panel->canvasGroup() ? *panel->canvasGroup() : panel->addCanvasGroup()).setAlpha(alpha);
}

// The first text label in the node or below it, hidden ones included.
inline Text* firstText(const Ref<Node>& n) { return n ? n->getBehaviourInChildren<Text>(true) : nullptr; }
// Writes the first text label in the node or below it (which tells what
// watches that label: a note that follows the text).
inline void setText(const Ref<Node>& n, std::string text) {
  if (Text* t = firstText(n)) t->setText(std::move(text));
}
inline void setFill(const Ref<Node>& n, float fill) {
  if (n && n->image()) n->image()->setFillAmount(fill);
}
inline void setActive(const Ref<Node>& n, bool on) {
  if (n) n->setActive(on);
}

}  // namespace fw
