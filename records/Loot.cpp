#include "records/Loot.h"

namespace fw {

const ClassInfo& Loot::classInfo() {
  using R = Loot;
  // Member tables are laid out by hand.
  // clang-format off
  static const ClassInfo c = ClassInfo::of<R>("Loot", {
      FW_FIELD(R, dropWeight), FW_FIELD(R, itemID), FW_FIELD(R, itemName)
  });
  // clang-format on
  return c;
}

const ClassInfo& Inventory::classInfo() {
  using R = Inventory;
  // Member tables are laid out by hand.
  // clang-format off
  static const ClassInfo c = ClassInfo::of<R>("Inventory", {
      FW_FIELD(R, itemCount), FW_FIELD(R, itemID), FW_FIELD(R, eleInvType), FW_FIELD(R, itemName),
      FW_FIELD(R, itemCost)
  });
  // clang-format on
  return c;
}

}  // namespace fw
