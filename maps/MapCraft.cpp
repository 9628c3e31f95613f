// The map craft panel: the chosen tier and rarity, the price in gold, parts
// and astatine or one tier ticket, the crafted map and its text.
#include <cmath>
#include <string>

#include "economy/SupplyController.h"
#include "equipment/CellMoves.h"
#include "maps/InventoryController.h"
#include "maps/MapController.h"
#include "maps/MapLines.h"
#include "maps/MapMaking.h"
#include "maps/MapSlot.h"
#include "platform/core/IntMath.h"
#include "platform/core/NumberText.h"
#include "progression/DailyController.h"
#include "records/Resources.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/Refusal.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr int32_t kCraftTask = 2;
constexpr int32_t kRarities = 5;  // Common to Boss: Legendary is never crafted
// The tier slider ends at a fiftieth of the record level.
constexpr int32_t kLevelsPerTier = 50;

using R = Resources;

struct Material {
  const char* label;
  double R::*stock;
  float unit;
};
constexpr Material kMaterials[] = {
    {"Gold: ", &R::gold, 200},
    {"Parts: ", &R::parts, 200},
    {"Astatine: ", &R::astatine, 100},
};

// tier x unit x (2 x rarity + 1), in single precision.
double craftPrice(int32_t tier, float unit, int32_t rarity) {
  return static_cast<double>(static_cast<float>(tier) * unit * static_cast<float>(2 * rarity + 1));
}

}  // namespace

void MapController::sliderTier() {
  Slider* s = tiercraftslider ? tiercraftslider->slider() : nullptr;
  if (!s) return;
  s->setMaxValue(static_cast<float>(game.gameController().MaxEnemyLevel / kLevelsPerTier), false);
  crafttier = toIntSat(std::min(s->value(), s->maxValue()));
  setText(craftTierText, "TIER: " + intText(crafttier));
  craftCost();
}

void MapController::rarityTogle(int32_t slot) {
  if (slot < 0 || slot >= kRarities) {
    refuseNumber(game, "map craft rarity", slot, "map craft panel");
    return;
  }
  craftrarity = slot;
  craftCost();
}

void MapController::tktToggle() {
  if (ticketToggle && ticketToggle->toggle()) ticket = ticketToggle->toggle()->isOn();
  if (game.gameController().gameStarted) craftCost();
}

void MapController::craftCost() {
  const GameController& gc = game.gameController();
  const Resources& res = *game.supplyController().resources;
  std::string s;
  if (ticket) {
    s = "Ticket: 1/" + gc.convertValue(res.tierTicket) + "\n";
  } else {
    for (const Material& m : kMaterials)
      s += m.label + gc.convertValue(craftPrice(crafttier, m.unit, craftrarity)) + "/" + gc.convertValue(res.*m.stock) +
           "\n";
  }
  setText(craftCostText, std::move(s));
}

void MapController::craftgear() {
  Resources& res = *game.supplyController().resources;
  GameController& gc = game.gameController();
  if (crafttier < 1) {
    // Below record level 50 the slider ends at 0: a tier-0 map would cost
    // nothing and still carry the +10 of every attribute.
    gc.floatingMessage("Reach level 50 to craft maps.", Color::white);
  } else if (ticket) {
    if (res.tierTicket >= 1) {
      res.tierTicket = res.tierTicket - 1;
      rollCraft();
    }
  } else {
    bool enough = true;
    for (const Material& m : kMaterials)
      // A stock that is not a number is short.
      if (!(res.*m.stock >= craftPrice(crafttier, m.unit, craftrarity))) enough = false;
    if (!enough) {
      gc.floatingMessage("Insufficient funds..", Color::white);
    } else {
      for (const Material& m : kMaterials)
        res.*m.stock = res.*m.stock - std::trunc(craftPrice(crafttier, m.unit, craftrarity));
      rollCraft();
    }
  }
  if (gc.gameStarted) craftCost();
}

void MapController::rollCraft() {
  UIController& ui = game.uiController();
  if (ui.mapSlotCrafted && ui.mapSlotCrafted->childCount() >= 1)
    backToList(ui.mapSlotCrafted->child(0), ui.mapSlotParentContent);
  // The price stays paid when the bag stays full.
  if (!makeRoom()) return;

  rolledAttributeCraft = Array<bool>::New(12);
  rolledMapItemCraft = freshMap(mapID);
  MapItem& map = *rolledMapItemCraft;
  map.tier = crafttier;
  levelFactorCraft = levelOf(game.gameController().MaxEnemyLevel);
  rarityRollCraft =
      setRarity(map, static_cast<MapRarity>(craftrarity >= 0 && craftrarity < kRarities ? craftrarity : 0));
  rollAttributes(map, rolledAttributeCraft, rarityRollCraft, levelFactorCraft, mapAttributesCraft);

  if (ui.mapSlotCrafted)
    if (Ref<Node> cell = newMapCell(*ui.mapSlotCrafted)) {
      setTouch(cell, false);
      if (MapSlot* s = mapSlotOf(*cell)) {
        s->mapItemSlot = rolledMapItemCraft;
        s->drawSlot();
      }
    }
  List<Ref<MapItem>>& bag = game.inventoryController().mapInv;
  bag.Add(rolledMapItemCraft);
  craftedInfo(rolledMapItemCraft);
}

void MapController::craftedInfo(const Ref<MapItem>& mapItem) {
  game.dailyController().dailyTrack(kCraftTask);
  setText(MapText, "");
  if (!mapItem) return;
  std::string s;
  for (const MapLine& line : kMapLines) {
    const double v = line.of(*mapItem);
    if (v > 0) s += line.label + fixed(v, 1) + "%\n";
  }
  setText(MapText, std::move(s));
}

}  // namespace fw
