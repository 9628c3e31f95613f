// The tab buttons along the foot of the game screen: the open tab's button
// (its picture and its label) is gold, every other one grey.
#pragma once

#include "platform/screen/Node.h"

namespace fw {

// kit-lint: the open tab's gold, which the kit takes for its accent
inline constexpr Color kOpenTabTint = Color::fromBytes(233, 197, 94);
inline constexpr Color kClosedTabTint = Color::grey;

}  // namespace fw
