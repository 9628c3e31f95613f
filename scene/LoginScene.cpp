#include "scene/LoginScene.h"

#include <string>
#include <utility>

#include "persistence/SaveLoadController.h"
#include "platform/core/NumberText.h"
#include "platform/screen/Screen.h"
#include "scene/SaveDialogScene.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr Color kBackdrop = Color::fromBytes(14, 17, 26);
constexpr Color kButton = Color::fromBytes(220, 190, 110);
constexpr Color kSlotFace = Color::fromBytes(48, 55, 78);
constexpr Color kTrack = Color::fromBytes(16, 18, 24);
// Over the game screen's dialogs and message boxes' layers below them.
constexpr int32_t kLayer = 35;
// The slot texts are laid out at three times the size they show, so that
// the free-slot font size reads at the size of the other labels.
constexpr float kSlotTextScale = 1.0f / 3;
// Each screen reads in three sizes: the logo, headings and buttons, and
// body text.
constexpr int32_t kLogoFont = 96;
constexpr int32_t kHeadingFont = kit::kHeading;
constexpr int32_t kBodyFont = kit::kBodyText;
// The loading spinner's square: its dots spread from the centre to its
// edges.
constexpr float kLoadingSpinner = 120;

Ref<Node> screenPanel(Node& parent, std::string name) {
  return addClosedPanel(parent, std::move(name), {0, 0}, {Screen::canvasWidth, Screen::canvasHeight}, kBackdrop,
                        kLayer);
}

Ref<Node> text(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string s, int32_t font,
               Color colour = kPanelInk) {
  return addCaption(parent, std::move(name), pos, size, std::move(s), font, TextAlign::MiddleCenter, colour);
}

Ref<Node> button(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string caption,
                 std::function<void()> onClick, int32_t font = kHeadingFont) {
  return addPressButton(parent, std::move(name), pos, size, std::move(caption), kButton, font, std::move(onClick));
}

}  // namespace

