// The PVP page's content: three opponent slots "Slot0" to "Slot2" (each a
// "Fight" button and its "Text"), the own card "MyCard" (a "Title" and its
// "Text") and the three board buttons "WorldBoard", "TowerBoard" and
// "PvpBoard"; and the fixed opponent names of the fixed-list fill.
#pragma once

#include "platform/screen/Node.h"

namespace fw {

class Game;

// Fills `page` (the PVP page of the combat tab) and wires the PVP
// controller's slots, slot positions, card and fixed names to it.
void buildPvpPanel(Game& game, Node& page);

}  // namespace fw
