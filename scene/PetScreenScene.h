// The pet screen, opened from the combat tab's "More" page ("Pets").
//
// - "PetScreen": the tab buttons "ActiveTab" and "ExploringTab" over the two
//   tabs "PetTab0" (the four slots "Active0".."Active3", each a button with
//   the empty container "Cell") and "PetTab1" (the exploring rows
//   "Explore0".."Explore5": the button, "Kind", "Timer", the marker "Sent"
//   and "Cell"); the collection list "Collection" of the entries
//   "Entry0".."Entry11" (child 3 "Progress", its child 1 "Fill"); the info
//   panel "PetInfo" ("Title", "Body", "Choose", "Remove", "Advance",
//   "Close") and the pool panel "PetPool" with the cells in "Cells".
// - The pet popup's text "Text" inside UIController::petPopupPanel.
#pragma once

#include "platform/screen/Node.h"

namespace fw {

class Game;

// Builds the pet screen under `root`, the pets' cells with their authored
// records, and the pet tables of a new game (piece weights, exploring and
// raid times).
void buildPetScreen(Game& game, Node& root);

}  // namespace fw
