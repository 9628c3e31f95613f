// The maps: the one generator behind drops, trades and crafts, the pool of
// map cells, smelting, the sum of the active maps, and the upkeep of the
// map list and the auto-smelt settings.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/core/Ref.h"
#include "platform/screen/Node.h"
#include "platform/screen/SceneFields.h"
#include "records/MapItem.h"

namespace fw {

class Game;

class MapController {
 public:
  FW_SCENE_FIELD_LIST;
  explicit MapController(Game& game);

  Game& game;

  // The map list's content; every pooled or returned cell lives under it.
  FW_SCENE_NODE(MapParentContent);
  FW_SCENE_NODE(MapParent);
  // The map cell's template name.
  std::string mapCellTemplate;
  // The working maps of the three ways a map is made.
  Ref<MapItem> rolledMapItem = New<MapItem>();
  Ref<MapItem> rolledMapItemTrade = New<MapItem>();
  Ref<MapItem> rolledMapItemCraft = New<MapItem>();
  MapElement mapElement = MapElement::Normal;
  MapRarity mapRarity = MapRarity::Common;
  MapAttributes mapAttributes = MapAttributes::castTimeMultiplier;
  MapAttributes mapAttributesCraft = MapAttributes::castTimeMultiplier;
  MapEnemyCount mapEnemyCount = MapEnemyCount::Ten;
  int32_t rarityRoll = 0;
  int32_t rarityRollCraft = 0;
  int32_t tierFactor = 0;
  int32_t tierFactorTrade = 0;
  int32_t tierFactorCraft = 0;
  // The next map's id; only ever rises.
  int32_t mapID = 0;
  float levelFactor = 0;
  float levelFactorCraft = 0;
  Array<bool> rolledAttribute = Array<bool>::New(12);
  Array<bool> rolledAttributeTrade = Array<bool>::New(12);
  Array<bool> rolledAttributeCraft = Array<bool>::New(12);
  // A completed map owes one Boss enemy to the next rarity roll.
  bool mapBossTrigger = false;
  FW_SCENE_NODE(tiercraftslider);
  FW_SCENE_NODE(tiersmeltslider);
  FW_SCENE_NODE(ratingsmeltslider);
  FW_SCENE_NODE(smeltTierText);
  FW_SCENE_NODE(smeltRatingText);
  FW_SCENE_NODES_OF(5, smeltToggle);
  // The map auto-smelt settings: a drop of this tier or lower, of this
  // rating or lower, or of a rarity switched on is smelted at once.
  int32_t smelttier = 0;
  int32_t smeltrating = 0;
  Array<bool> smeltrarity = Array<bool>::New(5);
  // The craft panel: result text, cost, tier label and the choices.
  FW_SCENE_NODE(MapText);
  FW_SCENE_NODE(craftCostText);
  FW_SCENE_NODE(craftTierText);
  int32_t crafttier = 1;
  int32_t craftrarity = 0;
  bool ticket = false;
  FW_SCENE_NODE(ticketToggle);
  FW_SCENE_NODE(lockToggle);
  Array<double> mapslotcost = Array<double>::New(12);
  Array<int32_t> mapslotlevel = Array<int32_t>::New(12);
  // The maps in the 12 active map slots; a new account has none.
  Array<Ref<MapItem>> mapActive = Array<Ref<MapItem>>::New(12);
  // The summed modifiers of the active maps; all 0 when none is active.
  Ref<MapItem> mapAdditive = New<MapItem>();
  // Idle cells of the pool, oldest first.
  std::deque<Ref<Node>> mapQueue;

  // Lifetime tally for the headless summary.
  int64_t mapsSmelted = 0;

  // After every controller exists: the craft choices and the first pooled
  // cells.
  void Start();

  // ---- Drops, pool and smelting.
  // One dropped map into the map bag, smelted by the filter, or a
  // "Diamond" drop in its place when the bag stays full.
  void rollMap();
  // Credits a map's parts; the caller removes the map and its cell.
  void smeltMap(const Ref<MapItem>& mapItem);
  void mapPoolGrow();
  void mapPoolAdd(const Ref<Node>& cell);
  Ref<Node> mapPoolGet();

  // ---- Trade and craft.
  void rollMapTrade(const Ref<MapItem>& map1, const Ref<MapItem>& map2, const Ref<MapItem>& map3);
  void sliderTier();
  void rarityTogle(int32_t slot);
  void tktToggle();
  void craftCost();
  void craftgear();
  void rollCraft();
  void craftedInfo(const Ref<MapItem>& mapItem);

  // ---- The active-map sum.
  // Counts this battle against the first active map and rebuilds the
  // active-map sum.
  void calculateMaps();

  // ---- List upkeep.
  // The map slots rebuilt from the active maps and the map bag.
  void populateMaps();
  void sortMaps(int32_t sortid);
  void slidersmeltTier();
  void slidersmeltRating();
  void slidersmeltRarity(int32_t slot);
  // After a load: the stored map auto-smelt settings back on their controls.
  void setSmelt();
  void lockMap();
  void tierUpgrade();

  // A cell of the list content, or null once the scene lacks the template.
  Ref<Node> newMapCell(Node& parent);

 private:
  // The generator's shared part: rarity, enemies, attribute draws and the
  // rating of `map`.
  void rollAttributes(MapItem& map, Array<bool>& taken, int32_t n, float level, MapAttributes& last);
  // The full-bag clean-up; false when the bag stays full and a "Diamond"
  // drop was given instead.
  bool makeRoom();
};

}  // namespace fw
