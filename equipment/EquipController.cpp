#include "equipment/EquipController.h"

#include <cmath>
#include <vector>

#include "equipment/EquipSlot.h"
#include "maps/InventoryController.h"
#include "platform/screen/Screen.h"
#include "shell/Game.h"
#include "shell/Reveal.h"
#include "shell/UIController.h"

namespace fw {

namespace {

// The research flag of the Gear research, and the hint shown until it is
// bought.
constexpr int32_t kGearResearchFlag = 24;
constexpr int32_t kGearResearchHint = 133;

// A worn or bagged gear piece shows the picture of its type; a type outside
// the gear types shows the first.
int32_t gearSprite(const EquipItem& piece) {
  const int32_t s = static_cast<int32_t>(piece.EquipmentSlot);
  return s >= 1 && s <= 5 ? s : 0;
}

std::vector<Ref<Node>> childrenOf(const Ref<Node>& container) {
  return container ? container->children() : std::vector<Ref<Node>>{};
}

void removeBelowTierOne(List<Ref<EquipItem>> bag) {
  if (!bag) return;
  for (int32_t i = bag.Count() - 1; i >= 0; --i)
    if (!bag[i] || bag[i]->tier < 1) bag.RemoveAt(i);
}

}  // namespace

bool brokenRating(double rating) { return !(rating > 0) || std::isinf(rating); }

EquipController::EquipController(Game& g) : game(g) {}

void EquipController::Start() {
  crafttier = 1;
  craftrarity = 0;
  craftelement = 0;
  craftslot = 0;
}

Ref<Node> EquipController::gearPoolGet() {
  if (!equipParentContent || slotTemplate.empty() || !game.screen().hasTemplate(slotTemplate)) return nullptr;
  Ref<Node> cell = game.screen().instantiate(slotTemplate, *equipParentContent);
  cell->setScale(1, 1);
  cell->setActive(true);
  return cell;
}

void EquipController::gearPoolAdd(const Ref<Node>& inst) {
  if (inst) inst->destroy();
}

Ref<Node> EquipController::newCell(const Ref<EquipItem>& item, int32_t sprite, Node* parent) {
  if (!parent) return nullptr;
  Ref<Node> cell = gearPoolGet();
  if (!cell) return nullptr;
  cell->setScale(1, 1);
  if (cell->childCount() > 1 && cell->child(1)->image() && slotSprite.inRange(sprite))
    cell->child(1)->image()->sprite = slotSprite[sprite];
  if (parent != equipParentContent.get()) cell->setParent(parent, false);
  if (EquipSlot* s = slotOf(*cell)) s->equipItemSlot = item;
  return cell;
}

void EquipController::populateEquipsOnBoot() {
  UIController& ui = game.uiController();
  InventoryController& inv = game.inventoryController();

  // A second login in one run (a cloud load, a character reset) finds the
  // cells of the first: without this every item would show twice.
  std::vector<Ref<Node>> containers = {equipParentContent, equipParentContentJewel, ui.equipSlotParentContent,
                                       ui.jewelContent,    ui.equipSlotTraded,      ui.equipSlotCrafted};
  for (const Array<Ref<Node>>* holders : {&ui.equipSlotUIPicked, &ui.equipSlotJewelPicked, &ui.equipSlotTradePicked})
    for (const Ref<Node>& h : *holders) containers.push_back(h);
  for (const Ref<Node>& c : containers)
    for (const Ref<Node>& child : childrenOf(c))
      if (slotOf(*child)) gearPoolAdd(child);

  if (revealPending(ui.newAccountMapBool, kGearResearchFlag))
    reveal(ui.hideSupply, ui.hideSupplyBool, kGearResearchHint);

  // Worn items keep their array entry even without a cell; an entry past
  // the holders has nowhere to show.
  auto wear = [&](const Array<Ref<EquipItem>>& worn, const Array<Ref<Node>>& holders, bool jewel) {
    for (int32_t i = 0; i < worn.lengthOrZero(); ++i) {
      const Ref<EquipItem>& item = worn[i];
      if (!item || item->tier <= 0 || !holders.inRange(i) || !holders[i]) continue;
      Ref<Node> cell = newCell(item, jewel ? kJewelSprite : gearSprite(*item), holders[i].get());
      if (!cell) continue;
      if (CanvasGroup* g = cell->canvasGroup()) g->blocksRaycasts = false;
      slotOf(*cell)->drawSlot();
    }
  };
  wear(equipActive, ui.equipSlotUIPicked, false);
  wear(equipActiveJewel, ui.equipSlotJewelPicked, true);

  removeBelowTierOne(inv.equipInv);
  removeBelowTierOne(inv.jewelInv);

  auto bag = [&](const List<Ref<EquipItem>>& items, const Ref<Node>& list, bool jewel) {
    if (!items) return;
    for (const Ref<EquipItem>& item : items) {
      Ref<Node> cell = newCell(item, jewel ? kJewelSprite : gearSprite(*item), list.get());
      if (cell) slotOf(*cell)->drawSlot();
    }
  };
  bag(inv.equipInv, equipParentContent, false);
  bag(inv.jewelInv, equipParentContentJewel, true);

  // The item stays in its bag: only its cell goes.
  for (const Ref<Node>& list : {equipParentContent, equipParentContentJewel})
    for (const Ref<Node>& child : childrenOf(list)) {
      const EquipSlot* s = slotOf(*child);
      if (s && s->equipItemSlot && brokenRating(s->equipItemSlot->rating)) gearPoolAdd(child);
    }
}

}  // namespace fw
