// The level and tier upgrades and the lock of the piece worn in the picked
// gear slot.
#include <array>
#include <cmath>

#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "equipment/EquipSlot.h"
#include "equipment/ItemFields.h"
#include "platform/core/IntMath.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/UIController.h"

namespace fw {

namespace {

// What a tier upgrade scales; level, world, sockets and the utility
// values stay.
constexpr std::array<double EquipItem::*, 5> kTierRatings = {
    &EquipItem::rating, &EquipItem::dmgrating, &EquipItem::defrating, &EquipItem::utirating, &EquipItem::hitpoints};
// clang-format off
constexpr std::array<float EquipItem::*, 9> kTierFloats = {
    &EquipItem::castTimeMultiplier, &EquipItem::manaMultiplier, &EquipItem::critChance,
    &EquipItem::experience,         &EquipItem::moreMagic,      &EquipItem::moreRare,
    &EquipItem::moreUnique,         &EquipItem::moreBoss,       &EquipItem::bas};

float powerOf106(int32_t n) { return static_cast<float>(std::pow(static_cast<double>(1.06f), n)); }

}  // namespace

// The base grows by a thousandth per tier and the exponent is one above the level, so a level 0
// piece still has a price: tier 10 gives 1.11 at level 0 and about 1.232 at level 1. levelUpgrade
// multiplies this by the tier, which makes about 11.1 and 12.3 parts.
double levelPart(int32_t tier, int32_t level) {
  const double t = static_cast<float>(tier) / 1000.0f;
  return std::pow(t + 1.1, level + 1);
}

// Level 0 costs 1 + 999 = 1000, and level 10 only about 1005; the power outgrows the constant near
// level 38.
double slotPrice(int32_t slotLevel) {
  return std::pow(static_cast<double>(1.2f), static_cast<double>(static_cast<float>(slotLevel))) + 999.0;
}

float tierStep(int32_t tier) {
  const float q = powerOf106(wrapAdd(tier, 1)) / powerOf106(tier);
  // From tier 1522 the next power no longer fits a float, so the quotient is infinite, or NaN once
  // both powers are; the plain step stands in.
  if (!std::isfinite(q)) return 1.06f;
  return q < 1.05f ? 1.05f : q;
}

namespace {

// A non-null item implies a non-null cell, so callers test only the item before redraw
// dereferences the cell.
struct Picked {
  Ref<EquipItem> item;
  Ref<Node> cell;
};
// clang-format on

Picked pickedPiece(Game& game) {
  UIController& ui = game.uiController();
  const Ref<Node> cell = wornCell(ui.equipSlotUIPicked.entryOrZero(ui.lastSlotPickedEquip));
  EquipSlot* s = cell ? slotOf(*cell) : nullptr;
  return {s ? s->equipItemSlot : nullptr, cell};
}

void redraw(Game& game, const Picked& p) {
  if (EquipSlot* s = slotOf(*p.cell)) s->drawSlot();
  game.uiController().updateEquipInfo(p.item);
}

}  // namespace

void EquipController::levelUpgrade() {
  const Picked p = pickedPiece(game);
  if (!p.item) return;
  EquipItem& it = *p.item;
  GameController& gc = game.gameController();
  // Widened to 64 bits so that doubling a huge tier cannot overflow. A tier 5 piece stops at level
  // 10.
  if (static_cast<int64_t>(it.level) >= 2 * static_cast<int64_t>(it.tier)) {
    gc.floatingMessage("Max Level! (Tier x 2)", Color::white);
    return;
  }
  Resources& res = *game.supplyController().resources;
  const double cost = levelPart(it.tier, it.level) * it.tier;
  // Written as a negation so that a NaN on either side refuses the upgrade instead of spending
  // parts.
  if (!(res.parts >= cost)) {
    gc.floatingMessage("Not enough Parts...", Color::white);
    return;
  }
  res.parts -= cost;
  it.level = wrapAdd(it.level, 1);
  redraw(game, p);
}

void EquipController::tierUpgrade() {
  const Picked p = pickedPiece(game);
  if (!p.item) return;
  Resources& res = *game.supplyController().resources;
  if (!(res.tierTicket >= 1)) return;
  res.tierTicket -= 1;
  EquipItem& it = *p.item;
  // Taken before the tier rises, since the step is the ratio from the old tier to the next.
  const float f = tierStep(it.tier);
  it.tier = wrapAdd(it.tier, 1);
  for (double EquipItem::*d : kTierRatings) it.*d = it.*d * static_cast<double>(f);
  for (double EquipItem::*d : kScaledDoubles) it.*d = it.*d * static_cast<double>(f);
  for (float EquipItem::*x : kTierFloats) it.*x = it.*x * f;
  redraw(game, p);
}

// Copies the toggle's state onto the worn piece; an empty slot changes nothing.
void EquipController::lockEquip() {
  const Picked p = pickedPiece(game);
  if (!p.item || !lockToggle || !lockToggle->toggle()) return;
  p.item->locked = lockToggle->toggle()->isOn();
}

}  // namespace fw
