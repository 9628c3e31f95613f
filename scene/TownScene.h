// The town tab: five tab buttons over the supply, bag, upgrade, research and
// auto panels. Building it sets the town's screen references of UIController
// and the buy buttons of SupplyController, and puts the town's rows and
// research buttons into the reveal objects (hideSupply), which must exist.
#pragma once

#include "platform/screen/Node.h"
#include "scene/SceneKit.h"

namespace fw {

class Game;

// `page` is the town tab's content box (tabContent, scene/SceneKit.h).
void buildTownScene(Game& game, Node& page);

// In the page's units, the strip between the tab buttons and the panels
// where the supply hints show.
Box townHintStrip();
// In the research panel's units, the line above its list left to a note.
Box townResearchNoteLine();

}  // namespace fw
