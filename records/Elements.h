// The elements and rarities that every battle and item rule shares. Their
// values are stored and their member names are shown in texts, so neither may
// be renamed or reordered.
#pragma once

#include "platform/savefile/Schema.h"

namespace fw {

// Member names that carry an element use one letter per element, in this
// order: P (physical, the Normal element), F, I, L, W, C, H.
FW_ENUM(ElementType, Normal, Fire, Ice, Lightning, Wind, Chaos, Holy);
FW_ENUM(RarityType, Common, Magic, Rare, Unique, Boss, Legendary);

}  // namespace fw
