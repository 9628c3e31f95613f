// The map generator behind drops, trades and crafts, the full-bag clean-up,
// smelting and the pool of map cells.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "battle/BattleController.h"
#include "economy/SupplyController.h"
#include "maps/InventoryController.h"
#include "maps/MapController.h"
#include "maps/MapMaking.h"
#include "maps/MapSlot.h"
#include "platform/core/IntMath.h"
#include "platform/core/Random.h"
#include "platform/screen/Screen.h"
#include "progression/DailyController.h"
#include "progression/QuestController.h"
#include "records/Resources.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

namespace {

// The bag panel writes this limit as fixed text, so both must change together.
constexpr int32_t kBagSize = 100;
// Sizes the taken flags and kDrawField alike; each draw is an index into both.
constexpr int32_t kAttributeDraws = 12;
constexpr int32_t kPoolStep = 10;
constexpr int32_t kSmeltTask = 1;
constexpr int32_t kTradeTask = 3;
constexpr int32_t kMapAutomation = 17;
constexpr int32_t kItemsTab = 3;

// The field each attribute draw sets; the mana draw sets none.
// clang-format off
constexpr std::array<float MapItem::*, kAttributeDraws> kDrawField{{
    &MapItem::castTimeMultiplier, nullptr,                 &MapItem::hitpoints,  &MapItem::damageEffectiveness,
    &MapItem::critChance,         &MapItem::critMulti,     &MapItem::experience, &MapItem::moreMagic,
    &MapItem::moreRare,           &MapItem::moreUnique,    &MapItem::moreBoss,   &MapItem::armorEffectiveness,
}};
// Smelted parts per tier by rarity.
constexpr std::array<float, 6> kSmeltFactor{{1, 3, 5, 7, 9, 11}};
// clang-format on

}  // namespace

MapController::MapController(Game& g) : game(g) {}

void MapController::Start() {
  crafttier = 1;
  craftrarity = 0;
  mapPoolGrow();
}

void MapController::rollAttributes(MapItem& map, Array<bool>& taken, int32_t n, float level, MapAttributes& last) {
  Random& random = game.random();
  int32_t given = 0;
  // Draws until n different attributes are given, repeating on a rejected draw. One of the twelve
  // draws sets no field, so n must not exceed 11 or the loop would not end; setRarity returns 1 to
  // 6.
  while (given < n) {
    const int32_t k = random.Range(0, kAttributeDraws);
    last = static_cast<MapAttributes>(k);
    // The mana draw must be skipped before the field is written, because its kDrawField entry is
    // null. That entry's position has to match the enumeration's value.
    if (k == static_cast<int32_t>(MapAttributes::manaMultiplier) || taken[k]) continue;
    taken[k] = true;
    // Level factor 2 and tier 3 give 6 for most attributes, and 6 * 50 = 300 for hit points and
    // armor.
    float v = level * static_cast<float>(map.tier);
    if (k == static_cast<int32_t>(MapAttributes::hitpoints) || k == static_cast<int32_t>(MapAttributes::moreArmor))
      v = v * 50.0f;
    map.*kDrawField[static_cast<size_t>(k)] = v;
    // A value that is not a number counts as the floor.
    const int32_t c = toIntSat(v >= 10.0f ? std::min(v, 100.0f) : 10.0f);
    // Each attribute also adds its value, held between 10 and 100, to quantity or quality by an
    // even toss. From the example above, 6 adds 10 and 300 adds 100.
    if (random.Range(0, 2) == 1) map.quantity = wrapAdd(map.quantity, c);
    else map.quality = wrapAdd(map.quality, c);
    ++given;
  }
  // Taken once all attributes are in, since rollMap filters on it and makeRoom sorts by it.
  map.qualquant = wrapAdd(map.quantity, map.quality);
}

