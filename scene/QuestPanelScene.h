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

// The quest tab's pages are its pages box (tabPages, scene/SceneKit.h),
// below its first row of buttons; the top of a page is its title band, a
// second row across the tab: the page's title at its left, the Ascend page
// buttons (each kQuestButtonSize) from its right edge inwards.
inline constexpr Vec2 kQuestButtonSize{140, kit::kButtonHeight};
// A page's rows and texts are as wide as the space left of a list's scroll
// bar.
inline constexpr float kQuestRowWidth = 1000;
// In the tab's units.
constexpr Box questTitleBand() {
  const Box pages = tabPages();
  return Box::spanning(pages.left(), pages.top() - kQuestButtonSize.y, pages.right(), pages.top());
}
// In a page's units: where a page leaves room for a control other builders
// add to it (one of kQuestButtonSize.y height), right of its title; and the
// page's room under its title band.
inline constexpr Vec2 kQuestTitleSpare{60, questTitleBand().at.y - tabPages().at.y};
constexpr Box questPageContent() {
  const Vec2 page = tabPages().size;
  return Box::spanning(-page.x / 2, -page.y / 2, page.x / 2, page.y / 2 - kQuestButtonSize.y - kit::kGap);
}

// Fills the quest tab and wires the quest controller's rows, texts and
// authored prices, and the UI controller's sub-panels and labels, to it.
void buildQuestPanel(Game& game, Node& tab);

}  // namespace fw
