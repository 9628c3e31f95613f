// The map panels: the twelve active slots, the map list, the info and
// summary texts, slot upgrades, the automatic placement, and the trade
// panel that shares the list and the info panel.
#include <algorithm>
#include <cmath>
#include <string>

#include "economy/SupplyController.h"
#include "equipment/CellMoves.h"
#include "maps/InventoryController.h"
#include "maps/MapController.h"
#include "maps/MapLines.h"
#include "maps/MapSlot.h"
#include "platform/core/NumberText.h"
#include "progression/QuestController.h"
#include "records/Resources.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/Refusal.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr int32_t kTradeInputs = 3;
constexpr int32_t kMapAutomation = 17;
// This is 1.2 stored as a float and widened to double. Plain 1.2 would shift the prices of high
// levels slightly.
constexpr double kSlotGrowth = 1.2000000476837158;
constexpr double kSlotBase = 999;

// Exactly one child counts as held. An empty holder, or one that briefly has two cells during a
// swap, gives null.
Ref<MapItem> heldMap(const Ref<Node>& holder) {
  return holder && holder->childCount() == 1 ? mapOf(holder->child(0)) : nullptr;
}

// The list's cells that show a map; idle pooled cells are not among them.
bool listHoldsMap(const Ref<Node>& list) {
  // Without a list the answer is no, so a true result also tells UpdateMapCount that the list node
  // exists.
  if (!list) return false;
  for (const Ref<Node>& child : list->children())
    if (child->activeSelf() && mapOf(child)) return true;
  return false;
}

// Takes `map` out of the bag at its first entry with the same id.
void leaveBag(List<Ref<MapItem>>& bag, const Ref<MapItem>& map) {
  // Matching goes by id and not by pointer, and a missing bag or map changes nothing. Returning
  // right after the removal keeps the shifted indices from mattering.
  if (!bag || !map) return;
  for (int32_t i = 0; i < bag.Count(); ++i)
    if (bag[i] && bag[i]->mapID == map->mapID) {
      bag.RemoveAt(i);
      return;
    }
}

void addToBag(List<Ref<MapItem>>& bag, const Ref<MapItem>& map) {
  if (!bag) bag = List<Ref<MapItem>>::New();
  if (map) bag.Add(map);
}

// The price of the next level for a slot at this level. Level 0 costs 1 + 999 = 1000 and level 10
// about 6.2 + 999 = 1005.2, so the fixed base dominates until the power catches up.
double slotPrice(int32_t level) {
  return std::pow(kSlotGrowth, static_cast<double>(static_cast<float>(level))) + kSlotBase;
}

// The fourteen attribute lines, each value scaled by `a` in float.
std::string attributeLines(const GameController& gc, const MapItem& m, float a) {
  std::string s;
  for (const MapLine& line : kMapLines) {
    const double v = line.of(m);
    // Zero and negative values get no line, so a map lists just the bonuses it has. A value of 40
    // with a factor of 1.25 is written as 50.
    if (v > 0) s += line.label + gc.convertValue(static_cast<double>(static_cast<float>(v) * a)) + "%\n";
  }
  return s;
}

}  // namespace

void UIController::PopulateMaps(int32_t slotID) {
  if (!mapSlotUIPicked.inRange(slotID)) {
    refuseNumber(game, "map slot", slotID, "map panel");
    return;
  }
  mapChange = false;
  // An active slot is what the player aimed at: a trade slot opened before
  // no longer takes the next pick.
  mapTradeBool = false;
  // Must be set before updateMapInfo, which reads the slot's level through it. PickMap, removeMap
  // and mapSlotUpgrade later act on the same slot.
  lastSlotPickedMap = slotID;
  setText(MapText, "");
  const Ref<Node>& slot = mapSlotUIPicked[slotID];
  if (slot && slot->childCount() == 1) {
    updateMapInfo(mapOf(slot->child(0)));
    showPanel(mapInfoParent);
  } else {
    mapChange = true;
    openMapParent();
  }
}

