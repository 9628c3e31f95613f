// The map page of the items tab and its panels.
//
// Layout (names under "MapPage" of the items tab, MapCraftPage beside it):
//   "ItemsTab/MapsOpen"                       opens the map page
//   "MapPage/Active0" .. "Active11"           the active map slots, under the quest
//                                             gates' covers of the locked ones
//   "MapPage/MapList"                         the map list
//   "MapPage/MapCount"                        its count, under the automation's box
//   "MapPage/Gear", "SortQuality", "SortQuantity", "SortRating", "Smelt",
//     "Craft", "Trade", "All", "RemoveAll"    the top row of buttons
//   "MapPage/InfoPanel/Text", "Change", "Remove", "Upgrade", "Scaler", "Lock", "Close"
//   "MapPage/AllPanel/Text", ".../Close"      all maps combined
//   "MapPage/SmeltPanel/TierSlider", "TierText", "RatingSlider", "RatingText",
//     "Rarity0" .. "Rarity4", "Close"         the auto-smelt settings
//   "MapPage/TradePanel/Input0" .. "Input2", "Result", "Trade", "Close"
//   "MapPage/TradeInfoPanel/Text", ".../Close"
//   "MapCraftPage/TierSlider", "TierText", "Rarity0" .. "Rarity4", "Ticket",
//     "CostText", "Crafted", "MapText", "Craft", "Close"
#pragma once

#include "platform/screen/Node.h"

namespace fw {

class Game;

// Builds the map page's panels into entry 0 and 1 of UIController::mapPanels
// around the map list already there, adds the panels to mapPanels after the
// two pages, registers the map cell and fills the first pooled cells.
void buildMapPanels(Game& game);

// On the map page, where the map automation's check box goes
// (scene/HeroPanelScene.cpp): the column right of the first line of slots.
Vec2 mapAutoToggleAt();

}  // namespace fw
