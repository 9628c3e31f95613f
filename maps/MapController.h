#pragma once

#include "platform/core/Ref.h"
#include "records/MapItem.h"

namespace fw {

class Game;

class MapController {
 public:
  explicit MapController(Game& game);

  Game& game;

  // The summed modifiers of the active maps; all 0 when none is active.
  Ref<MapItem> mapAdditive = New<MapItem>();
  // A completed map owes one Boss enemy to the next rarity roll.
  bool mapBossTrigger = false;

  // Counts this battle against the first active map and rebuilds the
  // active-map sum.
  void calculateMaps();
  // One dropped map into the map bag.
  void rollMap();

  // ---- Start-up and loading.
  // The maps in the 12 active map slots; a new account has none.
  Array<Ref<MapItem>> mapActive = Array<Ref<MapItem>>::New(12);
  int32_t mapID = 0;
  Array<int32_t> mapslotlevel = Array<int32_t>::New(12);
  // The last worked-out price of each map slot; not saved.
  Array<double> mapslotcost = Array<double>::New(12);
  // The map auto-smelt settings.
  Array<bool> smeltrarity = Array<bool>::New(5);
  int32_t smelttier = 0;
  int32_t smeltrating = 0;
  // After a load: the stored map auto-smelt settings back on their controls.
  void setSmelt();
  // The map slots rebuilt from the active maps and the map bag.
  void populateMaps();
};

}  // namespace fw
