// The gear, jewel and ring pages of the items tab and their panels: the
// item cell template and the item pictures, the worn arrays, the thirty gear
// slot holders with their eighteen jewel sockets, the four ring slot
// holders, the gear and jewel lists with their sort buttons, the ring
// objects of the ring list, the Gear research hint and the smelt panel. The
// main screen builds it into its item pages; the equipment controller and
// the UI controller get their references here.
//
// Layout (names under the pages of the items tab):
//   "GearPage/Holders/Gear0" .. "Gear29"    gear slot holders, six a row
//   "GearPage/InfoPanel/Socket0" .. "Socket17" jewel socket holders
//   "GearPage/GearList"                     the gear bag's cells
//   "GearPage/GearHint"                     the hint until the Gear research
//   "GearPage/SmeltPanel"                   the auto-smelt controls (closed)
//   "GearPage/SmeltOpen"                    opens them
//   "PickGear", "PickJewels", "PickRings"   the page buttons, on the tab
//   "JewelPage/JewelList"                   the jewel bag's cells
//   "GearPage/SortDamage" .. "SortUtility"  the gear list's sorts
//   "JewelPage/SortDamage" .. "SortUtility" the jewel list's sorts
//   "RingPage/Ring0" .. "Ring3"             ring slot holders
//   "RingPage/RingList/TitanRing0" .. "11"  the ring objects, until worn
#pragma once

#include "platform/core/Ref.h"
#include "platform/screen/Node.h"
#include "scene/SceneKit.h"

namespace fw {

class Game;

inline constexpr const char* kItemCellTemplate = "ItemCell";
// An item cell's side, and so every holder's of one.
inline constexpr float kItemCell = 72;

// The items tab's own row along the top of its content (tabButtonRow,
// scene/SceneKit.h), in the tab's units: the Maps button at its left, the
// gear bag's count at its right, the maps guide between them.
struct ItemsTabRow {
  Box maps, guide, count;
};
ItemsTabRow itemsTabRow();

// In the gear page's units: its body below its row of buttons (the worn
// gear's holders and the bag's list), where the slot's information and the
// trade and smelt panels open.
Box gearPageBody();

// Builds the content into the gear, jewel and ring pages (entries 0 to 2 of
// UIController::equipPanels), registers the cell template and wires the
// references. The reveal arrays (hideSupply) must exist already.
void buildGearPanels(Game& game);

// The page buttons over the gear, jewel and ring pages, and the trade and
// craft openers put into the gear page's row of buttons. After the trade and
// craft panels are built.
void buildGearPageButtons(Game& game);

}  // namespace fw
