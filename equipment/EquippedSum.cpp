// The equipped sum: every worn gear piece, jewel and ring added into one
// record with its slot, growth and perk factors.
#include <array>
#include <cmath>

#include "equipment/EquipController.h"
#include "equipment/EquipSlot.h"
#include "equipment/ItemFields.h"
#include "platform/core/IntMath.h"
#include "progression/QuestController.h"
#include "records/Perk.h"
#include "shell/Game.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr int32_t kGearSlots = 30;
// Three sockets for each of seven gear slots: k / 3 below maps socket k to slot 0 to 6.
constexpr int32_t kSockets = 21;
constexpr int32_t kRingSlots = 4;
constexpr int32_t kGearMultiplierPerk = 15;

// Jewels and rings only.
constexpr std::array<float EquipItem::*, 5> kJewelFloats = {
    &EquipItem::critChance, &EquipItem::moreMagic, &EquipItem::moreRare, &EquipItem::moreUnique, &EquipItem::moreBoss};
// Rings only, with the perk factor.
constexpr std::array<float EquipItem::*, 5> kRingFloats = {
    &EquipItem::battleup, &EquipItem::quality, &EquipItem::quantity, &EquipItem::hpsupply, &EquipItem::mpsupply};
// Rings only, as they stand.
constexpr std::array<float EquipItem::*, 8> kRingPlain = {
    &EquipItem::dodge,   &EquipItem::hpregen,      &EquipItem::mpregen,     &EquipItem::block,
    &EquipItem::counter, &EquipItem::frenzycharge, &EquipItem::powercharge, &EquipItem::armorcharge};

// A stored level array may be shorter than the thirty slots: a missing
// level is 0.
float slotFactor(const Array<int32_t>& levels, int32_t slot) {
  // Level 25 gives 1.25; level 0 gives 1, which leaves the values as they are.
  return 1.0f + static_cast<float>(levels.entryOrZero(slot)) / 100.0f;
}

void addGear(EquipItem& sum, const EquipItem& v, double S, double P) {
  // The exponent is level + 1, so a level 0 piece already gets one growth step. Tier 100 in world
  // 0 has a base near 1.2: level 0 scales by 1.2, level 1 by 1.44. HP needs a power of its own
  // because its base differs.
  const double G = std::pow(static_cast<double>(growthBase(v, false)), v.level + 1);
  const double Ghp = std::pow(static_cast<double>(growthBase(v, true)), v.level + 1);
  sum.hitpoints += v.hitpoints * S * Ghp * P;
  for (double EquipItem::*f : kScaledDoubles) sum.*f += v.*f * S * G * P;
}

void addJewel(EquipItem& sum, const EquipItem& v, float s, float p) {
  // No growth power here: a jewel scales by its slot's level and the perk alone. The factors are
  // widened for the double fields, while the float fields are multiplied in float.
  const double S = s, P = p;
  sum.hitpoints += v.hitpoints * S * P;
  for (double EquipItem::*f : kScaledDoubles) sum.*f += v.*f * S * P;
  for (float EquipItem::*f : kJewelFloats) sum.*f += v.*f * s * p;
}

// Rings belong to no gear slot, so no level factor applies; the kRingPlain fields skip the perk as
// well.
void addRing(EquipItem& sum, const EquipItem& v, float p) {
  const double P = p;
  sum.hitpoints += v.hitpoints * P;
  for (double EquipItem::*f : kScaledDoubles) sum.*f += v.*f * P;
  for (float EquipItem::*f : kJewelFloats) sum.*f += p * v.*f;
  for (float EquipItem::*f : kRingFloats) sum.*f += p * v.*f;
  for (float EquipItem::*f : kRingPlain) sum.*f += v.*f;
}

}  // namespace

Ref<Node> wornCell(const Ref<Node>& holder) {
  // Two children count as nothing worn, so a move must take the old cell out before the worn items
  // are read.
  if (!holder || holder->childCount() != 1) return nullptr;
  return holder->child(0);
}

Ref<EquipItem> wornItem(const Ref<Node>& holder) {
  const Ref<Node> cell = wornCell(holder);
  const EquipSlot* s = cell ? slotOf(*cell) : nullptr;
  return s ? s->equipItemSlot : nullptr;
}

