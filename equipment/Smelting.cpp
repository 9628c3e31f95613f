// Smelting gear and jewels into parts, the auto-smelt filter that the gear
// drop applies to each new piece, and the smelt panel that shows it.
#include <cmath>
#include <limits>

#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "platform/core/IntMath.h"
#include "platform/core/NumberText.h"
#include "progression/DailyController.h"
#include "progression/QuestController.h"
#include "records/Perk.h"
#include "records/Resources.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/Refusal.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr int32_t kSmeltPartsPerk = 14;
constexpr int32_t kSmeltTask = 1;
constexpr int32_t kRaritySwitches = 5;

// Parts per tier: the rarity weight 2 x rarity + 1 that crafting also uses.
int32_t smeltFactor(EquipRarity r) {
  const int32_t v = static_cast<int32_t>(r);
  return v >= 0 && v <= 5 ? 2 * v + 1 : 1;
}

bool switchOn(const Array<bool>& switches, int32_t i) { return switches.inRange(i) && switches[i]; }

Slider* sliderOf(const Ref<Node>& n) { return n ? n->slider() : nullptr; }

// The tier slider ends at a tenth of the record level.
float tierSliderMax(int32_t maxEnemyLevel) { return static_cast<float>(maxEnemyLevel / 10); }

}  // namespace

void EquipController::smeltEquip(const Ref<EquipItem>& equipItem) {
  if (!equipItem) return;
  const float f = static_cast<float>(smeltFactor(equipItem->EquipRarity));
  const float tenTiers = static_cast<float>(equipItem->tier) * 10.0f;
  const float bonus = perkFactor(game.questController().perk, kSmeltPartsPerk);
  const float gain = f * tenTiers * bonus;
  const Ref<Resources>& res = game.supplyController().resources;
  if (res) res->parts = res->parts + static_cast<double>(gain);
  ++piecesSmelted;
  partsGained += static_cast<double>(gain);
  game.dailyController().dailyTrack(kSmeltTask);
  game.uiController().LogText("A piece of gear smelted!", Color::white);
}

bool EquipController::smeltFilterCatches(const EquipItem& piece) const {
  if (piece.rating <= static_cast<double>(smeltrating)) return true;
  if (piece.tier <= smelttier) return true;
  const int32_t r = static_cast<int32_t>(piece.EquipRarity);
  // Legendary pieces have no switch.
  return r >= 0 && r < kRaritySwitches && switchOn(smeltrarity, r);
}

void EquipController::slidersmeltTier() {
  Slider* s = sliderOf(tiersmeltslider);
  if (!s) return;
  s->setMaxValue(tierSliderMax(game.gameController().MaxEnemyLevel), false);
  smelttier = toIntSat(s->value());
  setText(smeltTierText, "TIER: " + intText(smelttier));
}

void EquipController::slidersmeltRating() {
  Slider* s = sliderOf(ratingsmeltslider);
  if (!s) return;
  smeltrating = toIntSat(s->value());
  setText(smeltRatingText, "RATING: " + game.gameController().convertValue(static_cast<double>(smeltrating)));
}

void EquipController::slidersmeltRarity(int32_t slot) {
  if (slot < 0 || slot >= kRaritySwitches) {
    refuseNumber(game, "rarity switch", slot, "auto-smelt");
    return;
  }
  const Ref<Node> toggle = smeltToggle.inRange(slot) ? smeltToggle[slot] : nullptr;
  if (!toggle || !toggle->toggle() || !smeltrarity.inRange(slot)) return;
  smeltrarity[slot] = toggle->toggle()->isOn();
}

void EquipController::setRatingSliderMax() {
  Slider* s = sliderOf(ratingsmeltslider);
  if (!s) return;
  const float exponent = static_cast<float>(game.gameController().MaxEnemyLevel) / 10.0f * 6.0f;
  const float top = static_cast<float>(std::pow(static_cast<double>(1.06f), static_cast<double>(exponent)));
  // From a record of about 2538 the power leaves the float range; the
  // slider still needs a finite end, and no threshold goes past the int's.
  constexpr float kIntTop = static_cast<float>(std::numeric_limits<int32_t>::max());
  s->setMaxValue(top <= kIntTop ? top : kIntTop, false);
}

void EquipController::setSmelt() {
  // Without notify, so that no handler stores a value the slider clamped
  // back into the loaded filter.
  if (Slider* s = sliderOf(ratingsmeltslider)) s->setValue(static_cast<float>(smeltrating), false);
  setText(smeltRatingText, "RATING: " + intText(smeltrating));
  if (Slider* s = sliderOf(tiersmeltslider)) {
    s->setMaxValue(tierSliderMax(game.gameController().MaxEnemyLevel), false);
    s->setValue(static_cast<float>(smelttier), false);
  }
  setText(smeltTierText, "TIER: " + intText(smelttier));
  for (int32_t i = 0; i < smeltToggle.lengthOrZero(); ++i)
    if (smeltToggle[i] && smeltToggle[i]->toggle()) smeltToggle[i]->toggle()->setIsOn(switchOn(smeltrarity, i), false);
}

}  // namespace fw