void UIController::openMapParent() {
  // The list opens only if a visible cell shows a map. Otherwise mapChange is taken back and the
  // player gets the notice instead of an empty list.
  if (listHoldsMap(mapSlotParentContent)) {
    mapChange = true;
    closePanel(mapInfoParent);
    showPanel(mapSlotParent);
    return;
  }
  mapChange = false;
  GameController& gc = game.gameController();
  gc.floatingMessage("No maps available.", Color::white);
  CreateCombatText("No maps available.", gc.screenMessagePoint(), {0, 1, 0}, 60, Color::white,
                   FloatingKind::ScreenNotice);
}

void UIController::PickMap(int32_t index, const Ref<MapItem>& mapItem, int32_t holdingslot) {
  (void)mapItem;
  (void)holdingslot;
  // The pick is identified by the cell's place among the list's children; the map and slot
  // arguments play no part. The reference is taken before any cell moves, since moves shift the
  // places.
  const Ref<Node> chosen = childAt(mapSlotParentContent, index);
  List<Ref<MapItem>>& bag = game.inventoryController().mapInv;
  if (mapTradeBool) {
    mapTradeBool = false;
    const Ref<Node> target = mapSlotTradePicked.entryOrZero(lastSlotPickedMapTrade);
    if (!target || !chosen || target->childCount() > 1) return;
    setTouch(chosen, false);
    // The old cell leaves before the new one enters, so the trade slot ends with one child, which
    // heldMap and autoAddTrade depend on. The bag is untouched: a map lying in a trade slot still
    // belongs to it.
    if (target->childCount() == 1) backToList(target->child(0), mapSlotParentContent);
    intoHolder(chosen, target);
    showPanel(mapTradeTransform);
    closePanel(mapSlotParent);
    return;
  }
  const Ref<Node> target = mapSlotUIPicked.entryOrZero(lastSlotPickedMap);
  if (!target || !chosen || target->childCount() > 1) return;
  const Ref<MapItem> map = mapOf(chosen);
  // A map in an active slot is not in the bag, unlike one in a trade slot. The chosen map
  // therefore leaves here and the one it replaces is added below, so a swap leaves the bag's size
  // unchanged.
  leaveBag(bag, map);
  if (target->childCount() == 1) {
    const Ref<Node> old = target->child(0);
    addToBag(bag, mapOf(old));
    setTouch(chosen, false);
    backToList(old, mapSlotParentContent);
  }
  intoHolder(chosen, target);
  // mapTradeBool is false on this path, so the text includes the bonus and cost of the slot just
  // filled.
  updateMapInfo(map);
  showPanel(mapInfoParent);
  closePanel(mapSlotParent);
  mapChange = false;
}

void UIController::removeMap() {
  if (mapTradeBool) {
    const Ref<Node> slot = mapSlotTradePicked.entryOrZero(lastSlotPickedMapTrade);
    if (!slot || slot->childCount() == 0) return;
    // Only the cell moves back. The map never left the bag when it was put into the trade slot,
    // and adding it here would list it twice.
    backToList(slot->child(0), mapSlotParentContent);
    closePanel(mapInfoParent);
    showPanel(mapTradeTransform);
    return;
  }
  const Ref<Node> slot = mapSlotUIPicked.entryOrZero(lastSlotPickedMap);
  if (!slot || slot->childCount() == 0) return;
  const Ref<Node> cell = slot->child(0);
  backToList(cell, mapSlotParentContent);
  // The counterpart of leaveBag in PickMap: the map returns to the bag together with its cell. The
  // held reference keeps the cell readable after the move.
  addToBag(game.inventoryController().mapInv, mapOf(cell));
  closePanel(mapInfoParent);
}

