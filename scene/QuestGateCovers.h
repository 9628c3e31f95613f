// The progress gates' covers over the map slots, the hero's skill slots, the
// pet slots, the gear holders that start closed and the pets' skill blocks,
// with the gate thresholds the quest controller checks them against.
#pragma once

#include "platform/core/Ref.h"
#include "platform/screen/Node.h"

namespace fw {

class Game;

// After the skill, item and quest panels are built. A panel the scene lacks
// gets covers that show nowhere, so that the gates still open in play.
void buildQuestGateCovers(Game& game);

// Lays the pet gates' covers over the pet screen's slot cells.
void placePetGateCovers(Game& game, const Array<Ref<Node>>& petCells);

}  // namespace fw
