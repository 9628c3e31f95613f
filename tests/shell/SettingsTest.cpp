// The settings overlay, the help pages, the quit menu, the buy multipliers
// and the link buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "persistence/GoogleController.h"
#include "persistence/SaveLoadController.h"
#include "platform/core/App.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "support/ShellScreen.h"
#include "support/TestGame.h"

namespace fw {
namespace {

// Checks the settings overlay, the help pages, the buy multipliers, the ways of quitting and the
// link buttons through the UI controller. Results are read from panel alphas, from the list of
// files written and from the app object, which records a quit or a page request so that a test can
// look at it. Some quits finish inside the call, while a cloud quit saves locally first and then
// waits over later frames for the cloud or for its timeout. A derived fixture runs the same game
// as a browser build, where a cloud quit does not wait and links open nothing.
constexpr float kFrame = 1.0f / 60;

class Settings : public ::testing::Test {
 protected:
  // The flag picks the browser build, which is why g has no initialiser of its own below.
  explicit Settings(bool browser = false) : g(browser, true) {}
  // Returns the controller's list by reference, so a call after a save sees the new entries.
  const std::vector<std::string>& written() const { return game.saveLoadController().filesWritten(); }

  test::TestGame g;
  Game& game = *g.game;
  GameController& gc = game.gameController();
  UIController& ui = game.uiController();
  AppSettings& app = game.app();
};

TEST_F(Settings, TheVersionLineNamesTheCharacterAndTheStoredVersion) {
  // The stored index counts from 0 while the label counts from 1, so character 1 reads CHARACTER
  // 2.
  gc.selectedCharacter = 1;
  gc.gameVersionStored = 0.446f;
  ui.showSettingPanel();
  EXPECT_EQ(firstText(ui.gameversionText)->text(), "CHARACTER 2 | GAME VERSION: 0.446");
  EXPECT_EQ(panelAlpha(ui.settingsPanel), 1);
  ui.closeSettingPanel();
  EXPECT_EQ(panelAlpha(ui.settingsPanel), 0);
}

TEST_F(Settings, QualityAndFrameRateChoices) {
  ui.lowQual();
  EXPECT_EQ(app.qualityLevel(), 0);
  ui.highQual();
  EXPECT_EQ(app.qualityLevel(), 5);
  ui.lowFPS();
  EXPECT_EQ(app.targetFrameRate(), 30);
  ui.highFPS();
  EXPECT_EQ(app.targetFrameRate(), 60);
  ui.openPatch();
  EXPECT_EQ(panelAlpha(ui.patchnotes), 1);
  ui.closePatch();
  EXPECT_EQ(panelAlpha(ui.patchnotes), 0);
}

TEST_F(Settings, TheMultipliersCycleAndLabelTheirValue) {
  struct Case {
    // Member pointers let one loop run the same checks on six buttons that differ only in method,
    // field, label and steps.
    void (UIController::*press)();
    int32_t UIController::*field;
    Ref<Node> UIController::*label;
    std::vector<int32_t> values;
  } cases[] = {
      {&UIController::perkButtonScaler,
       &UIController::perkSlotScaler,
       &UIController::perkSlotScalerText,
       {10, 25, 50, 100, 250, 500, 1000, 1}},
      {&UIController::trainButtonScaler,
       &UIController::trainSlotScaler,
       &UIController::trainSlotScalerText,
       {5, 10, 25, 50, 100, 1}},
      {&UIController::passiveButtonScaler,
       &UIController::passiveSlotScaler,
       &UIController::passiveSlotScalerText,
       {5, 10, 25, 50, 100, 1}},
      {&UIController::shopButtonScaler,
       &UIController::skillSlotScaler,
       &UIController::skillSlotScalerText,
       {5, 10, 25, 1}},
      {&UIController::mapButtonScaler, &UIController::mapSlotScaler, &UIController::mapSlotScalerText, {5, 10, 25, 1}},
      {&UIController::gearButtonScaler,
       &UIController::gearSlotScaler,
       &UIController::gearSlotScalerText,
       {5, 10, 25, 1}},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh label, so the text checked can only come from that case's presses.
    Ref<Node> label = Node::create("Label");
    label->addText();
    ui.*c.label = label;
    // The counter starts at 1, the first press gives the first entry, and the final 1 shows the
    // cycle wrapping round.
    for (int32_t v : c.values) {
      std::invoke(c.press, ui);
      EXPECT_EQ(ui.*c.field, v);
      // A thousand is shortened to 1a on the label, although the field keeps the full 1000.
      EXPECT_EQ(label->text()->text(), v == 1000 ? "X1a" : "X" + std::to_string(v));
    }
    // A value outside the cycle stays.
    ui.*c.field = 7;
    std::invoke(c.press, ui);
    EXPECT_EQ(ui.*c.field, 7);
  }
}

TEST_F(Settings, HelpShowsOneTopicAtATime) {
  ui.combatLogOpen();
  ui.combatLogPanel();
  ui.openHelp();
  EXPECT_EQ(panelAlpha(ui.helpPanel), 1);
  EXPECT_EQ(panelAlpha(ui.combatPanel), 0);
  EXPECT_TRUE(ui.logOpened);  // lines still arrive while help is read
  ui.openHelpOptions(1);
  // Picked after topic 1, so the loop below also shows that the earlier page was hidden again.
  ui.openHelpOptions(3);
  for (int32_t i = 0; i < ui.helpContent.Length(); ++i) EXPECT_EQ(ui.helpContent[i]->activeSelf(), i == 3) << i;
  EXPECT_EQ(panelAlpha(ui.helpOptions), 1);
  EXPECT_EQ(panelAlpha(ui.helpPanel), 0);
  ui.openHelpOptions(40);  // no such page: all hidden, nothing breaks
  for (const Ref<Node>& page : ui.helpContent) EXPECT_FALSE(page->activeSelf());
  // Choosing a log page closes the help overlay too.
  ui.combatLogPanel();
  EXPECT_EQ(panelAlpha(ui.helpOptions), 0);
}

TEST_F(Settings, QuitOptionsSaveAsTheySayAndQuit) {
  // An option outside the menu must neither save nor quit. The list is still empty afterwards, so
  // the files found below come from option 1.
  ui.quitMenuOption(7);
  EXPECT_FALSE(app.quitRequested());
  EXPECT_TRUE(written().empty());
  ui.quitMenuOption(1);
  EXPECT_TRUE(app.quitRequested());
  EXPECT_NE(std::find(written().begin(), written().end(), "GameDataInfoOneB.dat"), written().end());
  EXPECT_NE(std::find(written().begin(), written().end(), "GameDataInfoOne.dat"), written().end());
}

TEST_F(Settings, QuitOptionFourSavesAndPlayGoesOn) {
  ui.showQuitMenu();
  ui.quitMenuOption(4);
  EXPECT_FALSE(written().empty());
  EXPECT_EQ(panelAlpha(ui.quitPanel), 0);
  // Runs a second past the cloud timeout, so a quit left pending by option 4 would have happened
  // by now.
  game.advance(UIController::kCloudSaveTimeout + 1, kFrame);
  EXPECT_FALSE(app.quitRequested());
}

TEST_F(Settings, ACloudQuitSavesLocallyAndQuitsOnceTheCloudWriteHasFinished) {
  ui.quitMenuOption(2);
  // The local file is written inside the call, before the cloud has answered, so progress is kept
  // whatever the cloud does.
  EXPECT_NE(std::find(written().begin(), written().end(), "GameDataInfoOne.dat"), written().end());
  EXPECT_FALSE(app.quitRequested());
  EXPECT_TRUE(ui.quitWaiting());
  ui.quitMenuOption(0);  // a second choice while waiting is not taken
  EXPECT_FALSE(app.quitRequested());
  // Sign-in, open and commit complete on the next frames.
  game.advance(0.5, kFrame);
  EXPECT_TRUE(app.quitRequested());
  // Exactly one message also shows that the refused second choice started no save of its own.
  EXPECT_EQ(test::popupTexts(game), std::vector<std::string>{"\nCloud save successful!\n"});
}

// A game-services client that never answers.
struct Silent final : GameServices {
  bool isSignedIn() const override { return false; }
  // Drops the callback, so whoever waits for the sign-in never hears of success or failure; the
  // other requests with callbacks do the same.
  void signIn(SignInMode, Done) override {}
  void signOut() override {}
  std::string userName() const override { return {}; }
  std::string userId() const override { return {}; }
  std::string serverAuthCode() override { return {}; }
  void reportScore(const std::string&, int64_t, Done) override {}
  void loadScores(const std::string&, ScoreStart, int, ScoreCollection, ScoreTimeSpan, ScoresDone) override {}
  void loadProfiles(const std::vector<std::string>&, ProfilesDone) override {}
  void showBoard(const std::string&) override {}
  void openSavedGame(const std::string&, SavedGameDone) override {}
  void readSavedGame(const SavedGameMeta&, SavedBytesDone) override {}
  void commitSavedGame(const SavedGameMeta&, const SavedGameUpdate&, const Bytes&, SavedGameDone) override {}
};

TEST_F(Settings, ACloudQuitGivesUpWaitingForACloudThatNeverAnswers) {
  Silent silent;
  // The controller takes the address, so silent has to stay alive while the game is stepped.
  game.googleController().platform = &silent;
  ui.quitMenuOption(2);
  // One second before the limit the game still waits. The next two seconds pass the limit by one,
  // and the quit goes through without an answer.
  game.advance(UIController::kCloudSaveTimeout - 1, kFrame);
  EXPECT_FALSE(app.quitRequested());
  game.advance(2, kFrame);
  EXPECT_TRUE(app.quitRequested());
}

TEST_F(Settings, LinksOpenTheirConfiguredPages) {
  WebLinks links;
  links.communityChat = "https://a.example/chat";
  links.webStore = "https://a.example/store";
  app.setWebLinks(links);
  ui.communityLink();
  ui.webStoreLink();
  ui.helpPageLink();
  // The requests are compared in calling order. The help page was not changed above, so it is
  // expected at its default.
  EXPECT_EQ(app.requestedUrls(),
            (std::vector<std::string>{"https://a.example/chat", "https://a.example/store", links.helpPage}));
}

class BrowserSettings : public Settings {
 protected:
  BrowserSettings() : Settings(true) {}
};

TEST_F(BrowserSettings, ACloudQuitWithoutCloudSavesQuitsAtOnce) {
  ui.quitMenuOption(3);
  EXPECT_NE(std::find(written().begin(), written().end(), "GameDataInfoOneB.dat"), written().end());
  // No frame is stepped in between: the quit is requested in the same call that wrote the local
  // file.
  EXPECT_TRUE(app.quitRequested());
}

TEST_F(BrowserSettings, LinksOpenNothing) {
  // Runs through the link buttons by member pointer; a single request from one of them would make
  // the list non-empty.
  for (void (UIController::*link)() :
       {&UIController::communityLink, &UIController::iconCreditsLink, &UIController::testProgrammeLink,
        &UIController::helpPageLink, &UIController::webPageLink, &UIController::webStoreLink})
    std::invoke(link, ui);
  EXPECT_TRUE(app.requestedUrls().empty());
}

}  // namespace
}  // namespace fw
