// The attribute lines of the map texts, in the order every map text shows
// them: the two drop bonuses, then the twelve enemy and EXP bonuses.
#pragma once

#include <array>
#include <cstdint>

#include "records/MapItem.h"

namespace fw {

struct MapLine {
  const char* label;
  int32_t MapItem::*whole;  // set for the two drop bonuses
  float MapItem::*part;     // set for the others

  double of(const MapItem& m) const { return whole ? static_cast<double>(m.*whole) : static_cast<double>(m.*part); }
};

// clang-format off
inline constexpr std::array<MapLine, 14> kMapLines{{
    {"Quantity: ",                &MapItem::quantity, nullptr},
    {"Quality: ",                 &MapItem::quality,  nullptr},
    {"EXP: +",                    nullptr, &MapItem::experience},
    {"Enemy damage: +",           nullptr, &MapItem::damageEffectiveness},
    {"Enemy armor: +",            nullptr, &MapItem::armorEffectiveness},
    {"Enemy crit chance: +",      nullptr, &MapItem::critChance},
    {"Enemy crit multiplier: +",  nullptr, &MapItem::critMulti},
    {"Enemy HP: +",               nullptr, &MapItem::hitpoints},
    {"Enemy MP: +",               nullptr, &MapItem::manaMultiplier},
    {"Cast time multiplier: -",   nullptr, &MapItem::castTimeMultiplier},
    {"Magic enemy chance: +",     nullptr, &MapItem::moreMagic},
    {"Rare enemy chance: +",      nullptr, &MapItem::moreRare},
    {"Unique enemy chance: +",    nullptr, &MapItem::moreUnique},
    {"Boss enemy chance: +",      nullptr, &MapItem::moreBoss},
}};
// clang-format on

}  // namespace fw
