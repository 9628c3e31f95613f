// The authored pets of a new game and the numbers of their timers.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "records/Loot.h"
#include "records/PetItem.h"
#include "records/UnitStats.h"

namespace fw {

inline constexpr int32_t kAuthoredPets = 12;
inline constexpr int32_t kExploringSlots = 6;
inline constexpr int32_t kRaidCooldowns = 100;

struct AuthoredPet {
  Ref<PetItem> item;
  Ref<UnitStats> stats;
};
// The pets in pet order, each with records of its own; empty when the
// tables cannot be read.
std::vector<AuthoredPet> authoredPets();
// One pet-piece weight per pet, entry i for pet i.
Array<Ref<Loot>> authoredPetLoot();
// Each exploring slot's cycle at game speed 1, in whole seconds: 0 maps,
// 1 gear, 2 jewels, 3 pet pieces, 4 unique items, 5 tier tickets.
Array<float> authoredExploringTimes();
// Raid i's cooldown in seconds.
Array<float> authoredRaidCooldowns();

}  // namespace fw
