// The main game screen, authored in code on the portrait canvas: the HUD on
// top (resources, top buttons, battle timer, the hero's and the enemies'
// vitals), the combat field in the middle (five enemy figures with their
// rarity rings, the hero and four pet places, the two level numbers, the
// floating numbers), the six tab pages and their bottom buttons below, and
// the overlays above.
//
// Building it sets every screen reference of UIController (and the charge
// and status icons of DamageController), then starts UIController. The
// builder has one file per area of the screen (scene/GameSceneParts.h lists
// them).
//
// Pages that later parts of the game fill are here empty, under fixed names:
//   "GameScreen/Tabs/SkillsTab/SkillCardPage"   the skill cards; its children
//       "SkillPage0" .. "SkillPage4" (hero, pets 1 to 4) are the pages
//       skillPanelPick switches
//   "GameScreen/Tabs/TownTab/TownPage", ".../ItemsTab/GearPage" (and the
//   other item pages), ".../QuestsTab/QuestPage", ".../HeroTab/HeroPage"
//   and the seven pages of the combat tab.
// A page's content lays itself out in the page's own rectangle (its size,
// scene/SceneKit.h's innerBox). Every tab's content lies below the strip at
// the top of the tab where the loot icons come to rest (tabContent, in
// scene/SceneKit.h): most tabs have a row of page buttons there and their
// pages below it; the item pages have the tab's face, so the one shown on
// top hides the one beneath.
#pragma once

#include "platform/core/Ref.h"
#include "platform/screen/Node.h"

namespace fw {

class Game;

namespace game_scene {

// Where the combat layer sits on the canvas, and its scale: the floating
// numbers' places are given on the layer.
inline constexpr Vec2 kCombatLayerAt{0, 520};
inline constexpr float kCombatLayerScale = 0.8f;
// The hero figure and enemy slot 1's figure, in canvas units (centre and
// size), for checks of what a frame shows.
inline constexpr Vec2 kHeroAt{0, -110};
inline constexpr Vec2 kHeroSize{160, 160};
inline constexpr Vec2 kEnemyOneAt{0, 56};
inline constexpr Vec2 kEnemyOneSize{144, 144};

}  // namespace game_scene

// Appends "GameScreen" to the canvas root with the login, character and
// loading screens over it (scene/LoginScene.h), wires the controllers to it
// and returns it. The start-up (GameController::Start) then shows the login
// screen.
Ref<Node> buildGameScene(Game& game);

}  // namespace fw