Ref<Node> buildLoginScreens(Game& game, Node& root) {
  GameController& gc = game.gameController();
  SaveLoadController& saves = game.saveLoadController();
  Ref<Node> screens = addNode(root, "LoginScreens", {0, 0}, {Screen::canvasWidth, Screen::canvasHeight});
  screens->addCanvasGroup().renderLayer = kLayer;

  // The login screen.
  Ref<Node> login = screenPanel(*screens, "LoginPanel");
  text(*login, "Title", {0, 520}, {1000, 160}, "Ferrowind", kLogoFont, Color::fromBytes(233, 197, 94));
  text(*login, "Subtitle", {0, 400}, {1000, 70}, "Idle RPG", kBodyFont, kPanelDim);
  gc.newGameText = text(*login, "NewGame", {0, 60}, {800, 80}, "", kHeadingFont);
  button(
      *login, "Start", {0, -80}, {520, 130}, "START", [&gc] { gc.openSelectScreen(); }, kHeadingFont);
  button(*login, "Options", {0, -250}, {520, 110}, "Options", [&gc] { gc.Options(); });
  button(*login, "Quit", {0, -400}, {520, 110}, "Quit", [&gc] { gc.QuitGame(); });
  gc.gameVersionText = text(*login, "Version", {0, -880}, {600, 60}, "", kBodyFont, kPanelDim);
  gc.loginPanel = login;

  Ref<Node> options = addPanel(*login, "OptionPanel", {0, 0}, {900, 700}, kSlotFace);
  closePanelNode(*options);
  options->canvasGroup()->modal = true;
  text(*options, "Title", {0, 270}, {800, 80}, "Options", kHeadingFont);
  text(*options, "Note", {0, 190}, {800, 60}, "Saves are kept in the game's data folder.", kBodyFont, kPanelDim);
  // Per character slot, before any character is played: a cloud load and a
  // hard reset, each asked first.
  Game* g = &game;
  void (SaveLoadController::*cloudLoads[])(int32_t) = {&SaveLoadController::confirmPopupOne,
                                                       &SaveLoadController::confirmPopupTwo,
                                                       &SaveLoadController::confirmPopupThree};
  for (int32_t k = 0; k < 3; ++k) {
    const float y = 90.0f - 100.0f * k;
    button(
        *options, "CloudLoad" + intText(k + 1), {-210, y}, {400, 85}, "Cloud load " + intText(k + 1),
        [g, &saves, load = cloudLoads[k]] {
          acceptFor(*g, false);
          (saves.*load)(0);
        },
        kBodyFont);
    button(
        *options, "HardReset" + intText(k + 1), {210, y}, {400, 85}, "Hard reset " + intText(k + 1),
        [g, &saves, k] {
          acceptFor(*g, false);
          saves.resetCharacter(k);
        },
        kBodyFont);
  }
  button(
      *options, "Back", {0, -260}, {400, 100}, "Back", [&gc] { gc.Back(); }, kBodyFont);
  gc.optionPanel = options;

  // The character screen.
  Ref<Node> characters = screenPanel(*screens, "CharacterPanel");
  text(*characters, "Title", {0, 720}, {1000, 100}, "Choose a character", kHeadingFont);
  Ref<Node>* slotTexts[] = {&saves.charOne, &saves.charTwo, &saves.charThree};
  for (int32_t k = 0; k < 3; ++k) {
    Ref<Node> slot = addBox(*characters, "Slot" + intText(k + 1), {0, 380.0f - 330.0f * k}, {900, 290}, kSlotFace);
    // A damaged slot asks on the confirm panel before it is made anew.
    slot->addButton().onClick = [g, &gc, k] {
      acceptFor(*g, false);
      gc.selectedChar(k);
    };
    const Vec2 inner{860, 270};
    Ref<Node> label = addNode(*slot, "Text", {0, 0}, {inner.x / kSlotTextScale, inner.y / kSlotTextScale});
    label->setScale(kSlotTextScale, kSlotTextScale);
    addLabel(*label, "New Character " + intText(k + 1), 150, kPanelInk);
    label->setTakesTouch(false);
    *slotTexts[k] = label;
  }
  button(*characters, "Back", {0, -720}, {400, 110}, "Back", [&gc] { gc.backToLogin(); });
  gc.characterPanel = characters;

  // The loading screen: only its transparency is switched, so it never
  // takes input and the game beneath it answers once it is gone. From the
  // bar up: the stage, the spinner, the title. The floating messages of the
  // first stage (the tower mode's) rise below the bar, so nothing lies
  // there; the spinner's dots spread to the edges of its square only.
  Ref<Node> loading = screenPanel(*screens, "LoadingPanel");
  const Box barBox{{0, 0}, {800, 50}};
  const auto above = [](const Box& below, Vec2 size) {
    return Box{{0, below.top() + kit::kGap + size.y / 2}, size};
  };
  const Box stageBox = above(barBox, {900, 80});
  const Box spinnerBox = above(stageBox, {kLoadingSpinner, kLoadingSpinner});
  const Box titleBox = above(spinnerBox, {1000, 120});
  text(*loading, "Title", titleBox.at, titleBox.size, "Loading", kHeadingFont);
  Ref<Node> bar = addBox(*loading, "ProgressBar", barBox.at, barBox.size, kTrack);
  Slider& s = bar->addSlider();
  s.setMinValue(0, false);
  s.setMaxValue(1, false);
  s.interactable = false;
  // The game moves the bar; the player only watches it fill.
  bar->setTakesTouch(false);
  game.uiController().progressSlider = bar;
  gc.progressText = text(*loading, "Stage", stageBox.at, stageBox.size, "", kBodyFont);
  Ref<Node> sparks = addNode(*loading, "Particles", spinnerBox.at, spinnerBox.size);
  sparks->addParticles();
  sparks->setTakesTouch(false);
  gc.progressParticles = sparks;
  gc.loadingPanel = loading;
  return screens;
}

}  // namespace fw
