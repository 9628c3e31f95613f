// The attribute lines every item text shares: one table of 61 rows in their
// fixed order, and which text builder writes which row.
#pragma once

#include <cstdint>
#include <string>

#include "records/EquipItem.h"

namespace fw {

// The five item texts; a row lists the texts that write it.
enum class ItemText : uint8_t { Info = 1, Trade = 2, All = 4, Crafted = 8, Tooltip = 16 };

// Appends to `out` one line for every row `text` writes whose field is above
// 0 in its own width: label, the value (times `factor`) through
// convertValue with `shorthand`, suffix.
void appendAttributeLines(std::string& out, const EquipItem& item, ItemText text, double factor, bool shorthand);

// The rows `text` writes, by row number from 1, for tests and the tooltip.
std::string rowSet(ItemText text);

// The enumeration's own names, as the head lines show them.
std::string rarityName(EquipRarity r);
std::string slotName(EquipmentSlot s);

}  // namespace fw