bool MapController::makeRoom() {
  List<Ref<MapItem>>& bag = game.inventoryController().mapInv;
  if (!bag) bag = List<Ref<MapItem>>::New();
  if (bag.Count() >= kBagSize) {
    game.uiController().LogText("Map inventory is full!!", Color::white);
    std::sort(bag.items().begin(), bag.items().end(), [](const Ref<MapItem>& a, const Ref<MapItem>& b) {
      // Empty entries come first, then maps by rising qualquant, so the weakest are considered
      // first.
      if (!a || !b) return !a && b;
      return a->qualquant < b->qualquant;
    });
    // Each map's cell: the first list cell in child order that shows its id.
    std::vector<std::pair<int32_t, Node*>> cells;
    if (MapParentContent) {
      cells.reserve(MapParentContent->children().size());
      for (const Ref<Node>& child : MapParentContent->children())
        if (const Ref<MapItem> shown = mapOf(child)) cells.emplace_back(shown->mapID, child.get());
    }
    // Sorted by id for the binary search below. The stable sort keeps child order among equal ids,
    // so the search lands on the first cell.
    std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The map that moves into a freed place waits for the next pass.
    for (int32_t i = 0; i < bag.Count(); ++i) {
      const Ref<MapItem> map = bag[i];
      // Locked maps survive the clean-up, as do maps with no cell under MapParentContent.
      if (!map || map->locked) continue;
      const auto found = std::lower_bound(cells.begin(), cells.end(), map->mapID,
                                          [](const auto& c, int32_t id) { return c.first < id; });
      if (found == cells.end() || found->first != map->mapID) continue;
      const Ref<Node> cell = found->second->shared_from_this();
      // A second map of the same id finds the cell already given back.
      const Ref<MapItem> shown = mapOf(cell);
      if (!shown || shown->mapID != map->mapID) continue;
      // Smelting comes before the tier is zeroed because the parts are computed from it. The map
      // itself is not removed by smeltMap; that happens below.
      smeltMap(map);
      map->tier = 0;
      mapPoolAdd(cell);
      // The next map slides into place i and is stepped over by ++i. With 100 unlocked maps that
      // all have cells, one pass smelts every second one, 50 in all.
      bag.RemoveAt(i);
    }
  }
  // Checked again because the pass may have freed nothing, for instance when every map is locked.
  // Then a Diamond is given in place of the map.
  if (bag.Count() < kBagSize) return true;
  game.inventoryController().AddDroppedLoot(0, "Diamond");
  return false;
}

void MapController::rollMap() {
  // Comes before freshMap, so a full bag uses up no id.
  if (!makeRoom()) return;
  GameController& gc = game.gameController();
  const BattleController& battle = game.battleController();
  Random& random = game.random();

  rolledAttribute = Array<bool>::New(kAttributeDraws);
  rolledMapItem = freshMap(mapID);
  MapItem& map = *rolledMapItem;

  levelFactor = levelOf(battle.legendaryTower ? battle.towerKilledCount : battle.enemyKilledCount);
  int32_t unlocked = 0;
  for (bool open : game.questController().mapQuestCompleted) unlocked += open ? 1 : 0;
  // At least 1, because the summed tier is divided by it below.
  if (unlocked == 0) unlocked = 1;
  const int32_t summed = mapAdditive ? mapAdditive->tier : 0;
  if (summed < 1) {
    // With no active tier the roll goes from 1 to the level factor, at most 11. Twenty kills give
    // a factor of 3 and tiers 1 to 3; the upper bound of Range is exclusive.
    const int32_t top = toIntSat(std::clamp(levelFactor, 1.0f, 11.0f));
    tierFactor = random.Range(1, top + 1);
  } else {
    // The tier follows the average of the active maps over the unlocked slots, one up or down. A
    // sum of 30 over 6 slots gives 5 and rolls 4 to 6; the clamp keeps results between 1 and 10.
    const int32_t c = std::clamp(summed / unlocked, 2, 9);
    tierFactor = random.Range(c - 1, c + 2);
  }
  map.tier = tierFactor;

  mapElement = static_cast<MapElement>(random.Range(0, 7));
  map.MapElement = mapElement;

  // Stays Legendary for a legendary tower outside offline progress; otherwise the roll below
  // replaces it.
  MapRarity rarity = MapRarity::Legendary;
  if (!battle.legendaryTower || gc.offlineInProgress) {
    const float r = random.Range(0.0f, 100.0f);
    // The limits are cumulative: about 5 percent Boss, 10 Unique, 25 Rare, 30 Magic and 30 Common.
    // A roll of 12 is Unique.
    rarity = r <= 5    ? MapRarity::Boss
             : r <= 15 ? MapRarity::Unique
             : r <= 40 ? MapRarity::Rare
             : r <= 70 ? MapRarity::Magic
                       : MapRarity::Common;
  }
  rarityRoll = setRarity(map, rarity);
  rollAttributes(map, rolledAttribute, rarityRoll, levelFactor, mapAttributes);

  const int32_t r = rarityIndex(map.MapRarity);
  // A Legendary map ignores the rarity switches, but must still beat the rating and tier limits
  // like the rest.
  const bool rarityKept = map.MapRarity == MapRarity::Legendary || !smeltrarity.entryOrZero(r);
  if (map.qualquant > smeltrating && map.tier > smelttier && rarityKept) {
    if (Ref<Node> cell = mapPoolGet()) {
      cell->setScale(1, 1);
      if (MapSlot* s = mapSlotOf(*cell)) {
        // mapPoolGet has already shown the cell while it had no map, so the labels need this
        // explicit draw after the map is set.
        s->mapItemSlot = rolledMapItem;
        s->drawSlot();
      }
    }
    game.inventoryController().mapInv.Add(rolledMapItem);
    gc.maxMapDropped += 1;
    game.uiController().LogText("Map has dropped!", Color::white);
    if (!game.inventoryController().autoToggle.entryOrZero(kMapAutomation))
      setActive(game.uiController().redDotUI.entryOrZero(kItemsTab), true);
  } else {
    // A map that fails the filter is turned into parts at once, without ever entering the bag or
    // taking a cell.
    smeltMap(rolledMapItem);
  }
}

