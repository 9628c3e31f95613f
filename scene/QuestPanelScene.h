// The quest panel's content: four tab buttons and three automation buttons
// along the top, and six sub-pages sharing the area below: one-time quests,
// per-kill quests, unlocks, perks, ascend and ascend information.
//
// The perk page lists rows "Perk0".."Perk24" (child 0 "Back", child 1
// "Text", then "Plus" and "Minus"), the points line "AscendTotal" and the
// "Multiplier" button. The unlock page lists rows "Unlock0".."Unlock10"
// ("Text" and "Claim") and the "Info" line. The ascend page holds the ascend
// slots "AscendSlot1".."AscendSlot10" and their heading, authored hidden.
#pragma once

#include "platform/screen/Node.h"

namespace fw {

class Game;

// Fills the quest tab and wires the quest controller's rows, texts and
// authored prices, and the UI controller's sub-panels and labels, to it.
void buildQuestPanel(Game& game, Node& tab);

}  // namespace fw
