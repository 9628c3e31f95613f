// The hero tab's content: four tab buttons, the experience bar beside them,
// and four pages below them.
//
// - "heroTrainPanel": the multiplier button "Multiplier", the buy-all
//   buttons "BuyAllDamage" and "BuyAllArmor", and the list "TrainList" of the
//   rows "Train0".."Train31" (child "Text", button "Buy"); the rows 4e, 4e + 1,
//   28 and 29 also hold the automation toggle "Auto" of the flag that trains
//   them. The toggles of flags 16 and 17 ("AutoClaimToggle", "AutoMapToggle")
//   sit on the per-kill quest page and the map page.
// - "heroPassivePanel": the rows "Attribute0".."Attribute4" (child "Text",
//   buttons "Plus" and "Minus"), the level line "Points" and "Multiplier".
// - "heroStatPanel": the stat sheet's text "Sheet" in the list "SheetList".
// - "heroTreePanel": empty; the talent tree's canvas is put into it
//   (UIController::heroTreePanel).
#pragma once

#include "platform/screen/Node.h"
#include "scene/SceneKit.h"

namespace fw {

class Game;

// Fills the hero tab and wires the UI controller's pages and texts and the
// inventory controller's automation toggles to it.
void buildHeroPanel(Game& game, Node& tab);

// In the tab's units, where the game screen puts the experience bar: in the
// tab's row of page buttons, right of them.
Box heroExpBarBox();

}  // namespace fw
