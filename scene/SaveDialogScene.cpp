#include "scene/SaveDialogScene.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "persistence/SaveLoadController.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

namespace {

// Over the login screens, below the message boxes: the questions are asked
// from both.
constexpr int32_t kConfirmLayer = 38;
constexpr int32_t kSavesLayer = 21;

Ref<Node> button(Node& parent, std::string name, const Box& b, std::string caption, std::function<void()> onClick,
                 int32_t font = kit::kBodyText) {
  return addPressButton(parent, std::move(name), b.at, b.size, std::move(caption), kit::kButtonFace, font,
                        std::move(onClick));
}

// Keeps the question between the buttons' row and the close button's row
// as the game sizes the panel: a taller panel gives a long question (a
// refusal with its reason) the room above the authored one, so that it
// reads whole above the buttons.
class QuestionRoom final : public Behaviour {
 public:
  explicit QuestionRoom(Box authored) : authored_(authored) {}
  void onFirstEnable() override { layOut(); }
  void onResize() override { layOut(); }

 private:
  void layOut() {
    const Ref<Node> question = node().findChild("Question");
    if (!question) return;
    const float top = std::max(authored_.top(), dialogCloseBox(node().size()).bottom() - kit::kGap);
    place(*question, Box::spanning(authored_.left(), authored_.bottom(), authored_.right(), top));
  }

  Box authored_;
};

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
  // (1000 x 400, and 900 wide as authored): the buttons' row along its foot,
  // the question between the close button's row and the buttons' row, six
  // lines of body text; in a taller panel the question reaches up to its
  // close button's row (QuestionRoom).
  Node& confirm = *ui.confirmPanel;
  confirm.canvasGroup()->renderLayer = kConfirmLayer;
  setActive(confirm.findChild("Title"), false);
  Stack smallest = Stack::column(innerBox({900, 400}));
  const std::vector<Box> answers = Stack::row(smallest.last(90)).split(2);
  const Box yes{answers[0].at, {300, answers[0].size.y}};
  const Box no{answers[1].at, {300, answers[1].size.y}};
  const Ref<Node> close = confirm.findChild("Close");
  const float top = (close ? close->position().y - close->size().y / 2 : 400.0f / 2) - kit::kGap;
  const float bottom = yes.top() + kit::kGap;
  const Box room = Box::spanning(smallest.rest().left(), bottom, smallest.rest().right(), top);
  Ref<Node> question = addNode(confirm, "Question", room);
  addLabel(*question, "", kit::kBodyText, kit::kPanelInk, TextAlign::UpperCenter);
  question->setTakesTouch(false);
  confirm.addBehaviour<QuestionRoom>(room);
  ui.ConfirmText = question;
  ui.confirmPanelSize = ui.confirmPanel;
  button(confirm, "Accept", yes, "Yes", [&saves] { saves.confirmedPopUp(); });
  Ref<Node> del = button(confirm, "AcceptDelete", yes, "Delete", [&saves] { saves.deleteSaveFile(); });
  del->setActive(false);
  button(confirm, "Decline", no, "No", [&ui] { ui.closeConfirmButton(); });

  // The settings' save controls, on a page of their own. They act on the
  // character in play only: the cloud save writes the running game into its
  // own slot, so no game is written into another character's file.
  if (!ui.settingsPanel) return;
  // A dialog of its own over the settings: its backdrop dims them and takes
  // the taps meant for them while it is open. The title over the four
  // actions, each centred in its share of the column, and the back button
  // at the foot.
  Ref<Node> page = addClosedPanel(*ui.settingsPanel, "SavesPage", {0, 0}, {900, 700}, kit::kDialogFace, kSavesLayer);
  page->canvasGroup()->modal = true;
  Stack column = Stack::column(innerBox(page->size()));
  addLabel(*addNode(*page, "Title", column.next(70)), "Saves", kit::kHeading, kit::kPanelInk);
  const Box back = column.last(80);
  const std::vector<Box> shares = column.split(4);
  const auto action = [&shares](int32_t i) { return Box{shares[static_cast<size_t>(i)].at, {600, 90}}; };
  Game* g_ = &game;
  button(*page, "CloudSave", action(0), "Cloud save", [g_, &saves, &gc] {
    acceptFor(*g_, false);
    switch (gc.selectedCharacter) {
      case 0: saves.confirmPopupOne(1); break;
      case 1: saves.confirmPopupTwo(1); break;
      case 2: saves.confirmPopupThree(1); break;
      default: break;
    }
  });
  button(*page, "CloudLoad", action(1), "Cloud load", [g_, &saves] {
    acceptFor(*g_, false);
    saves.confirmPopup(0);
  });
  button(*page, "HardReset", action(2), "Hard reset", [g_, &saves] {
    acceptFor(*g_, false);
    saves.confirmPopup(2);
  });
  button(*page, "DeleteSave", action(3), "Delete save file", [g_, &saves] {
    acceptFor(*g_, true);
    saves.confirmDeleteFile();
  });
  button(*page, "Back", Box{back.at, {300, back.size.y}}, "Back",
         [&ui] { closePanel(ui.settingsPanel->findChild("SavesPage")); });
  // The settings place it in their grid's last cell (scene/GameSceneSettings.cpp).
  button(
      *ui.settingsPanel, "Saves", Box{{0, 0}, {kit::kButtonMinWidth, kit::kButtonHeight}}, "Saves",
      [&ui] { setPanel(ui.settingsPanel->findChild("SavesPage"), true); }, kit::kBodyText);
}

}  // namespace fw
