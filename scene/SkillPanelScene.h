// The skill panel's own content: the 60 skill slots of the hero and the four
// pets, the active and the support card list, the skill shop, the slot
// information and the row summary, and the card template. The
// main screen builds it into its skills page; the controllers get their
// references to the lists, the slots and the template here.
//
// Layout of "SkillPanel" (1080 x 1680): five owner
// blocks from the top, "Hero" and "PetOne" to "PetFour", each with three
// attack rows of four slots ("Slot0" to "Slot59", the global slot number;
// position 0 of a row takes active cards, 1 to 3 support cards; a tap picks
// the slot); below them the "Dock": a bar of shop buttons over
// "ActivePicker" and "SupportPicker" (holding "ActiveList" and
// "SupportList", both open at first) and the panels that open over them:
// "SlotInfo", "ShopList" (the kinds "Kind0".."Kind17"),
// "ShopInfo" and "RowInfo". The blocks and the dock are as wide as a page
// of the skills tab (tabPages, scene/SceneKit.h), which shows one block and
// the dock below it.
#pragma once

#include "platform/screen/Node.h"

namespace fw {

class Game;

inline constexpr const char* kSkillCardTemplate = "SkillCard";

// Builds "SkillPanel" as the last child of `parent`, registers the card
// template with the game's screen and wires the skill controller's and the
// UI controller's references to the panel.
Ref<Node> buildSkillPanel(Game& game, Node& parent);

}  // namespace fw
