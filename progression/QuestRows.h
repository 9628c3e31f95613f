// The quest lists' rows and claim buttons, as every quest list writes them.
// A scene that lacks a row, a button or a text is written around.
#pragma once

#include "platform/core/IntMath.h"
#include "platform/core/Ref.h"
#include "platform/screen/Node.h"
#include "shell/ActingFace.h"
#include "shell/PanelSwitch.h"

namespace fw {

inline void colourText(const Ref<Node>& n, Color c) {
  if (Text* t = firstText(n)) t->color = c;
}

inline Button* claimButton(const Ref<Node>& n) { return n ? n->getBehaviourInChildren<Button>(true) : nullptr; }

inline void stopButton(const Ref<Node>& n) { setActing(n, false); }

// A scene without the button lets every press through.
inline bool buttonTakesInput(const Ref<Node>& n) {
  Button* b = claimButton(n);
  return !b || b->interactable;
}

// A claimable quest's button: shown, taking presses, its caption green; a
// counting one's: greyed, its caption white.
inline void setClaimable(const Ref<Node>& button, bool on) {
  setActing(button, on);
  colourText(button, on ? Color::green : Color::white);
}

// One more on count `k`, where the array holds it.
inline void bump(const Array<int32_t>& counts, int32_t k) {
  if (counts.inRange(k)) counts[k] = wrapAdd(counts[k], 1);
}

}  // namespace fw
