// The town tab: five tab buttons over the supply, bag, upgrade, research and
// auto panels. Building it sets the town's screen references of UIController
// and the buy buttons of SupplyController, and puts the town's rows and
// research buttons into the reveal objects (hideSupply), which must exist.
#pragma once

#include "platform/screen/Node.h"

namespace fw {

class Game;

void buildTownScene(Game& game, Node& page);

}  // namespace fw
