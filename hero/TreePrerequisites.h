// Which talent nodes open which: the fixed rule behind every allocation and
// every connector drawn in the tree.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace fw::tree {

// Node slots of the tree; only the first kNodes hold nodes that can be taken.
inline constexpr int32_t kSlots = 500;
inline constexpr int32_t kNodes = 346;

// The nodes node n needs (at least one of them taken), or for a root the
// other roots (none of them taken). Empty for a slot outside the tree.
std::span<const int16_t> prerequisites(int32_t node);
// The four first nodes a tree may start from; taking one closes the others.
bool isRoot(int32_t node);
// Every pair of nodes one of which lists the other, smaller node first, each
// pair once, in ascending order; the roots' lists close rather than link.
std::vector<std::pair<int32_t, int32_t>> links();

}  // namespace fw::tree