// Empties the active slots by the same rule as removeMap, each map going back to the bag with its
// cell. Trade slots are left alone, and so are the open panels.
void UIController::removeMapAll() {
  for (const Ref<Node>& slot : mapSlotUIPicked) {
    if (!slot || slot->childCount() == 0) continue;
    const Ref<Node> cell = slot->child(0);
    addToBag(game.inventoryController().mapInv, mapOf(cell));
    backToList(cell, mapSlotParentContent);
  }
}

void UIController::updateMapInfo(const Ref<MapItem>& mapItem) {
  MapController& maps = game.mapController();
  // Without a map the previous text stays, which is why callers that may have none clear MapText
  // first.
  if (!mapItem) return;
  if (maps.lockToggle && maps.lockToggle->toggle()) maps.lockToggle->toggle()->setIsOn(mapItem->locked, false);
  const GameController& gc = game.gameController();
  std::string s;
  float a = 1;
  if (!mapTradeBool) {
    const int32_t level = maps.mapslotlevel.entryOrZero(lastSlotPickedMap);
    // Each slot level adds one percent to the shown values: level 25 gives 1.25, the same weight
    // calculateMaps uses for the sum. In trade mode the factor stays 1 and the slot lines are left
    // out, because no active slot is involved.
    a = static_cast<float>(level) / 100.0f + 1.0f;
    s += "Slot bonus: +" + intText(level) + "%\n";
    // The cost comes from slotPrice at the current level, the same call mapSlotUpgrade charges by,
    // so the shown and the paid price agree.
    s += "Slot Cost: " + gc.convertValue(slotPrice(level)) +
         " Orbs  |  Bag: " + gc.convertValue(game.supplyController().resources->orb) + "\n";
  }
  s += "\nTier: " + gc.convertValue(mapItem->tier) + "\n";
  s += "Rarity: " + std::string(enumName(mapItem->MapRarity)) + "\n";
  s += "Runs: " + gc.convertValue(mapItem->enemyCount) + "\n";
  s += attributeLines(gc, *mapItem, a);
  setText(MapText, std::move(s));
}

void UIController::mapSlotUpgrade() {
  if (mapSlotScaler < 1) return;
  MapController& maps = game.mapController();
  const int32_t slot = lastSlotPickedMap;
  if (!maps.mapslotlevel.inRange(slot)) return;
  Resources& res = *game.supplyController().resources;
  GameController& gc = game.gameController();
  // Buys up to mapSlotScaler levels one at a time, pricing each from the level reached so far.
  // Three levels from 0 cost 1000 + 1000.2 + 1000.44 orbs, not three times the first price. A step
  // that can't be paid changes neither orbs nor level.
  for (int32_t step = 0; step < mapSlotScaler; ++step) {
    const double price = slotPrice(maps.mapslotlevel[slot]);
    maps.mapslotcost.putIfHeld(slot, price);
    if (res.orb >= price) {
      res.orb = res.orb - price;
      maps.mapslotlevel[slot] = wrapAdd(maps.mapslotlevel[slot], 1);
      // Runs after the payment and the level change because the text shows both the remaining orbs
      // and the new level.
      if (const Ref<MapItem> held = heldMap(mapSlotUIPicked.entryOrZero(slot))) updateMapInfo(held);
    } else {
      gc.floatingMessage("Insufficient funds... only have " + gc.convertValue(res.orb), Color::white);
    }
  }
}

