// The game screen's settings dialog: the version line, the battle-text
// switch, the grid of choices (quality, frame rate, patch notes and links,
// with the saves' button in its last cell) and the patch notes' dialog.
#include <cstdint>
#include <iterator>
#include <string>

#include "platform/core/App.h"
#include "scene/GameSceneParts.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"
#include "shell/UIController.h"

namespace fw::game_scene {

namespace {

// A line of the settings, the version or the battle-text switch: as high
// as a button.
constexpr float kSettingsLine = kit::kButtonHeight;
// The settings' buttons, two a row, the saves' button after them.
constexpr int32_t kSettingsChoices = 11;
constexpr int32_t kSettingsRows = (kSettingsChoices + 2) / 2;

}  // namespace

void Builder::settingsDialog() {
  ui.settingsPanel = overlay("SettingsPanel", {1000, 900}, "Settings", &UIController::closeSettingPanel);
  Stack settingsColumn = Stack::column(belowTitle(*ui.settingsPanel));
  const Box versionBox = settingsColumn.next(kSettingsLine);
  ui.gameversionText = addCaption(*ui.settingsPanel, "Version", versionBox.at, versionBox.size, "", kit::kBodyText,
                                  TextAlign::MiddleCenter, kit::kPanelDim);
  // The switch's label lies in the switch's own rectangle, right of its
  // box, so a tap on the words flips it too.
  const Box toggleBox = settingsColumn.next(kSettingsLine);
  Ref<Node> textToggle = addNode(*ui.settingsPanel, "BattleTextToggle", toggleBox);
  textToggle->addToggle().setIsOn(true, false);
  Stack toggleRow = Stack::row(Box{{0, 0}, toggleBox.size});
  toggleRow.next(kSettingsLine);
  const Box label = toggleRow.rest();
  addCaption(*textToggle, "Label", label.at, label.size, "Battle texts", kit::kLeadText, TextAlign::MiddleLeft);
  ui.battletext = textToggle;
  settingsChoices();
}

// Where the settings' buttons lie: below the title, the version line and
// the battle-text switch.
Box Builder::settingsGrid(const Node& settings) {
  Stack column = Stack::column(belowTitle(settings));
  column.next(kSettingsLine);
  column.next(kSettingsLine);
  return column.rest();
}

// The saves' button (scene/SaveDialogScene.cpp) in the settings' last
// cell.
void Builder::placeSavesButton() {
  Node& settings = *ui.settingsPanel;
  const Ref<Node> saves = settings.findChild("Saves");
  if (!saves) return;
  const Box cell = gridCell(settingsGrid(settings), 2, kSettingsRows, kSettingsChoices);
  saves->setPosition(cell.at);
  saves->setSize(cell.size);
  if (const Ref<Node> label = saves->findChild("Label")) label->setSize(cell.size);
}

// The settings' quality, frame-rate, patch-notes and link buttons.
void Builder::settingsChoices() {
  Node& settings = *ui.settingsPanel;
  struct Choice {
    const char* name;
    const char* caption;
    void (UIController::*press)();
  };
  const Choice choices[] = {
      {"LowQuality", "Low quality", &UIController::lowQual},
      {"HighQuality", "High quality", &UIController::highQual},
      {"LowFps", "30 FPS", &UIController::lowFPS},
      {"HighFps", "60 FPS", &UIController::highFPS},
      {"PatchNotes", "Patch notes", &UIController::openPatch},
      {"Community", "Community", &UIController::communityLink},
      {"IconCredits", "Icon credits", &UIController::iconCreditsLink},
      {"Testing", "Testing", &UIController::testProgrammeLink},
      {"HelpPage", "Help page", &UIController::helpPageLink},
      {"WebPage", "Web page", &UIController::webPageLink},
      {"WebStore", "Web store", &UIController::webStoreLink},
  };
  // Two columns below the version and the battle-text switch; the saves'
  // button takes the last cell (scene/SaveDialogScene.cpp).
  static_assert(std::size(choices) == kSettingsChoices);
  const Box grid = settingsGrid(settings);
  for (int32_t i = 0; i < kSettingsChoices; ++i) {
    const Box cell = gridCell(grid, 2, kSettingsRows, i);
    addPressButton(settings, choices[i].name, cell.at, cell.size, choices[i].caption, kit::kButtonFace, kit::kBodyText,
                   [&u = ui, press = choices[i].press] { (u.*press)(); });
  }
  // The quality and the frame rate in force, each pair's chosen one.
  AppSettings& app = game.app();
  const Follows display{{}, &app};
  markOpenPage({{settings.findChild("LowQuality"), [&app] { return app.qualityLevel() == 0; }, display},
                {settings.findChild("HighQuality"), [&app] { return app.qualityLevel() == 5; }, display},
                {settings.findChild("LowFps"), [&app] { return app.targetFrameRate() == 30; }, display},
                {settings.findChild("HighFps"), [&app] { return app.targetFrameRate() == 60; }, display}});
  ui.patchnotes = overlay("PatchNotes", {1000, 1200}, "Patch notes", &UIController::closePatch);
  const Box notes = belowTitle(*ui.patchnotes);
  addCaption(*ui.patchnotes, "Text", notes.at, notes.size,
             "Game speed boosters, advert boosts and promo codes.\nSettings, help pages and the quit menu.",
             kit::kBodyText, TextAlign::UpperLeft, kit::kPanelInk);
}

}  // namespace fw::game_scene
