// The quest panel's two ascend tabs: the "Ascend" page with the awareness
// text ("Awareness") and the proceed button ("Proceed"), and the "Ascend
// info" page with what an Ascend does; the tab buttons "TabAscend" and
// "TabAscendInfo" sit on the quest tab. The reveals of the first Ascend
// are lines of their pages (scene/GuidanceScene.h).
#pragma once

namespace fw {

class Game;

// After the quest panel, the items tab and the town: fills the ascend pages
// and puts the two reveals into their reveal arrays.
void buildAscendPanels(Game& game);

}  // namespace fw
