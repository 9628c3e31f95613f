#include "records/Perk.h"

namespace fw {

const ClassInfo& Perk::classInfo() {
  using R = Perk;
  static const ClassInfo c = ClassInfo::of<R>("Perk", {
      FW_FIELD(R, info), FW_FIELD(R, bonus), FW_FIELD(R, level), FW_FIELD(R, cost), FW_FIELD(R, cap),
      FW_FIELD(R, complete)
  });
  return c;
}

}  // namespace fw
