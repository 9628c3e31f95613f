// One entry of the perk shop's table.
#pragma once

#include "platform/savefile/Schema.h"

namespace fw {

struct Perk {
  String info;
  double bonus = 0, level = 0, cost = 0, cap = 0;
  bool complete = false;

  // The perk's bonus in percent. Callers apply it as the factor
  // 1 + value / 100, narrowed to float first and computed in float.
  double totalBonus() const { return bonus * level; }

  static const ClassInfo& classInfo();
};

// The factor 1 + bonus / 100 of perk `index` of a perk table, in float. A
// missing perk counts as level 0.
float perkFactor(const Array<Ref<Perk>>& perks, int32_t index);

// The whole-number drop multiplier of perk `index` (the drop perks): the
// integer part of its factor, so a level-0 or missing perk gives 1.
int32_t perkMultiplier(const Array<Ref<Perk>>& perks, int32_t index);

}  // namespace fw
