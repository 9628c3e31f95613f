// The sorts of the gear and jewel bags by one rating group, and the order
// of their lists' cells.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "equipment/EquipController.h"
#include "equipment/EquipSlot.h"
#include "maps/InventoryController.h"
#include "platform/screen/Screen.h"
#include "shell/Game.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr int32_t kGearHolders = 30;
constexpr int32_t kTypes = 6;

using RatingGroup = double EquipItem::*;

// The rating group a sort id names; null for any other id.
RatingGroup groupOf(int32_t sortid) {
  switch (sortid) {
    case 0: return &EquipItem::dmgrating;
    case 1: return &EquipItem::defrating;
    case 2: return &EquipItem::utirating;
    default: return nullptr;
  }
}

double keyOf(const Ref<EquipItem>& item, RatingGroup key) {
  return item ? item.get()->*key : std::numeric_limits<double>::quiet_NaN();
}

// Three-way: a NaN lies below every number and level with another NaN.
int32_t compareKeys(double a, double b) {
  const bool na = std::isnan(a), nb = std::isnan(b);
  if (na || nb) return na == nb ? 0 : na ? -1 : 1;
  return a < b ? -1 : a > b ? 1 : 0;
}

void sortBag(List<Ref<EquipItem>>& bag, RatingGroup key, bool descending) {
  if (!bag) return;
  std::stable_sort(bag.items().begin(), bag.items().end(), [key, descending](const auto& a, const auto& b) {
    return descending ? compareKeys(keyOf(b, key), keyOf(a, key)) < 0 : compareKeys(keyOf(a, key), keyOf(b, key)) < 0;
  });
}

// For each bag item in order, every cell of the same key goes to the front:
// the larger keys, later in the ascending bag, end up first. A cell whose
// key matches no item (a NaN matches nothing) stays behind, in its order.
void moveToFront(const List<Ref<EquipItem>>& bag, Node* list, RatingGroup key) {
  if (!bag || !list) return;
  for (const Ref<EquipItem>& item : bag) {
    const double k = keyOf(item, key);
    const std::vector<Ref<Node>> cells = list->children();
    for (const Ref<Node>& cell : cells) {
      const EquipSlot* s = slotOf(*cell);
      if (s && s->equipItemSlot && s->equipItemSlot.get()->*key == k) cell->setAsFirstSibling();
    }
  }
}

// The bag sorted up by the group of `sortid` and its cells moved highest
// first; false, with nothing changed, for an id that names no group.
bool sortUpWithCells(List<Ref<EquipItem>>& bag, Node* list, int32_t sortid) {
  const RatingGroup key = groupOf(sortid);
  if (!key) return false;
  sortBag(bag, key, false);
  moveToFront(bag, list, key);
  return true;
}

}  // namespace

void EquipController::sortGears(int32_t sortid) {
  const int32_t picked = game.uiController().lastSlotPickedEquip;
  const int32_t type = picked >= 0 && picked < kGearHolders ? picked % kTypes : 0;
  if (!sortUpWithCells(game.inventoryController().equipInv, equipParentContent.get(), sortid)) return;
  if (!equipParentContent) return;
  for (const Ref<Node>& cell : equipParentContent->children()) {
    const EquipSlot* s = slotOf(*cell);
    cell->setActive(s && s->slotPos == type);
  }
}

void EquipController::sortJewel(int32_t sortid) {
  if (!sortUpWithCells(game.inventoryController().jewelInv, equipParentContentJewel.get(), sortid)) return;
  if (!equipParentContentJewel) return;
  for (const Ref<Node>& cell : equipParentContentJewel->children()) cell->setActive(true);
}

void EquipController::sortJewels(int32_t sortid) {
  const RatingGroup key = groupOf(sortid);
  if (!key) return;
  List<Ref<EquipItem>>& bag = game.inventoryController().jewelInv;
  sortBag(bag, key, true);
  Node* list = equipParentContentJewel.get();
  if (list) {
    const std::vector<Ref<Node>> cells = list->children();
    for (const Ref<Node>& cell : cells)
      if (slotOf(*cell)) gearPoolAdd(cell);
  }
  if (!bag) return;
  const bool canMake = list && !jewelCellTemplate.empty() && game.screen().hasTemplate(jewelCellTemplate);
  for (int32_t i = 0; i < bag.Count();) {
    const Ref<EquipItem> jewel = bag[i];
    if (!jewel || jewel->tier < 1) {
      bag.RemoveAt(i);
      continue;
    }
    // The cell draws itself when it starts.
    if (canMake)
      if (EquipSlot* s = slotOf(*game.screen().instantiate(jewelCellTemplate, *list))) s->equipItemSlot = jewel;
    ++i;
  }
}

}  // namespace fw