void MapController::smeltMap(const Ref<MapItem>& mapItem) {
  if (!mapItem) return;
  Resources& res = *game.supplyController().resources;
  // Tier 4 at rarity index 2 gives 4 * 10 * 5 = 200 parts.
  const float parts =
      static_cast<float>(mapItem->tier) * 10.0f * kSmeltFactor[static_cast<size_t>(rarityIndex(mapItem->MapRarity))];
  res.parts = res.parts + static_cast<double>(parts);
  ++mapsSmelted;
  game.dailyController().dailyTrack(kSmeltTask);
  game.uiController().LogText("Map smelted!", Color::white);
}

Ref<Node> MapController::newMapCell(Node& parent) {
  // Returns null if there is no usable template, and callers have to check for it.
  if (mapCellTemplate.empty() || !game.screen().hasTemplate(mapCellTemplate)) return nullptr;
  Ref<Node> cell = game.screen().instantiate(mapCellTemplate, parent);
  cell->setScale(1, 1);
  return cell;
}

void MapController::mapPoolGrow() {
  if (!MapParentContent) return;
  for (int32_t i = 0; i < kPoolStep; ++i)
    if (Ref<Node> cell = newMapCell(*MapParentContent)) mapPoolAdd(cell);
}

void MapController::mapPoolAdd(const Ref<Node>& cell) {
  if (!cell) return;
  cell->setActive(false);
  // An idle cell shows no map, so no search for a map's cell finds it.
  if (MapSlot* s = mapSlotOf(*cell)) s->mapItemSlot = nullptr;
  mapQueue.push_back(cell);
}

Ref<Node> MapController::mapPoolGet() {
  // An empty queue grows by ten cells first. It can still be empty afterwards, when the container
  // or the template is missing, and then the caller gets null.
  if (mapQueue.empty()) mapPoolGrow();
  if (mapQueue.empty()) return nullptr;
  Ref<Node> cell = mapQueue.front();
  mapQueue.pop_front();
  // The replacement is not queued: a shown cell is never handed out again.
  if (!cell || cell->isDestroyed()) {
    if (!MapParentContent) return nullptr;
    cell = newMapCell(*MapParentContent);
    if (!cell) return nullptr;
  }
  cell->setActive(true);
  return cell;
}

void MapController::rollMapTrade(const Ref<MapItem>& map1, const Ref<MapItem>& map2, const Ref<MapItem>& map3) {
  if (!map1 || !map2 || !map3) return;
  GameController& gc = game.gameController();
  UIController& ui = game.uiController();
  Random& random = game.random();

  rolledAttributeTrade = Array<bool>::New(kAttributeDraws);
  rolledMapItemTrade = freshMap(mapID);
  MapItem& map = *rolledMapItemTrade;
  levelFactor = levelOf(gc.MaxEnemyLevel);
  const float sum = static_cast<float>(map1->tier) + static_cast<float>(map2->tier) + static_cast<float>(map3->tier);
  // One above the average tier: inputs of 3, 4 and 5 give 12 / 3 + 1 = 5.
  tierFactor = toIntSat(sum / 3.0f + 1.0f);
  map.tier = tierFactor;
  const Ref<MapItem>* inputs[] = {&map1, &map2, &map3};
  // Each input is equally likely to pass on its rarity, so two Rare maps and a Common one make a
  // Rare result two times in three.
  mapRarity = (*inputs[random.Range(0, 3)])->MapRarity;
  rarityRoll = setRarity(map, mapRarity);
  rollAttributes(map, rolledAttributeTrade, rarityRoll, levelFactor, mapAttributes);

  if (Ref<Node> cell = mapPoolGet()) {
    cell->setScale(1, 1);
    if (ui.mapSlotTraded) cell->setParent(ui.mapSlotTraded.get(), false);
    if (MapSlot* s = mapSlotOf(*cell)) {
      s->mapItemSlot = rolledMapItemTrade;
      s->drawSlot();
    }
  }
  List<Ref<MapItem>>& bag = game.inventoryController().mapInv;
  if (!bag) bag = List<Ref<MapItem>>::New();
  // Added without makeRoom. The inputs are still in the bag at this point; tradeEnter takes them
  // out right after.
  bag.Add(rolledMapItemTrade);
  gc.maxMapDropped += 1;
  ui.LogText(std::string(enumName(map.MapRarity)) + " map traded!", Color::white);
  game.dailyController().dailyTrack(kTradeTask);
}

}  // namespace fw
