// The parts of the game screen's builder (scene/GameScene.h), one file per
// area: the assembly and the pieces every area uses (GameScene.cpp), the HUD
// (GameSceneHud.cpp), the battle field (GameSceneField.cpp), the tabs and
// their bottom buttons (GameSceneTabs.cpp), the combat tab's pages
// (GameSceneCombatPages.cpp), the dialogs and message boxes
// (GameSceneDialogs.cpp), the settings (GameSceneSettings.cpp), the log and
// help (GameSceneLog.cpp) and the shop (GameSceneShop.cpp). Only those files
// include it.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/screen/Node.h"
#include "platform/screen/Screen.h"
#include "scene/GameScene.h"
#include "scene/SceneKit.h"

namespace fw {

class Game;
class UIController;

namespace game_scene {

// Render layers of the canvas root, bottom to top: the field's enemies
// and its floating numbers over them (over the tabs, the HUD and the
// hero), the battle's floating messages over them, the hero's hit
// flashes, the dialogs (over the login screens, which ask questions of
// their own), the message boxes, the quit menu, the tooltip and the
// loading screen.
inline constexpr int32_t kFieldTextLayer = 3;
inline constexpr int32_t kNoticeLayer = 4;
inline constexpr int32_t kHeroHitLayer = 10;
inline constexpr int32_t kDialogLayer = 36;
inline constexpr int32_t kMessageLayer = 40;
inline constexpr int32_t kQuitLayer = 45;
inline constexpr int32_t kTooltipLayer = 50;
inline constexpr int32_t kLoadingLayer = 60;
inline constexpr int32_t kAnswerLayer = 61;

// The strip a list's scroll bar takes at its right.
inline constexpr float kScrollBarRoom = 20;

// A loot icon's side, on the combat layer.
inline constexpr float kLootIconSide = 70;

// The game screen's areas on the canvas, across its whole width: the top
// bar along its top and the bottom bar (the tab buttons) along its foot,
// the tabs (kit::kTabAt) above the bottom bar, the field above the tabs,
// and the vitals' row between the field and the top bar.
inline constexpr float kCanvasLeft = -Screen::canvasWidth / 2;
inline constexpr float kCanvasRight = Screen::canvasWidth / 2;
inline constexpr float kTabsTop = kit::kTabAt.y + kit::kTabSize.y / 2;
inline constexpr float kTabsBottom = kit::kTabAt.y - kit::kTabSize.y / 2;
inline constexpr Box kTopBarBox =
    Box::spanning(kCanvasLeft, Screen::canvasHeight / 2 - 210, kCanvasRight, Screen::canvasHeight / 2);
inline constexpr Box kBottomBarBox = Box::spanning(kCanvasLeft, -Screen::canvasHeight / 2, kCanvasRight, kTabsBottom);
inline constexpr Box kFieldBox = Box::spanning(kCanvasLeft, kTabsTop, kCanvasRight, kTabsTop + 630);
// A little apart from the field, further from the top bar.
inline constexpr Box kVitalsBox =
    Box::spanning(kCanvasLeft, kFieldBox.top() + 10, kCanvasRight, kTopBarBox.bottom() - 20);

// A bar: a dark track with the fill image as its child "Fill" (returned)
// and a centred "Value" text.
Ref<Node> bar(Node& parent, std::string name, Vec2 pos, Vec2 size, Color fill, Ref<Node>* value = nullptr,
              int32_t font = kit::kDialogText);
inline Ref<Node> bar(Node& parent, std::string name, const Box& b, Color fill, Ref<Node>* value = nullptr,
                     int32_t font = kit::kDialogText) {
  return bar(parent, std::move(name), b.at, b.size, fill, value, font);
}

// A small icon that other parts of the game show and hide.
Ref<Node> icon(Node& parent, std::string name, Vec2 pos, float side, Sprite sprite, Color tint);

std::vector<Ref<Node>> listOf(const Array<Ref<Node>>& a);

// The game screen's builder: each area adds its nodes to `root`, in the
// order buildGameScene calls them (the order of a node's children is what
// controllers and tests name as "child n").
struct Builder {
  Game& game;
  UIController& ui;
  Ref<Node> root;

  // GameScene.cpp: a page of a tab that a later part of the game fills,
  // with its title at the top unless the title is empty (the page buttons
  // name the page). A page with a face hides the pages beneath it.
  Ref<Node> page(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string title, Color face = {});
  Array<Ref<Node>> pages(Node& parent, std::initializer_list<std::pair<const char*, const char*>> names, Vec2 pos,
                         Vec2 size, bool firstShown, Color face = {});

  // GameSceneField.cpp.
  void fieldTemplates();
  void field();

  // GameSceneHud.cpp.
  void topBar();
  void vitalsRow();
  Ref<Node> vitals(std::string name, const Box& box, std::string caption, bool enemy);

  // GameSceneTabs.cpp.
  void tabs();
  void skillsTab(const Box& row, const Box& pagesBox);
  void itemsTab(const Box& pagesBox);
  void bottomBar();
  void markItemPages();

  // GameSceneCombatPages.cpp.
  void combatTab(const Box& row, const Box& pagesBox);
  Ref<Node> slotRow(Node& list, std::string name, std::string title, Vec2 size, int32_t font, float extraWidth,
                    std::function<void()> onClick);
  Ref<Node> rowList(Node& page);
  static float rowWidth(const Node& list);
  void worldRows();
  void modePages();

  // GameSceneDialogs.cpp.
  void messageBoxTemplate();
  void overlays();
  Ref<Node> overlay(std::string name, Vec2 size, std::string title, void (UIController::*close)());
  Ref<Node> closeButton(Node& dialog, std::function<void()> onClick);
  static Box belowTitle(const Node& dialog);
  struct PageButton {
    const char* name;
    const char* caption;
    std::function<void()> onTap;
  };
  static Box dialogPages(Node& dialog, std::initializer_list<PageButton> buttons);
  void quitMenu();
  void bugReport();
  void tooltip();

  // GameSceneSettings.cpp.
  void settingsDialog();
  void settingsChoices();
  static Box settingsGrid(const Node& settings);
  void placeSavesButton();

  // GameSceneLog.cpp.
  void logDialog();
  void helpPages();

  // GameSceneShop.cpp.
  void shopDialog();
  void advertSection();
};

}  // namespace game_scene

}  // namespace fw