void UIController::UpdateMapCount() {
  for (const Ref<Node>& slot : mapSlotUIPicked) {
    if (!slot || slot->childCount() == 0) continue;
    if (const Ref<MapItem> map = mapOf(slot->child(0)))
      if (Text* t = firstText(slot)) t->setText(intText(map->enemyCount));
  }
  // Everything above refreshes the run counts on filled slots; what follows places maps by itself
  // and needs the automation toggle.
  if (!game.inventoryController().autoToggle.entryOrZero(kMapAutomation)) return;
  const Array<bool>& unlocked = game.questController().mapQuestCompleted;
  List<Ref<MapItem>>& bag = game.inventoryController().mapInv;
  for (int32_t i = 0; i < mapSlotUIPicked.lengthOrZero(); ++i) {
    const Ref<Node>& slot = mapSlotUIPicked[i];
    // A slot is filled only if it is empty and the quest with the same index is completed. The
    // list is checked anew for each slot, since every placement takes a cell out of it.
    if (!slot || slot->childCount() != 0 || !unlocked.entryOrZero(i) || !listHoldsMap(mapSlotParentContent)) continue;
    for (const Ref<Node>& child : mapSlotParentContent->children()) {
      const Ref<MapItem> map = child->activeSelf() ? mapOf(child) : nullptr;
      // Tier 1 maps are never placed automatically. Of the rest the first in child order is taken,
      // not the strongest.
      if (!map || map->tier < 2) continue;
      intoHolder(child, slot);
      leaveBag(bag, map);
      // One map per slot. Leaving at once also ends the walk over a child list that the move has
      // just changed.
      break;
    }
  }
}

void UIController::updateAllMapInfo(int32_t slot) {
  // Zero opens the panel; any other value only refreshes its text, as calculateMaps does with 1.
  if (slot == 0) showPanel(mapInfoParentAll);
  if (MapTextAll) {
    const GameController& gc = game.gameController();
    // The sum already carries the slot level weights from calculateMaps, so no factor is applied
    // here.
    const MapItem& sum = *game.mapController().mapAdditive;
    std::string s = "ALL MAPS COMBINED\n\n";
    if (sum.tier > 0) s += "Tier level: " + gc.convertValue(sum.tier) + "\n";
    if (sum.quantity > 0) s += "Quantity: +" + gc.convertValue(sum.quantity) + "%\n";
    if (sum.quality > 0) s += "Quality: +" + gc.convertValue(sum.quality) + "%\n";
    // Starts at 2 because the first two entries of kMapLines are quantity and quality, written
    // above with a plus sign of their own. Reordering that table would double or drop lines here.
    for (size_t i = 2; i < kMapLines.size(); ++i) {
      const double v = kMapLines[i].of(sum);
      if (v > 0) s += kMapLines[i].label + gc.convertValue(v) + "%\n";
    }
    setText(MapTextAll, std::move(s));
  }
  // The 100 is plain text and has to follow kBagSize in the map generator. Maps in trade slots are
  // counted, maps in active slots are not.
  setText(MapInvCount, intText(game.inventoryController().mapInv.countOrZero()) + " / 100");
  game.questController().updatePerQuestQty();
}

void UIController::smeltMapButton(int32_t slot) {
  if (slot == 0) showPanel(mapSmeltPanel);
  else closePanel(mapSmeltPanel);
}

void UIController::craftMapButton() { showPanel(mapCraftPanel); }

void UIController::worldButton(int32_t slot) {
  if (slot == 0) showPanel(worldPanel);
  else closePanel(worldPanel);
}

// ---- The trade panel.

void UIController::tradeButton() { showPanel(mapTradeTransform); }

void UIController::MapCloseButton() {
  closePanel(mapTradeInfo);
  showPanel(mapTradeTransform);
}

void UIController::PopulateMapTrade(int32_t slotID) {
  if (slotID < 0) {
    refuseNumber(game, "map trade slot", slotID, "map trade panel");
    return;
  }
  // Numbers 0 to 2 are the trade inputs; 3 and above stand for the result slot, which is only
  // looked at and leaves the trade mode unchanged.
  if (slotID >= kTradeInputs) {
    if (const Ref<MapItem> result = heldMap(mapSlotTraded)) updateMapInfoTrade(result);
    showPanel(mapTradeInfo);
  } else {
    lastSlotPickedMapTrade = slotID;
    setText(MapText, "");
    // Has to be set before updateMapInfo, which then omits the slot bonus and cost, and it makes
    // the next PickMap or removeMap act on the trade slot.
    mapTradeBool = true;
    if (const Ref<MapItem> held = heldMap(mapSlotTradePicked.entryOrZero(slotID))) updateMapInfo(held);
    showPanel(mapInfoParent);
  }
  closePanel(mapTradeTransform);
}

