/*
 * Describes a perk for the save code and turns its bonus in percent into the factors that other
 * rules multiply by.
 */
#include "records/Perk.h"

#include "platform/core/IntMath.h"

namespace fw {

const ClassInfo& Perk::classInfo() {
  using R = Perk;
  // Member tables are laid out by hand.
  // clang-format off
  static const ClassInfo c = ClassInfo::of<R>("Perk", {
      FW_FIELD(R, info), FW_FIELD(R, bonus), FW_FIELD(R, level), FW_FIELD(R, cost), FW_FIELD(R, cap),
      FW_FIELD(R, complete)
  });
  // clang-format on
  return c;
}

float perkFactor(const Array<Ref<Perk>>& perks, int32_t index) {
  // The range check comes before the read; an entry that is itself null takes the same path as a
  // bad index.
  const Ref<Perk> p = perks.inRange(index) ? perks[index] : nullptr;
  const float bonus = p ? static_cast<float>(p->totalBonus()) : 0.0f;
  return 1.0f + bonus / 100.0f;
}

// A bonus of 25 at level 6 makes 150 percent, so the factor is 2.5 and the result 2.
int32_t perkMultiplier(const Array<Ref<Perk>>& perks, int32_t index) { return toIntSat(perkFactor(perks, index)); }

}  // namespace fw
