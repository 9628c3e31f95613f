// The sum of the active maps, rebuilt at every battle start after the
// first filled slot has used one enemy.
#include <array>

#include "maps/InventoryController.h"
#include "maps/MapController.h"
#include "maps/MapSlot.h"
#include "platform/core/IntMath.h"
#include "progression/AscendController.h"
#include "progression/DailyController.h"
#include "records/Rebirth.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr int32_t kActiveSlots = 12;
constexpr int32_t kCompletedTask = 7;
constexpr int32_t kMapAutomation = 17;
constexpr int32_t kItemsTab = 3;

// The weighted attribute fields of the sum.
// clang-format off
constexpr std::array<float MapItem::*, 12> kSummed{{
    &MapItem::castTimeMultiplier, &MapItem::manaMultiplier, &MapItem::hitpoints,  &MapItem::damageEffectiveness,
    &MapItem::critChance,         &MapItem::critMulti,      &MapItem::experience, &MapItem::moreMagic,
    &MapItem::moreRare,           &MapItem::moreUnique,     &MapItem::moreBoss,   &MapItem::armorEffectiveness,
}};
// clang-format on

}  // namespace

void MapController::calculateMaps() {
  UIController& ui = game.uiController();
  // Both are rebuilt from nothing on each call, so a map taken out of its slot leaves no trace in
  // the new sum.
  mapActive = Array<Ref<MapItem>>::New(kActiveSlots);
  mapAdditive = New<MapItem>();
  for (int32_t i = 0; i < kActiveSlots; ++i) {
    const Ref<Node> slot = ui.mapSlotUIPicked.entryOrZero(i);
    if (slot && slot->childCount() == 1) mapActive[i] = mapOf(slot->child(0));
  }

  for (int32_t i = 0; i < kActiveSlots; ++i) {
    const Ref<MapItem> map = mapActive[i];
    if (!map) continue;
    // Only the first filled slot pays a run per call, because the loop breaks after it. Later
    // slots still give their bonuses without being used up.
    map->enemyCount = wrapAdd(map->enemyCount, -1);
    if (map->enemyCount <= 0) {
      // A map going from 1 to 0 is finished and cleared here, so its bonuses are missing from the
      // sum built below.
      mapActive[i] = nullptr;
      GameController& gc = game.gameController();
      gc.maxMapCompleted += 1;
      if (Rebirth* r = game.ascendController().rebirth.get()) r->mapTotal += 1;
      List<Ref<MapItem>>& bag = game.inventoryController().mapInv;
      if (bag) bag.Remove(map);
      const Ref<Node> slot = ui.mapSlotUIPicked.entryOrZero(i);
      if (slot && slot->childCount() == 1) slot->child(0)->destroy();
      mapBossTrigger = true;
      game.dailyController().dailyTrack(kCompletedTask);
      ui.updateAllMapInfo(1);
      if (!game.inventoryController().autoToggle.entryOrZero(kMapAutomation))
        setActive(ui.redDotUI.entryOrZero(kItemsTab), true);
    }
    break;
  }

  // May fill empty slots automatically. mapActive was read earlier, so such a map first counts at
  // the next call.
  ui.UpdateMapCount();

  MapItem& sum = *mapAdditive;
  for (int32_t i = 0; i < kActiveSlots; ++i) {
    const Ref<MapItem>& m = mapActive[i];
    if (!m) continue;
    // Slot level 50 weighs 1.5, turning a quantity of 20 into 30. The tier is added unweighted,
    // since rollMap averages it over the unlocked slots.
    const float w = static_cast<float>(mapslotlevel.entryOrZero(i)) / 100.0f + 1.0f;
    sum.tier = wrapAdd(sum.tier, m->tier);
    sum.quantity = wrapAdd(sum.quantity, toIntSat(static_cast<float>(m->quantity) * w));
    sum.quality = wrapAdd(sum.quality, toIntSat(static_cast<float>(m->quality) * w));
    for (float MapItem::*f : kSummed) sum.*f = sum.*f + (*m).*f * w;
  }
  // Shows the finished sum; the call made on completion above ran while the sum was still empty.
  ui.updateAllMapInfo(1);
}

}  // namespace fw
