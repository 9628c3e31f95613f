// The steps every way of making a map shares.
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/IntMath.h"
#include "platform/core/Ref.h"
#include "records/MapItem.h"

namespace fw {

// Enemies by rarity, Common to Legendary.
inline constexpr std::array<int32_t, 6> kMapEnemies{{15, 12, 9, 6, 3, 1}};

inline int32_t rarityIndex(MapRarity r) {
  const int32_t v = static_cast<int32_t>(r);
  return v >= 0 && v <= 5 ? v : 0;
}

// A fresh working map with the next id.
inline Ref<MapItem> freshMap(int32_t& nextId) {
  Ref<MapItem> map = New<MapItem>();
  map->mapID = nextId;
  nextId = wrapAdd(nextId, 1);
  return map;
}

// The level factor every made map's values grow with.
inline float levelOf(int32_t level) { return static_cast<float>(level) / 10.0f + 1.0f; }

// The map's rarity with its enemies; the number of attributes it gets.
inline int32_t setRarity(MapItem& map, MapRarity rarity) {
  map.MapRarity = rarity;
  const int32_t r = rarityIndex(rarity);
  map.enemyCount = kMapEnemies[static_cast<size_t>(r)];
  return r + 1;
}

}  // namespace fw