float growthBase(const EquipItem& piece, bool hitpoints) {
  const float world = static_cast<float>(piece.world) / 100.0f;
  // Tier 50 in world 2 gives 0.05 + 1.1 + 0.02 = 1.17, and 1.19 for HP.
  float b = static_cast<float>(piece.tier) / 1000.0f + 1.1f + world;
  if (hitpoints) b = b + world;
  return b;
}

void EquipController::takeWornArrays() {
  const UIController& ui = game.uiController();
  Array<Ref<EquipItem>> gear = Array<Ref<EquipItem>>::New(kGearSlots);
  Array<Ref<EquipItem>> jewels = Array<Ref<EquipItem>>::New(kSockets);
  for (int32_t s = 0; s < kGearSlots; ++s) gear[s] = wornItem(ui.equipSlotUIPicked.entryOrZero(s));
  for (int32_t k = 0; k < kSockets; ++k) jewels[k] = wornItem(ui.equipSlotJewelPicked.entryOrZero(k));
  // The fields are replaced after both arrays are filled. Broken items stay in them, since
  // dropping those belongs to calculateEquipment.
  equipActive = gear;
  equipActiveJewel = jewels;
}

void EquipController::calculateEquipment() {
  const UIController& ui = game.uiController();
  const float p = perkFactor(game.questController().perk, kGearMultiplierPerk);
  const double P = p;

  equipActive = Array<Ref<EquipItem>>::New(kGearSlots);
  equipActiveJewel = Array<Ref<EquipItem>>::New(kSockets);
  equipActiveRing = Array<Ref<EquipItem>>::New(kRingSlots);
  Ref<EquipItem> sum = New<EquipItem>();
  // equipAdditive and sum name the same record, so the additions below land in the field directly.
  equipAdditive = sum;

  // A broken piece is dropped with its cell: it is in no list any more.
  auto pick = [this](const Ref<Node>& holder, Array<Ref<EquipItem>>& into, int32_t i) {
    const Ref<Node> cell = wornCell(holder);
    const EquipSlot* s = cell ? slotOf(*cell) : nullptr;
    if (!s || !s->equipItemSlot) return;
    if (brokenRating(s->equipItemSlot->rating)) {
      // Entry i stays empty after this, so the loops that add up pass over it.
      gearPoolAdd(cell);
      return;
    }
    into[i] = s->equipItemSlot;
  };
  for (int32_t s = 0; s < kGearSlots; ++s) pick(ui.equipSlotUIPicked.entryOrZero(s), equipActive, s);
  for (int32_t k = 0; k < kSockets; ++k) pick(ui.equipSlotJewelPicked.entryOrZero(k), equipActiveJewel, k);
  // Rings skip the rating test: a ring with rating 0 stays worn and is summed.
  for (int32_t r = 0; r < kRingSlots; ++r) equipActiveRing[r] = wornItem(ui.equipSlotRingPicked.entryOrZero(r));

  auto count = [&sum](const EquipItem& v) {
    // Tiers are added with wraparound, as a signed overflow would be undefined in C++.
    sum->tier = wrapAdd(sum->tier, v.tier);
    sum->rating += v.rating;
  };
  for (int32_t s = 0; s < kGearSlots; ++s)
    if (const Ref<EquipItem>& v = equipActive[s]) {
      count(*v);
      addGear(*sum, *v, slotFactor(equipslotlevel, s), P);
    }
  for (int32_t k = 0; k < kSockets; ++k)
    if (const Ref<EquipItem>& v = equipActiveJewel[k]) {
      count(*v);
      addJewel(*sum, *v, slotFactor(equipslotlevel, k / 3), p);
    }
  for (int32_t r = 0; r < kRingSlots; ++r)
    if (const Ref<EquipItem>& v = equipActiveRing[r]) {
      count(*v);
      addRing(*sum, *v, p);
    }
  // The adders above leave these four alone; setting them here makes them 0 whatever a new record
  // starts with.
  sum->castTimeMultiplier = 0;
  sum->manaMultiplier = 0;
  sum->experience = 0;
  sum->bas = 0;
}

}  // namespace fw