void UIController::updateMapInfoTrade(const Ref<MapItem>& mapItem) {
  setText(MapTextTrade, "");
  if (!mapItem) return;
  const GameController& gc = game.gameController();
  std::string s = "THIS MAP\n\nTier: " + gc.convertValue(mapItem->tier) + "\n";
  s += "Rarity: " + std::string(enumName(mapItem->MapRarity)) + "\n";
  s += "Runs: " + gc.convertValue(mapItem->enemyCount) + "\n";
  s += attributeLines(gc, *mapItem, 1);
  setText(MapTextTrade, std::move(s));
}

void UIController::tradeEnter() {
  // All inputs are checked before anything changes, so a trade with an empty slot returns with
  // every map and cell in place.
  if (mapSlotTradePicked.lengthOrZero() != kTradeInputs) return;
  Ref<MapItem> inputs[kTradeInputs];
  for (int32_t i = 0; i < kTradeInputs; ++i) {
    const Ref<Node>& slot = mapSlotTradePicked[i];
    if (!slot || slot->childCount() < 1) return;
    inputs[i] = mapOf(slot->child(0));
    // A cell without a map trades nothing and loses nothing.
    if (!inputs[i]) return;
  }
  // Rolled first, while the inputs are still whole: the result's tier and rarity are taken from
  // them. Only then do they leave the bag and lose their cells.
  game.mapController().rollMapTrade(inputs[0], inputs[1], inputs[2]);
  List<Ref<MapItem>>& bag = game.inventoryController().mapInv;
  for (int32_t i = 0; i < kTradeInputs; ++i) {
    if (bag) bag.Remove(inputs[i]);
    mapSlotTradePicked[i]->child(0)->destroy();
  }
  // The roll puts its new cell beside an earlier result. With two children the first goes back to
  // the list, leaving one for heldMap to find.
  if (mapSlotTraded && mapSlotTraded->childCount() >= 2) backToList(mapSlotTraded->child(0), mapSlotParentContent);
  if (mapSlotTraded && mapSlotTraded->childCount() >= 1) setTouch(mapSlotTraded->child(0), false);
  autoAddTrade();
}

void UIController::autoAddTrade() {
  List<Ref<MapItem>>& bag = game.inventoryController().mapInv;
  if (bag)
    std::sort(bag.items().begin(), bag.items().end(), [](const Ref<MapItem>& a, const Ref<MapItem>& b) {
      // Maps without an entry sort last, the others by rising tier. This reorders the bag itself,
      // and the order among equal tiers is not fixed.
      if (!a || !b) return a && !b;
      return a->tier < b->tier;
    });
  // Current inputs go back to the list first so that they compete again by tier. With unlocked
  // tiers 5, 1, 3 and 2 in the list, the three slots end up with 1, 2 and 3.
  for (const Ref<Node>& slot : mapSlotTradePicked)
    if (slot && slot->childCount() == 1) backToList(slot->child(0), mapSlotParentContent);
  if (!bag || !mapSlotParentContent) return;
  for (const Ref<MapItem>& map : bag) {
    if (!map || map->locked) continue;
    Ref<Node> cell;
    for (const Ref<Node>& child : mapSlotParentContent->children()) {
      const Ref<MapItem> shown = child->activeSelf() ? mapOf(child) : nullptr;
      if (shown && shown->mapID == map->mapID) {
        cell = child;
        break;
      }
    }
    // A bag map without a visible list cell is passed over. This keeps a fresh trade result, whose
    // cell sits in the result slot, from becoming an input at once.
    if (!cell) continue;
    Ref<Node> empty;
    for (const Ref<Node>& slot : mapSlotTradePicked)
      if (slot && slot->childCount() == 0) {
        empty = slot;
        break;
      }
    if (!empty) return;
    intoHolder(cell, empty);
  }
}

}  // namespace fw
