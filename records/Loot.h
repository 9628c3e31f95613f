// Drop-table entries and unique items.
#pragma once

#include "platform/savefile/Schema.h"
#include "records/Elements.h"

namespace fw {

// One entry of a drop table, with its weight in a weighted pick. The tables
// are scene data; no rule creates or changes an entry.
struct Loot {
  float dropWeight = 0;
  int32_t itemID = 0;
  String itemName;

  static const ClassInfo& classInfo();
};

// One unique item: the copies held and the name shown when one drops.
struct Inventory {
  int32_t itemCount = 0, itemID = 0;
  ElementType eleInvType = ElementType::Normal;
  String itemName;
  int32_t itemCost = 0;

  static const ClassInfo& classInfo();
};

}  // namespace fw
