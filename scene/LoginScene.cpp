#include "scene/LoginScene.h"

#include <string>
#include <utility>

#include "persistence/SaveLoadController.h"
#include "platform/core/NumberText.h"
#include "platform/screen/Screen.h"
#include "scene/GameSceneParts.h"
#include "scene/SaveDialogScene.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/UIController.h"

namespace fw {

namespace {

// Over the game screen's dialogs and message boxes' layers below them.
constexpr int32_t kLayer = 35;
// The slot texts are laid out at three times the size they show, so that
// the free-slot font size reads at the size of the other labels.
constexpr float kSlotTextScale = 1.0f / 3;
// Each screen reads in three sizes: the logo (kit::kLogoText), headings and
// buttons, and body text.
// The start screens have room to spare and few controls: their buttons and
// slots stand well apart, so that a tap meant for one never lands on the
// next.
constexpr float kMenuGap = 2 * kit::kMargin;
// The loading spinner's square: its dots spread from the centre to its
// edges.
constexpr float kLoadingSpinner = 120;

Ref<Node> screenPanel(Node& parent, std::string name) {
  return addClosedPanel(parent, std::move(name), {0, 0}, {Screen::canvasWidth, Screen::canvasHeight}, kit::kWell,
                        kLayer);
}

Ref<Node> text(Node& parent, std::string name, const Box& b, std::string s, int32_t font,
               Color colour = kit::kPanelInk) {
  return addCaption(parent, std::move(name), b.at, b.size, std::move(s), font, TextAlign::MiddleCenter, colour);
}

Ref<Node> button(Node& parent, std::string name, const Box& b, std::string caption, std::function<void()> onClick,
                 int32_t font = kit::kHeading) {
  return addPressButton(parent, std::move(name), b.at, b.size, std::move(caption), kit::kButtonFace, font,
                        std::move(onClick));
}

}  // namespace

Ref<Node> buildLoginScreens(Game& game, Node& root) {
  GameController& gc = game.gameController();
  SaveLoadController& saves = game.saveLoadController();
  Ref<Node> screens = addNode(root, "LoginScreens", {0, 0}, {Screen::canvasWidth, Screen::canvasHeight});
  screens->addCanvasGroup().renderLayer = kLayer;

  // The login screen. The logo and its line stand in the upper third and
  // the menu from just above the middle down, placed by hand as a title
  // screen is composed; within each, places follow from content.
  const Box canvas = innerBox({Screen::canvasWidth, Screen::canvasHeight});
  Ref<Node> login = screenPanel(*screens, "LoginPanel");
  Stack logo = Stack::column(Box::spanning(canvas.left(), 0, canvas.right(), 600));
  text(*login, "Title", logo.next(160), "Ferrowind", kit::kLogoText, kit::kAccent);
  text(*login, "Subtitle", logo.next(70), "Idle RPG", kit::kBodyText, kit::kPanelDim);
  Stack menu = Stack::column(Box::spanning(canvas.left(), canvas.bottom(), canvas.right(), 100), kMenuGap);
  const Box version = menu.last(60);
  gc.newGameText = text(*login, "NewGame", menu.next(80), "", kit::kHeading);
  button(*login, "Start", withWidth(menu.next(130), 520), "START", [&gc] { gc.openSelectScreen(); });
  button(*login, "Options", withWidth(menu.next(110), 520), "Options", [&gc] { gc.Options(); });
  button(*login, "Quit", withWidth(menu.next(110), 520), "Quit", [&gc] { gc.QuitGame(); });
  gc.gameVersionText = text(*login, "Version", version, "", kit::kBodyText, kit::kPanelDim);
  gc.loginPanel = login;

  // The options: the title row with its close, and the note, over a grid
  // of the slots' two actions, the back button below.
  Ref<Node> options = addPanel(*login, "OptionPanel", {0, 0}, {900, 700}, kit::kDialogFace);
  closePanelNode(*options);
  options->canvasGroup()->modal = true;
  Stack optionColumn = Stack::column(innerBox(options->size()));
  optionColumn.next(kit::kCloseSide);
  text(*options, "Title", dialogTitleBox(options->size()), "Options", kit::kHeading);
  addCloseButton(*options, [&gc] { gc.Back(); });
  text(*options, "Note", optionColumn.next(60), "Saves are kept in the game's data folder.", kit::kBodyText,
       kit::kPanelDim);
  constexpr float kSlotButtonHeight = 85;
  const Box slotGrid = optionColumn.next(3 * kSlotButtonHeight + 2 * kit::kGap);
  // The back button in the middle of what the grid leaves.
  const Box back = Box{optionColumn.rest().at, {400, 100}};
  // Per character slot, before any character is played: a cloud load and a
  // hard reset, each asked first.
  Game* g = &game;
  void (SaveLoadController::*cloudLoads[])(int32_t) = {&SaveLoadController::confirmPopupOne,
                                                       &SaveLoadController::confirmPopupTwo,
                                                       &SaveLoadController::confirmPopupThree};
  for (int32_t k = 0; k < 3; ++k) {
    button(
        *options, "CloudLoad" + intText(k + 1), gridCell(slotGrid, 2, 3, 2 * k), "Cloud load " + intText(k + 1),
        [g, &saves, load = cloudLoads[k]] {
          acceptFor(*g, false);
          (saves.*load)(0);
        },
        kit::kBodyText);
    button(
        *options, "HardReset" + intText(k + 1), gridCell(slotGrid, 2, 3, 2 * k + 1), "Hard reset " + intText(k + 1),
        [g, &saves, k] {
          acceptFor(*g, false);
          saves.resetCharacter(k);
        },
        kit::kBodyText);
  }
  button(
      *options, "Back", back, "Back", [&gc] { gc.Back(); }, kit::kBodyText);
  gc.optionPanel = options;

  // The character screen: its title, the three slots and the back button,
  // one column about the middle.
  Ref<Node> characters = screenPanel(*screens, "CharacterPanel");
  constexpr float kTitleHeight = 100;
  constexpr float kCharSlotHeight = 290;
  constexpr float kBackHeight = 110;
  Stack charColumn =
      Stack::column(Box{{0, 0}, {900, kTitleHeight + 3 * kCharSlotHeight + kBackHeight + 4 * kMenuGap}}, kMenuGap);
  text(*characters, "Title", charColumn.next(kTitleHeight), "Choose a character", kit::kHeading);
  Ref<Node>* slotTexts[] = {&saves.charOne, &saves.charTwo, &saves.charThree};
  for (int32_t k = 0; k < 3; ++k) {
    const Box at = charColumn.next(kCharSlotHeight);
    Ref<Node> slot = addBox(*characters, "Slot" + intText(k + 1), at.at, at.size, kit::kDialogFace);
    // A damaged slot asks on the confirm panel before it is made anew.
    slot->addButton().onClick = [g, &gc, k] {
      acceptFor(*g, false);
      gc.selectedChar(k);
    };
    const Box inner = innerBox(at.size, kit::kGap);
    Ref<Node> label = addNode(*slot, "Text", {0, 0}, {inner.size.x / kSlotTextScale, inner.size.y / kSlotTextScale});
    label->setScale(kSlotTextScale, kSlotTextScale);
    // kit-lint: the free-slot text's size is the game's rule (shown at a third).
    addLabel(*label, "New Character " + intText(k + 1), 150, kit::kPanelInk);
    label->setTakesTouch(false);
    *slotTexts[k] = label;
  }
  button(*characters, "Back", withWidth(charColumn.next(kBackHeight), 400), "Back", [&gc] { gc.backToLogin(); });
  gc.characterPanel = characters;

  // The loading screen, in front of every layer of the game screen, the
  // dialogs and message boxes included. Only its transparency is switched:
  // while it shows it takes every touch, so nothing hidden beneath answers,
  // and once it is gone the game beneath it does. From the bar up: the
  // stage, the spinner, the title; the spinner's dots spread to the edges
  // of its square only.
  Ref<Node> loading = addClosedPanel(root, "LoadingPanel", {0, 0}, {Screen::canvasWidth, Screen::canvasHeight},
                                     kit::kWell, game_scene::kLoadingLayer);
  loading->canvasGroup()->blocksRaycasts = true;
  const Box barBox{{0, 0}, {800, 50}};
  const auto above = [](const Box& below, Vec2 size) { return Box{{0, below.top() + kit::kGap + size.y / 2}, size}; };
  const Box stageBox = above(barBox, {900, 80});
  const Box spinnerBox = above(stageBox, {kLoadingSpinner, kLoadingSpinner});
  const Box titleBox = above(spinnerBox, {1000, 120});
  text(*loading, "Title", titleBox, "Loading", kit::kHeading);
  Ref<Node> bar = addBox(*loading, "ProgressBar", barBox.at, barBox.size, kit::kWell);
  Slider& s = bar->addSlider();
  s.setMinValue(0, false);
  s.setMaxValue(1, false);
  s.interactable = false;
  // The game moves the bar; the player only watches it fill.
  bar->setTakesTouch(false);
  game.uiController().progressSlider = bar;
  gc.progressText = text(*loading, "Stage", stageBox, "", kit::kBodyText);
  Ref<Node> sparks = addNode(*loading, "Particles", spinnerBox.at, spinnerBox.size);
  sparks->addParticles();
  sparks->setTakesTouch(false);
  gc.progressParticles = sparks;
  gc.loadingPanel = loading;
  return screens;
}

}  // namespace fw
