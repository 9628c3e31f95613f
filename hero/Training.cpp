// Hero training: the purchases of the 32 training rows by row, by buy-all
// and by the automation flags after every battle, the raise routine, and the
// toggles of the flags.
#include <cmath>

#include "battle/BattleController.h"
#include "economy/SupplyController.h"
#include "hero/TrainingSlots.h"
#include "maps/InventoryController.h"
#include "maps/LootTables.h"
#include "platform/core/IntMath.h"
#include "shell/Game.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

// One repetition of a purchase of `slot`: true when it was paid. A price or
// stock that is not a number fails the comparison and never buys, so no
// purchase can leave a stock negative.
bool buyOnce(Game& game, InventoryController& inv, int32_t slot) {
  if (!validTrainingSlot(slot)) return false;
  StatsController& stats = game.statsController();
  if (!stats.statCost.inRange(slot) || !stats.statCount.inRange(slot)) return false;
  const TrainingSlot& row = kTrainingSlots[slot];
  double& stock = game.supplyController().resources.get()->*row.stock;
  double& cost = stats.statCost[slot];
  if (!(stock >= cost)) return false;
  stock -= cost;
  int32_t& level = stats.statCount[slot];
  level = wrapAdd(level, 1);
  cost = std::pow(static_cast<double>(stats.statBase), static_cast<double>(static_cast<float>(level))) +
         static_cast<double>(level);
  game.scheduler().start(&inv, stats.heroTrain(slot, 1), 0, "heroTrain");
  return true;
}

// The repetitions of one purchase; true when any was paid.
bool buyRepeated(Game& game, InventoryController& inv, int32_t slot) {
  bool bought = false;
  const int32_t times = game.uiController().trainSlotScaler;
  for (int32_t i = 0; i < times; ++i) bought = buyOnce(game, inv, slot) || bought;
  return bought;
}

// The texts every paid repetition refreshes. Nothing can read them between
// the repetitions of one call, so a call refreshes them once, after its
// last purchase.
void refreshTexts(Game& game) {
  UIController& ui = game.uiController();
  ui.UpdateInventory();
  ui.updateHeroTrainText();
}

}  // namespace

void InventoryController::SpendCoins(int32_t slot) {
  if (buyRepeated(game, *this, slot)) refreshTexts(game);
}

void InventoryController::buyAll(int32_t slot) {
  const int32_t first = slot == 0 ? 0 : 1;
  bool bought = false;
  for (int32_t s = first; s < 28; s += 2) bought = buyRepeated(game, *this, s) || bought;
  if (bought) refreshTexts(game);
}

void InventoryController::autoTrain() {
  const StatsController& stats = game.statsController();
  const Resources& res = *game.supplyController().resources;
  bool bought = false;
  for (int32_t k = 0; k < kTrainingFlags; ++k) {
    if (!autoToggle.entryOrZero(k)) continue;
    for (int32_t slot : trainingFlagSlots(k)) {
      if (!(res.*kTrainingSlots[slot].stock >= stats.statCost.entryOrZero(slot))) continue;
      bought = buyRepeated(game, *this, slot) || bought;
    }
  }
  if (bought) refreshTexts(game);
}

void InventoryController::autoToggleSet(int32_t slot) {
  if (!autoToggle.inRange(slot) || !autoToggles.inRange(slot) || !autoToggles[slot]) return;
  const Toggle* toggle = autoToggles[slot]->toggle();
  if (toggle) autoToggle[slot] = toggle->isOn();
}

void InventoryController::autoTrainSet() {
  for (int32_t i = 0; i < autoToggle.lengthOrZero(); ++i) {
    if (!autoToggles.inRange(i) || !autoToggles[i]) continue;
    if (Toggle* toggle = autoToggles[i]->toggle()) toggle->setIsOn(autoToggle[i], false);
  }
}

void InventoryController::extendTrainingArrays() {
  // A stored array keeps the length it was saved with; an older or damaged
  // save may hold fewer flags or rows than are read.
  if (autoToggle.lengthOrZero() < kAutoToggles) {
    Array<bool> flags = Array<bool>::New(kAutoToggles);
    for (int32_t i = 0; i < autoToggle.lengthOrZero(); ++i) flags[i] = autoToggle[i];
    autoToggle = flags;
  }
  StatsController& stats = game.statsController();
  if (stats.statCount.lengthOrZero() < kTrainingSlotCount) {
    Array<int32_t> levels = Array<int32_t>::New(kTrainingSlotCount);
    for (int32_t i = 0; i < kTrainingSlotCount; ++i) levels[i] = stats.statCount.inRange(i) ? stats.statCount[i] : 1;
    stats.statCount = levels;
  }
  if (stats.statCost.lengthOrZero() < kTrainingSlotCount) {
    Array<double> prices = Array<double>::New(kTrainingSlotCount);
    for (int32_t i = 0; i < kTrainingSlotCount; ++i) prices[i] = stats.statCost.inRange(i) ? stats.statCost[i] : 1.0;
    stats.statCost = prices;
  }
}

Routine StatsController::heroTrain(int32_t slot, int32_t amount) {
  const float step = 1.0f;
  for (int32_t counter = 0; counter < amount; ++counter) {
    if (validTrainingSlot(slot) && heroStats) heroStats.get()->*kTrainingSlots[slot].field += static_cast<double>(step);
    co_await waitSeconds(0.01f / game.battleController().gameSpeed);
  }
}

}  // namespace fw
