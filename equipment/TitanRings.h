// The starting records of the titan rings, from the authored ring table.
#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "records/EquipItem.h"

namespace fw {

// Rings 0 to 11 belong to titan slots 0 to 11.
inline constexpr int32_t kTitanRings = 12;

// A new record for every ring of data/rings.json, ring i at index i; empty
// when the table does not read (its data test keeps that from shipping).
std::vector<Ref<EquipItem>> authoredRings();

}  // namespace fw
