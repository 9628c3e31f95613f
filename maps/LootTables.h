// The authored drop tables and unique items of a new game.
#pragma once

#include "platform/core/Ref.h"
#include "records/Loot.h"

namespace fw {

inline constexpr int32_t kUniqueItems = 11;
inline constexpr int32_t kAutoToggles = 18;

Array<Ref<Loot>> authoredKillLoot();
Array<Ref<Loot>> authoredUniqueWeights();
// The unique item of kind `kind` with no copies.
Ref<Inventory> authoredUniqueItem(int32_t kind);
Array<Ref<Inventory>> authoredUniqueItems();

}  // namespace fw
