// The letter and the colour an item's cell shows for its rarity. Gear and
// maps share the letters and all colours but the Boss's.
#pragma once

#include <cstdint>

#include "platform/screen/Node.h"

namespace fw {

struct RarityLook {
  const char* letter;
  Color colour;
};

// For a rarity from Common (0) to Legendary (5), with `boss` as the Boss's
// colour; a value outside them draws as Common.
constexpr RarityLook rarityLook(int32_t rarity, Color boss) {
  switch (rarity) {
    case 1: return {"M", Color::blue};
    case 2: return {"R", Color::yellow};
    case 3: return {"U", Color::magenta};
    case 4: return {"B", boss};
    case 5: return {"L", Color::red};
    default: return {"C", Color::white};
  }
}

}  // namespace fw
