// Screen elements that progress reveals once, each with a saved reveal flag
// (newAccountMap with newAccountMapBool, hideSupply with hideSupplyBool).
#pragma once

#include <cstdint>

#include "platform/core/Ref.h"
#include "platform/screen/Node.h"
#include "platform/screen/Screen.h"

namespace fw {

// A reveal flag that is not stored counts as set: it cannot be recorded, and
// its first-time reveal would otherwise repeat after every battle.
inline bool flagSet(const Array<bool>& flags, int32_t index) { return !flags.inRange(index) || flags[index]; }
inline bool revealPending(const Array<bool>& flags, int32_t index) { return !flagSet(flags, index); }

inline void setFlag(const Array<bool>& flags, int32_t index) {
  if (flags.inRange(index)) flags[index] = true;
}

// Scene objects that a damaged or partial scene may lack are skipped.
inline void setShown(const Array<Ref<Node>>& nodes, int32_t index, bool on) {
  if (nodes.inRange(index) && nodes[index]) nodes[index]->setActive(on);
}

// Shows element `index` and sets its flag, and announces the flag to what
// reads it on the screen (Screen::noteStateChanged).
inline void reveal(const Array<Ref<Node>>& nodes, const Array<bool>& flags, int32_t index) {
  setShown(nodes, index, true);
  setFlag(flags, index);
  if (nodes.inRange(index) && nodes[index])
    if (Screen* s = nodes[index]->screen()) s->noteStateChanged();
}

}  // namespace fw
