/*
 * Draws a map cell's labels and border from the map it holds, and turns a tap on the cell into a
 * pick on the map panel. Whoever places the cell sets its map first and then has it drawn.
 */
#include "maps/MapSlot.h"

#include "itemviews/RarityLook.h"
#include "platform/core/NumberText.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

namespace {

// Maps draw the Boss rarity in black.
RarityLook lookOf(MapRarity r) { return rarityLook(static_cast<int32_t>(r), Color::black); }

}  // namespace

const char* mapRarityLetter(MapRarity rarity) { return lookOf(rarity).letter; }
Color mapRarityColour(MapRarity rarity) { return lookOf(rarity).colour; }

void MapSlot::drawSlot() {
  if (!mapItemSlot) return;
  const MapItem& m = *mapItemSlot;
  setText(ecount, intText(m.enemyCount));
  setText(tier, "T" + intText(m.tier));
  // Only these numbers need the game, for its number format; the other labels are drawn without
  // it.
  if (game_) {
    const GameController& gc = game_->gameController();
    setText(qualquant, "Qt: " + gc.convertValue(m.quantity) + "%\nQl: " + gc.convertValue(m.quality) + "%");
  }
  setText(rank, mapRarityLetter(m.MapRarity));
  if (border && border->image()) border->image()->color = mapRarityColour(m.MapRarity);
}

void MapSlot::UIcall() {
  if (!game_) return;
  // Has to be the place among the list's direct children, because PickMap finds the cell again by
  // this index.
  const int32_t index = parent ? parent->siblingIndex() : node().siblingIndex();
  game_->uiController().PickMap(index, mapItemSlot, 0);
}

}  // namespace fw
