#include "records/Loot.h"

namespace fw {

const ClassInfo& Loot::classInfo() {
  using R = Loot;
  static const ClassInfo c = ClassInfo::of<R>("Loot", {
      FW_FIELD(R, dropWeight), FW_FIELD(R, itemID), FW_FIELD(R, itemName)
  });
  return c;
}

const ClassInfo& Inventory::classInfo() {
  using R = Inventory;
  static const ClassInfo c = ClassInfo::of<R>("Inventory", {
      FW_FIELD(R, itemCount), FW_FIELD(R, itemID), FW_FIELD(R, eleInvType), FW_FIELD(R, itemName),
      FW_FIELD(R, itemCost)
  });
  return c;
}

}  // namespace fw
