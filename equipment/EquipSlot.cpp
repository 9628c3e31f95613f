/*
 * Copies one item's tier, rating, rarity letter and colours into the nodes of its list cell, and
 * routes a tap to the UI controller's pick for the item's kind. The cell reads the shared item
 * record at draw time, so a later change to that record needs another drawSlot. The rarity look
 * comes from one helper, which keeps the letter and the colour in step.
 */
#include "equipment/EquipSlot.h"

#include "itemviews/RarityLook.h"
#include "platform/core/NumberText.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

namespace {

// Gear draws the Boss rarity in cyan.
RarityLook lookOf(EquipRarity r) { return rarityLook(static_cast<int32_t>(r), Color::cyan); }

void tint(const Ref<Node>& n, Color c) {
  if (n && n->image()) n->image()->color = c;
}

}  // namespace

const char* rarityLetter(EquipRarity rarity) { return lookOf(rarity).letter; }
Color rarityColour(EquipRarity rarity) { return lookOf(rarity).colour; }

EquipSlot* slotOf(const Node& cell) {
  if (EquipSlot* s = cell.getBehaviour<EquipSlot>()) return s;
  return cell.getBehaviourInChildren<EquipSlot>(true);
}

void EquipSlot::drawSlot() {
  if (!equipItemSlot) return;
  const EquipItem& it = *equipItemSlot;
  if (tier) setText(tier, "T" + intText(it.tier));
  if (rating) setText(rating, game_.gameController().convertValue(it.rating));
  ratingFloat = it.rating;
  slotPos = it.equipSlotID;
  // Without a border node the rank letter and both tints are skipped together.
  if (border) {
    setText(rank, rarityLetter(it.EquipRarity));
    tint(border, rarityColour(it.EquipRarity));
    tint(item, rarityColour(it.EquipRarity));
  }
  // Marks past the item's sockets keep what the template gave them.
  for (int32_t s = 0; s < it.equipJewelSlot && s < jewelslots.lengthOrZero(); ++s)
    if (jewelslots[s]) jewelslots[s]->setActive(true);
}

void EquipSlot::UIcall() {
  const int32_t index = parent ? parent->siblingIndex() : node().siblingIndex();
  UIController& ui = game_.uiController();
  // A cell without an item counts as Head, so its tap reaches PickEquip with a null item.
  const EquipmentSlot kind = equipItemSlot ? equipItemSlot->EquipmentSlot : EquipmentSlot::Head;
  switch (kind) {
    case EquipmentSlot::Jewel: ui.PickJewel(index, equipItemSlot); break;
    case EquipmentSlot::Ring: ui.pickRing(index, equipItemSlot); break;
    default: ui.PickEquip(index, equipItemSlot); break;
  }
}

}  // namespace fw
