// The questions asked on the confirm panel before a save is overwritten or
// removed, and the accept that carries them out.
#include <string>
#include <vector>

#include "persistence/GoogleController.h"
#include "persistence/KeepRule.h"
#include "persistence/SaveLoadController.h"
#include "persistence/SlotFiles.h"
#include "platform/core/Log.h"
#include "platform/files/FileStore.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr Vec2 kQuestionSize{1000, 600};
constexpr Vec2 kDeleteSize{1000, 400};
// A refusal names the file and the folder's fault, a path or two each: its
// lines take the taller panel's room above the buttons.
constexpr Vec2 kRefusalSize{1000, 900};
constexpr const char* kAccountFile = kSaveFiles.account;

struct Question {
  const char* first;
  const char* second;
};

// Choices 0, 1 and 2.
constexpr Question kQuestions[] = {
    {"\n\n\nAre you sure you want to load from the cloud?\n", "Your local save file will be overwritten.\n"},
    {"\n\n\nAre you sure you want to save to the cloud?\n", "Your cloud save file will be overwritten.\n"},
    {"\n\n\nAre you sure you want to hard reset?\n", "Your current save file will be overwritten.\n"},
};

void ask(UIController& ui, const std::string& text, Vec2 size) {
  if (Text* t = firstText(ui.ConfirmText)) {
    t->setText(text);
    t->align = TextAlign::UpperCenter;
  }
  if (ui.confirmPanelSize) ui.confirmPanelSize->setSize(size);
  ui.showConfirmPanel();
}

void askChoice(UIController& ui, int32_t option) {
  const Question& q = kQuestions[option];
  ask(ui, std::string(q.first) + q.second, kQuestionSize);
}

}  // namespace

void SaveLoadController::confirmPopup(int32_t option) {
  confirmOption = option;
  if (option >= 0 && option <= 2) askChoice(game.uiController(), option);
}

// A question about slot 0 to 2; the cloud save writes the game into that
// slot's file first, asked or not.
void SaveLoadController::confirmPopupSlot(int32_t slot, int32_t option) {
  confirmOption = option;
  game.gameController().selectedCharacter = slot;
  if (option == 1) saveSequence();
  if (option == 0 || option == 1) askChoice(game.uiController(), option);
}

void SaveLoadController::confirmPopupOne(int32_t option) { confirmPopupSlot(0, option); }
void SaveLoadController::confirmPopupTwo(int32_t option) { confirmPopupSlot(1, option); }
void SaveLoadController::confirmPopupThree(int32_t option) { confirmPopupSlot(2, option); }

void SaveLoadController::resetCharacter(int32_t slot) {
  game.gameController().selectedCharacter = slot;
  confirmPopup(2);
}

void SaveLoadController::askNewCharacterOver(int32_t slot) {
  if (slot < 0 || slot > 2) return;
  confirmOption = 2;
  game.gameController().selectedCharacter = slot;
  // The slot's message without its opening blank line, so that the kept
  // names and the question fit above the panel's buttons.
  std::string text = slotCloudMessage(slot).substr(1);
  std::vector<std::string> kept = keptFiles(slot);
  if (!keptCopy_.empty()) kept.push_back(keptCopy_);
  for (size_t i = 0; i < kept.size(); ++i) text += (i ? ", " : "Kept as ") + kept[i];
  if (!kept.empty()) text += ".\n";
  text += "Start a new character in this slot?\n";
  ask(game.uiController(), text, kQuestionSize);
}

void SaveLoadController::confirmedPopUp() {
  UIController& ui = game.uiController();
  switch (confirmOption) {
    case 0:
      ui.closeConfirmButton();
      game.googleController().OpenSave(0);
      break;
    case 1:
      ui.closeConfirmButton();
      game.googleController().OpenSave(1);
      break;
    case 2:
      ui.closeConfirmButton();
      game.gameController().LoginMenu(1);
      break;
    default: break;
  }
}

void SaveLoadController::confirmDeleteFile() {
  ask(game.uiController(), "\n\nAre you sure you want to delete your save file?\n", kDeleteSize);
}

void SaveLoadController::deleteSaveFile() {
  FileStore& files = game.files();
  UIController& ui = game.uiController();
  const Presence account = files.exists(kAccountFile);
  // A file that cannot be looked at is not "not found": the player hears
  // why, and the question stays for another try once it is mended.
  if (account.unknown()) {
    game.log().failure(std::string("Deleting ") + kAccountFile + " failed: " + account.error());
    ask(ui, "Nothing was deleted: " + account.error() + "\n", kRefusalSize);
    return;
  }
  if (account.missing()) {
    ask(ui, "\n\nNo save file found!\n", kDeleteSize);
    return;
  }
  if (FileResult r = files.remove(kAccountFile); !r) {
    // The file is still there: the question stays for another try.
    game.log().failure(std::string("Deleting ") + kAccountFile + " failed: " + r.error);
    return;
  }
  ui.closeConfirmButton();
  LoadJustAccount();
}

}  // namespace fw
