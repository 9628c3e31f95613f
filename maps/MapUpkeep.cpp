// The map list's upkeep: the cells built at login, the sort, the
// auto-smelt settings and the lock of the shown map.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "equipment/CellMoves.h"
#include "maps/InventoryController.h"
#include "maps/MapController.h"
#include "maps/MapSlot.h"
#include "platform/core/IntMath.h"
#include "platform/core/NumberText.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/Refusal.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr int32_t kActiveSlots = 12;
constexpr int32_t kSmeltRarities = 5;
constexpr int32_t kLevelsPerTier = 10;

Slider* sliderOf(const Ref<Node>& n) { return n ? n->slider() : nullptr; }

// The holders outside the list and the active slots whose maps stay in
// the bag: the three trade slots and the two result slots.
std::vector<Ref<Node>> parkingHolders(const UIController& ui) {
  std::vector<Ref<Node>> out;
  for (const Ref<Node>& h : ui.mapSlotTradePicked)
    if (h) out.push_back(h);
  if (ui.mapSlotTraded) out.push_back(ui.mapSlotTraded);
  if (ui.mapSlotCrafted) out.push_back(ui.mapSlotCrafted);
  return out;
}

void showMap(const Ref<Node>& cell, const Ref<MapItem>& map) {
  if (MapSlot* s = cell ? mapSlotOf(*cell) : nullptr) {
    s->mapItemSlot = map;
    s->drawSlot();
  }
}

}  // namespace

void MapController::populateMaps() {
  UIController& ui = game.uiController();
  // A second login in one run finds the cells of the first: each map would
  // show twice.
  std::vector<Ref<Node>> holders = parkingHolders(ui);
  for (const Ref<Node>& h : ui.mapSlotUIPicked)
    if (h) holders.push_back(h);
  if (MapParentContent) holders.push_back(MapParentContent);
  for (const Ref<Node>& h : holders)
    for (const Ref<Node>& child : std::vector<Ref<Node>>(h->children()))
      if (mapOf(child)) child->destroy();

  for (int32_t i = 0; i < kActiveSlots; ++i) {
    const Ref<MapItem> map = mapActive.entryOrZero(i);
    const Ref<Node> slot = ui.mapSlotUIPicked.entryOrZero(i);
    if (!map || map->enemyCount < 1 || !slot) continue;
    const Ref<Node> cell = mapPoolGet();
    if (!cell) continue;
    intoHolder(cell, slot);
    showMap(cell, map);
  }

  List<Ref<MapItem>>& bag = game.inventoryController().mapInv;
  if (!bag) bag = List<Ref<MapItem>>::New();
  for (int32_t i = 0; i < bag.Count();) {
    const Ref<MapItem> map = bag[i];
    if (!map || map->enemyCount < 1) {
      bag.RemoveAt(i);
      continue;
    }
    map->qualquant = wrapAdd(map->quality, map->quantity);
    if (const Ref<Node> cell = mapPoolGet()) {
      // The list shows the bag's order.
      cell->setAsLastSibling();
      showMap(cell, map);
    }
    ++i;
  }
}

void MapController::sortMaps(int32_t sortid) {
  int32_t MapItem::*key = sortid == 0   ? &MapItem::quality
                          : sortid == 1 ? &MapItem::quantity
                          : sortid == 2 ? &MapItem::qualquant
                                        : nullptr;
  if (!key) return;
  List<Ref<MapItem>>& bag = game.inventoryController().mapInv;
  if (!bag) return;
  std::sort(bag.items().begin(), bag.items().end(), [key](const Ref<MapItem>& a, const Ref<MapItem>& b) {
    if (!a || !b) return a && !b;
    return (*a).*key > (*b).*key;
  });

  // A map parked in a trade or result slot keeps the one cell it has there.
  std::unordered_set<const MapItem*> parked;
  for (const Ref<Node>& h : parkingHolders(game.uiController()))
    for (const Ref<Node>& child : h->children())
      if (const Ref<MapItem> m = mapOf(child)) parked.insert(m.get());

  if (MapParentContent)
    for (const Ref<Node>& child : std::vector<Ref<Node>>(MapParentContent->children())) child->destroy();
  for (int32_t i = 0; i < bag.Count();) {
    const Ref<MapItem> map = bag[i];
    if (!map || map->enemyCount < 1) {
      bag.RemoveAt(i);
      continue;
    }
    ++i;
    if (parked.count(map.get()) || !MapParentContent) continue;
    showMap(newMapCell(*MapParentContent), map);
  }
}

void MapController::slidersmeltTier() {
  Slider* s = sliderOf(tiersmeltslider);
  if (!s) return;
  s->setMaxValue(static_cast<float>(game.gameController().MaxEnemyLevel / kLevelsPerTier), false);
  smelttier = toIntSat(std::min(s->value(), s->maxValue()));
  setText(smeltTierText, "TIER: " + intText(smelttier));
}

void MapController::slidersmeltRating() {
  Slider* s = sliderOf(ratingsmeltslider);
  if (!s) return;
  smeltrating = toIntSat(s->value());
  setText(smeltRatingText, "RATING: " + intText(smeltrating));
}

void MapController::slidersmeltRarity(int32_t slot) {
  if (slot < 0 || slot >= kSmeltRarities || !smeltrarity.inRange(slot)) {
    refuseNumber(game, "map smelt rarity", slot, "map smelt panel");
    return;
  }
  const Ref<Node> t = smeltToggle.entryOrZero(slot);
  if (t && t->toggle()) smeltrarity[slot] = t->toggle()->isOn();
}

void MapController::setSmelt() {
  // The controls take the values without their handlers: the stored
  // settings stay as loaded.
  if (Slider* s = sliderOf(ratingsmeltslider)) s->setValue(static_cast<float>(smeltrating), false);
  setText(smeltRatingText, "RATING: " + intText(smeltrating));
  if (Slider* s = sliderOf(tiersmeltslider)) s->setValue(static_cast<float>(smelttier), false);
  setText(smeltTierText, "TIER: " + intText(smelttier));
  for (int32_t i = 0; i < kSmeltRarities; ++i) {
    const Ref<Node> t = smeltToggle.entryOrZero(i);
    if (t && t->toggle()) t->toggle()->setIsOn(smeltrarity.entryOrZero(i), false);
  }
}

void MapController::lockMap() {
  UIController& ui = game.uiController();
  // The lock acts on the map the info panel shows: a trade slot's in trade
  // mode, else the opened active slot's.
  const Ref<Node> holder = ui.mapTradeBool ? ui.mapSlotTradePicked.entryOrZero(ui.lastSlotPickedMapTrade)
                                           : ui.mapSlotUIPicked.entryOrZero(ui.lastSlotPickedMap);
  if (!holder || holder->childCount() != 1 || !lockToggle || !lockToggle->toggle()) return;
  if (const Ref<MapItem> map = mapOf(holder->child(0))) map->locked = lockToggle->toggle()->isOn();
}

void MapController::tierUpgrade() {
  // A map has no tier step to buy: nothing is taken, nothing changes.
}

}  // namespace fw
