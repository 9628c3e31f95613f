// The reward panel's content: the welcome-back report and its two
// controls, "TakeRewards" (the credit) and "DoubleByAdvert" (the credit
// counted twice after a watched advert).
//
// Layout of the panel (1000 x 1650): the heading "Title" on top, the report
// "Report" below it, the two controls side by side at the bottom.
#pragma once

#include "platform/core/Ref.h"
#include "platform/screen/Node.h"

namespace fw {

class Game;

// Fills `panel` (the reward overlay with its "Title") and wires the report
// text and the panel's size to the user interface.
void buildOfflinePanel(Game& game, Node& panel);

}  // namespace fw
