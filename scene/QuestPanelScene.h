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
#include "scene/SceneKit.h"

namespace fw {

class Game;

// Where the quest tab leaves room for what other builders add to it: the
// right of the tab's second button row (tab units: the Ascend page buttons,
// from the right edge inwards, each kQuestButtonSize), and the right of a
// page's title band (page units: one control of kQuestButtonSize.y height).
// The pages are the tab's pages box (tabPages, scene/SceneKit.h), below the
// first row; their title band is the tab's second row.
inline constexpr Vec2 kQuestButtonSize{140, 72};
inline constexpr float kQuestSecondRowY = tabPages().top() - kQuestButtonSize.y / 2;
inline constexpr Vec2 kQuestTitleSpare{60, tabPages().size.y / 2 - kQuestButtonSize.y / 2};
inline constexpr int32_t kQuestButtonFont = 26;
// A page's room under its title band, page units.
inline constexpr float kQuestContentTop = tabPages().size.y / 2 - kQuestButtonSize.y - kit::kGap;
inline constexpr float kQuestContentBottom = -tabPages().size.y / 2;

// Fills the quest tab and wires the quest controller's rows, texts and
// authored prices, and the UI controller's sub-panels and labels, to it.
void buildQuestPanel(Game& game, Node& tab);

}  // namespace fw
