#include "scene/SaveDialogScene.h"

#include <functional>
#include <string>
#include <utility>

#include "persistence/SaveLoadController.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr Color kButton = Color::fromBytes(220, 190, 110);
constexpr Color kFace = Color::fromBytes(48, 55, 78);
// Over the login screens, below the message boxes: the questions are asked
// from both.
constexpr int32_t kConfirmLayer = 38;
constexpr int32_t kSavesLayer = 21;

Ref<Node> button(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string caption,
                 std::function<void()> onClick, int32_t font = kit::kBodyText) {
  return addPressButton(parent, std::move(name), pos, size, std::move(caption), kButton, font, std::move(onClick));
}

}  // namespace

void acceptFor(Game& game, bool deleteQuestion) {
  const Ref<Node>& panel = game.uiController().confirmPanel;
  if (!panel) return;
  setActive(panel->findChild("Accept"), !deleteQuestion);
  setActive(panel->findChild("AcceptDelete"), deleteQuestion);
}

void buildSaveDialogs(Game& game) {
  UIController& ui = game.uiController();
  SaveLoadController& saves = game.saveLoadController();
  GameController& gc = game.gameController();
  if (!ui.confirmPanel) return;

  // The confirm panel: the question, the two accepts and a decline. Its
  // size follows the question, so everything sits inside the smallest
  // (1000 x 400, and 900 wide as authored): the question between the close
  // button's row and the buttons' row, six lines of body text.
  Node& confirm = *ui.confirmPanel;
  confirm.canvasGroup()->renderLayer = kConfirmLayer;
  setActive(confirm.findChild("Title"), false);
  const Ref<Node> close = confirm.findChild("Close");
  const float top = (close ? close->position().y - close->size().y / 2 : 400.0f / 2) - kit::kGap;
  constexpr float kBottom = -130 + 45 + kit::kGap;
  Ref<Node> question = addNode(confirm, "Question", {0, (top + kBottom) / 2}, {900 - 48, top - kBottom});
  addLabel(*question, "", kit::kBodyText, kPanelInk, TextAlign::UpperCenter);
  question->setTakesTouch(false);
  ui.ConfirmText = question;
  ui.confirmPanelSize = ui.confirmPanel;
  button(confirm, "Accept", {-180, -130}, {300, 90}, "Yes", [&saves] { saves.confirmedPopUp(); });
  Ref<Node> del =
      button(confirm, "AcceptDelete", {-180, -130}, {300, 90}, "Delete", [&saves] { saves.deleteSaveFile(); });
  del->setActive(false);
  button(confirm, "Decline", {180, -130}, {300, 90}, "No", [&ui] { ui.closeConfirmButton(); });

  // The settings' save controls, on a page of their own. They act on the
  // character in play only: the cloud save writes the running game into its
  // own slot, so no game is written into another character's file.
  if (!ui.settingsPanel) return;
  Ref<Node> page = addClosedPanel(*ui.settingsPanel, "SavesPage", {0, 0}, {900, 700}, kFace, kSavesLayer);
  addLabel(*addNode(*page, "Title", {0, 280}, {800, 70}), "Saves", 44, kPanelInk);
  Game* g_ = &game;
  button(*page, "CloudSave", {0, 160}, {600, 90}, "Cloud save", [g_, &saves, &gc] {
    acceptFor(*g_, false);
    switch (gc.selectedCharacter) {
      case 0: saves.confirmPopupOne(1); break;
      case 1: saves.confirmPopupTwo(1); break;
      case 2: saves.confirmPopupThree(1); break;
      default: break;
    }
  });
  button(*page, "CloudLoad", {0, 50}, {600, 90}, "Cloud load", [g_, &saves] {
    acceptFor(*g_, false);
    saves.confirmPopup(0);
  });
  button(*page, "HardReset", {0, -60}, {600, 90}, "Hard reset", [g_, &saves] {
    acceptFor(*g_, false);
    saves.confirmPopup(2);
  });
  button(*page, "DeleteSave", {0, -170}, {600, 90}, "Delete save file", [g_, &saves] {
    acceptFor(*g_, true);
    saves.confirmDeleteFile();
  });
  button(*page, "Back", {0, -280}, {300, 80}, "Back", [&ui] { closePanel(ui.settingsPanel->findChild("SavesPage")); });
  button(
      *ui.settingsPanel, "Saves", {230, -405}, {420, 80}, "Saves",
      [&ui] { setPanel(ui.settingsPanel->findChild("SavesPage"), true); }, 32);
}

}  // namespace fw
