// The gear information text, the trade result and combined texts, and the
// gear slot purchase.
#include <cmath>

#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "itemviews/ItemLines.h"
#include "platform/core/IntMath.h"
#include "platform/core/NumberText.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr int32_t kGearSlots = 30;
constexpr int32_t kSocketedSlots = 6;
constexpr int32_t kSocketsPerSlot = 3;

// A load may leave a shorter level array (the stored one may hold 12): a
// missing level reads as 0, and a purchase first lengthens it to thirty.
Array<int32_t>& slotLevels(EquipController& ec) {
  // A stored array of 12 becomes one of 30 with the first 12 levels copied over. The reference
  // returned is to the controller's own array, so a level raised through it is kept.
  if (ec.equipslotlevel.lengthOrZero() < kGearSlots) {
    Array<int32_t> longer = Array<int32_t>::New(kGearSlots);
    for (int32_t i = 0; i < ec.equipslotlevel.lengthOrZero(); ++i) longer[i] = ec.equipslotlevel[i];
    ec.equipslotlevel = longer;
  }
  return ec.equipslotlevel;
}

}  // namespace

// Builds the gear panel's text from the item's stored fields. The slot bonus and the sockets are
// those of lastSlotPickedEquip, whichever item is passed.
void UIController::updateEquipInfo(const Ref<EquipItem>& equipItem) {
  if (!equipItem) return;
  EquipController& ec = game.equipController();
  const GameController& gc = game.gameController();
  const Resources& res = *game.supplyController().resources;
  const EquipItem& it = *equipItem;
  // The panel shows the flag: no item's flag may change by it.
  if (ec.lockToggle && ec.lockToggle->toggle()) ec.lockToggle->toggle()->setIsOn(it.locked, false);
  // The sockets are hidden first and then shown by count, so none stays visible from the slot
  // looked at before.
  for (const Ref<Node>& socket : equipSlotJewelPicked) setActive(socket, false);
  const int32_t p = lastSlotPickedEquip;
  // The worn piece sets how many sockets open, capped at three: in slot 3, a piece with two jewel
  // slots shows sockets 9 and 10.
  if (p >= 0 && p < kSocketedSlots)
    if (const Ref<EquipItem> own = wornItem(equipSlotUIPicked.entryOrZero(p)))
      for (int32_t k = 0; k < own->equipJewelSlot && k < kSocketsPerSlot; ++k)
        setActive(equipSlotJewelPicked.entryOrZero(kSocketsPerSlot * p + k), true);

  const double A = levelPart(it.tier, it.level);
  const int32_t L = ec.equipslotlevel.entryOrZero(p);
  // Each slot level adds one percent, so level 50 gives 1.5. The sum is done in float and widened
  // afterwards; doing it in double would change the low digits.
  const double S = static_cast<float>(L) / 100.0f + 1.0f;
  // Scales the rating and the attribute lines. With A at 2 and slot level 50, F is 3 and a stored
  // strength of 10 shows as 30.
  const double F = A * S;
  auto cv = [&gc](double v) { return gc.convertValue(v); };
  std::string s;
  s += "Slot bonus: +" + intText(L) + "%\n";
  s += "Slot Cost: " + cv(slotPrice(L)) + " Orbs  |  Bag: " + cv(res.orb) + "\n";
  // Levels are stored from 0 and shown from 1. Widening before the addition keeps the largest
  // integer level from overflowing.
  s += "Level: " + cv(static_cast<double>(it.level) + 1) + "\n";
  // Uses A without S, so a higher slot level does not make the piece's own level dearer.
  s += "Level Up Cost: " + cv(A * it.tier) + " Parts  |  Bag: " + cv(res.parts) + "\n";
  s += "Tier: " + cv(it.tier) + "\n";
  s += "Tier Upgrade Cost: 1 Ticket  |  Bag: " + cv(res.tierTicket) + "\n";
  s += "\nRating: " + cv(F * it.rating) + "\n";
  s += "Rarity: " + rarityName(it.EquipRarity) + "\n";
  s += "Slot: " + slotName(it.EquipmentSlot) + "\n";
  appendAttributeLines(s, it, ItemText::Info, F, gc.shorthand);
  setText(EquipText, std::move(s));
}

// Shows the trade result with its stored values: neither the piece's level nor a slot bonus is
// applied, so the same piece can read higher in the gear panel.
void UIController::updateEquipTradeInfo(const Ref<EquipItem>& equipItem) {
  if (!equipItem) return;
  const GameController& gc = game.gameController();
  const EquipItem& it = *equipItem;
  std::string s = "THIS EQUIPMENT\n\n";
  s += "Tier: " + gc.convertValue(it.tier) + "\n";
  s += "Rating: " + gc.convertValue(it.rating) + "\n";
  s += "Rarity: " + rarityName(it.EquipRarity) + "\n";
  s += "Slot: " + slotName(it.EquipmentSlot) + "\n";
  appendAttributeLines(s, it, ItemText::Trade, 1, gc.shorthand);
  setText(equipTextTrade, std::move(s));
}

void UIController::updateEquipAllInfo(int32_t slot) {
  if (slot == 0) showPanel(equipInfoParentAll);
  const GameController& gc = game.gameController();
  const Ref<EquipItem> sum = game.equipController().equipAdditive;
  std::string s = "All EQUIPMENT COMBINED\n\n";
  // Without a combined item the panel shows its heading alone, which also replaces an older text.
  if (sum) {
    s += "Tier: " + gc.convertValue(sum->tier) + "\n";
    s += "Rating: " + gc.convertValue(sum->rating) + "\n";
    appendAttributeLines(s, *sum, ItemText::All, 1, gc.shorthand);
  }
  setText(EquipTextAll, std::move(s));
}

// Buys up to gearSlotScaler levels for the picked slot, one at a time, because each level bought
// changes the level from which the next price is worked out.
void UIController::equipSlotUpgrade() {
  if (gearSlotScaler < 1) return;
  EquipController& ec = game.equipController();
  Resources& res = *game.supplyController().resources;
  for (int32_t step = 0; step < gearSlotScaler; ++step) {
    const int32_t p = lastSlotPickedEquip;
    if (p < 0 || p >= kGearSlots) return;
    Array<int32_t>& levels = slotLevels(ec);
    const double price = slotPrice(levels[p]);
    // The price recorded is the one for the level before this purchase, and it is stored whether
    // or not the orbs suffice.
    if (ec.equipslotcost.inRange(p)) ec.equipslotcost[p] = price;
    if (res.orb >= price) {
      res.orb -= price;
      levels[p] = wrapAdd(levels[p], 1);
      // Redraws after the level and the orbs have changed, so bonus, cost and bag agree. An empty
      // slot has no piece to describe.
      if (const Ref<EquipItem> worn = wornItem(equipSlotUIPicked.entryOrZero(p))) updateEquipInfo(worn);
    } else {
      game.gameController().floatingMessage(
          "Insufficient funds... only have " + game.gameController().convertValue(res.orb), Color::white);
    }
  }
}

}  // namespace fw
