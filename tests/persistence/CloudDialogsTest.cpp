// The questions on the confirm panel before a cloud save, a cloud load, a
// hard reset and deleting the account file, the accept that carries each
// out, a decline, and the controls of the settings and the login screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/GoogleController.h"
#include "persistence/SessionKit.h"
#include "platform/routines/Dispatcher.h"
#include "platform/services/Services.h"
#include "stats/StatsController.h"
#include "support/RunUntilIdle.h"

namespace fw {
namespace {

using test::DataFolder;
using test::Session;

// Asks questions through SaveLoadController, the settings page and the login options, answers them
// on the confirm panel, and checks the panel, the slot state, the live level and the files on
// disk. The fixture holds a data folder and a game session on it, and its helpers look the
// controls up again at each call. Cloud work finishes later on the dispatcher, so tests that
// accept a cloud question call settle() before they read popups or levels. The questions share one
// panel and one confirmOption, so a test that asks several in a row sees what the previous one
// left.
constexpr float kFrame = 1.0f / 60;
const std::string kAccount = "GameDataInfo.dat";
// play() alone leaves no such file; the deletion test has SaveB() write it and expects it to
// survive the delete.
const std::string kAccountBackup = "GameDataInfoB.dat";

class CloudDialogs : public ::testing::Test {
 protected:
  CloudDialogs() : s(folder) {}

  UIController& ui() { return s.game->uiController(); }
  SaveLoadController& saves() { return s.saves(); }
  std::string question() { return firstText(ui().ConfirmText)->text(); }
  Vec2 panelSize() { return ui().confirmPanelSize->size(); }
  bool panelOpen() { return panelAlpha(ui().confirmPanel) == 1; }
  // Calls the button's handler directly, with no pointer event sent. A failed ASSERT returns from
  // this helper only, so the test itself carries on after it.
  void press(const Ref<Node>& control) {
    ASSERT_TRUE(control);
    ASSERT_TRUE(control->button());
    control->button()->onClick();
  }
  Ref<Node> savesControl(const char* name) { return ui().settingsPanel->find(std::string("SavesPage/") + name); }
  Ref<Node> confirmControl(const char* name) { return ui().confirmPanel->findChild(name); }
  // The order matters: the dispatcher first finishes the queued cloud work, then game time passes
  // so that the loading it restarted can reach the slot's next save.
  void settle() {
    test::runUntilIdle(s.game->dispatcher());
    s.game->advance(6, kFrame);
  }
  // Looked up anew at each call, so it reads the statistics in use after a load or a reset.
  // Assigning through it changes the live hero.
  int32_t& level() { return s.game->statsController().heroStats->LVL; }
  // Gives an empty string when nothing was shown, since back() on an empty vector is undefined.
  std::string lastPopup() {
    std::vector<std::string> p = s.popups();
    return p.empty() ? "" : p.back();
  }

  // Declared before the session built on it: members are constructed in this order and destroyed
  // in reverse, so the folder outlives the session.
  DataFolder folder;
  Session s;
};

TEST_F(CloudDialogs, EachQuestionIsAskedAloneAtItsSize) {
  struct Case {
    int32_t option;
    const char* text;
  };
  // Option 0 has to stay last: the delete question further down is expected to leave confirmOption
  // at that 0.
  const Case cases[] = {
      {2, "\n\n\nAre you sure you want to hard reset?\nYour current save file will be overwritten.\n"},
      {1, "\n\n\nAre you sure you want to save to the cloud?\nYour cloud save file will be overwritten.\n"},
      {0, "\n\n\nAre you sure you want to load from the cloud?\nYour local save file will be overwritten.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    // The panel is still open from the previous case, so comparing the whole text also shows that
    // nothing of the earlier question remains.
    saves().confirmPopup(c.option);
    EXPECT_EQ(saves().confirmOption, c.option);
    EXPECT_EQ(question(), c.text);
    EXPECT_EQ(firstText(ui().ConfirmText)->align, TextAlign::UpperCenter);
    EXPECT_EQ(panelSize(), (Vec2{1000, 600}));
    EXPECT_TRUE(panelOpen());
  }
  // The delete question keeps the pending choice.
  saves().confirmDeleteFile();
  EXPECT_EQ(question(), "\n\nAre you sure you want to delete your save file?\n");
  EXPECT_EQ(panelSize(), (Vec2{1000, 400}));
  EXPECT_EQ(saves().confirmOption, 0);
  // Any other choice is kept and shows nothing; its accept does nothing.
  ui().closeConfirmButton();
  // The panel was closed just before, so finding it closed shows that option 5 did not open it.
  saves().confirmPopup(5);
  EXPECT_EQ(saves().confirmOption, 5);
  EXPECT_FALSE(panelOpen());
  saves().confirmedPopUp();
  EXPECT_FALSE(panelOpen());
  // Opened by hand for the other half of the check: an accept with option 5 leaves an open panel
  // open, where an accepted known choice closes it.
  ui().showConfirmPanel();
  saves().confirmedPopUp();
  EXPECT_TRUE(panelOpen());
}

TEST_F(CloudDialogs, APerSlotCloudSaveWritesTheSlotFirstAndADeclineLeavesItWritten) {
  s.play(0);
  // Playing the slot may already have written these, so they are removed; finding them again
  // proves that asking the question wrote them.
  for (const char* f : {"GameDataInfoMain.dat", "GameDataInfoTwo.dat", kAccount.c_str()}) folder.disk.remove(f);
  // The slot comes from the method, index 1 here, while the argument 1 is the cloud save option.
  saves().confirmPopupTwo(1);
  EXPECT_EQ(s.gc().selectedCharacter, 1);
  for (const char* f : {"GameDataInfoMain.dat", "GameDataInfoTwo.dat", kAccount.c_str()})
    EXPECT_TRUE(folder.has(f)) << f;
  EXPECT_EQ(question(),
            "\n\n\nAre you sure you want to save to the cloud?\nYour cloud save file will be overwritten.\n");
  press(confirmControl("Decline"));
  EXPECT_FALSE(panelOpen());
  EXPECT_EQ(s.gc().selectedCharacter, 1);
  EXPECT_TRUE(folder.has("GameDataInfoTwo.dat"));
  test::runUntilIdle(s.game->dispatcher());
  // Checked after the dispatcher has run dry, so a save still queued by the question would have
  // reached the cloud folder by now.
  EXPECT_TRUE(s.game->services().ownedFiles->exists("localcloud/savedgames/local-0001/CloudDataTwo.save").missing());
  // A per-slot question has no hard reset, and option 0 writes nothing.
  folder.disk.remove("GameDataInfoThree.dat");
  saves().confirmPopupThree(0);
  EXPECT_FALSE(folder.has("GameDataInfoThree.dat"));
  EXPECT_EQ(question(),
            "\n\n\nAre you sure you want to load from the cloud?\nYour local save file will be overwritten.\n");
}

// In play: saved to the cloud, hard-reset, and back through a cloud load,
// each through the settings' controls and the panel's accept.
TEST_F(CloudDialogs, ACharacterSavedToTheCloudAndHardResetComesBackThroughACloudLoad) {
  s.play(0);
  // 33 is the value followed through the test: the cloud keeps it, the hard reset brings the live
  // level and the slot's file to 1, and the cloud load has to bring both back to 33.
  level() = 33;
  press(savesControl("CloudSave"));
  // The panel has two accept buttons, one for the pending choice and one for the delete question,
  // and just the one that fits may be active.
  EXPECT_TRUE(confirmControl("Accept")->activeSelf());
  EXPECT_FALSE(confirmControl("AcceptDelete")->activeSelf());
  EXPECT_EQ(saves().confirmOption, 1);
  EXPECT_EQ(s.gc().selectedCharacter, 0);
  press(confirmControl("Accept"));
  EXPECT_FALSE(panelOpen());
  settle();
  EXPECT_EQ(lastPopup(), "\nCloud save successful!\n");

  press(savesControl("HardReset"));
  EXPECT_EQ(saves().confirmOption, 2);
  press(confirmControl("Accept"));
  // Read before settle(), so the reset has to be logged during the accept itself.
  EXPECT_TRUE(s.logged("Reset account"));
  settle();
  EXPECT_EQ(level(), 1);
  EXPECT_EQ(folder.record("GameDataInfoOne.dat")->heroStats->LVL, 1);

  press(savesControl("CloudLoad"));
  EXPECT_EQ(saves().confirmOption, 0);
  press(confirmControl("Accept"));
  settle();
  EXPECT_EQ(lastPopup(), "\nCloud load successful!\n");
  EXPECT_EQ(level(), 33);
  EXPECT_TRUE(s.gc().gameStarted);
  EXPECT_EQ(folder.record("GameDataInfoOne.dat")->heroStats->LVL, 33);
}

TEST_F(CloudDialogs, AHardResetOfTheThirdSlotMakesANewCharacterThere) {
  s.game->gameController().Start();
  // Here the 2 is the slot's index, counted from 0, so the third slot's file is the one expected.
  saves().resetCharacter(2);
  EXPECT_EQ(s.gc().selectedCharacter, 2);
  EXPECT_TRUE(panelOpen());
  saves().confirmedPopUp();
  EXPECT_FALSE(panelOpen());
  EXPECT_TRUE(s.gc().charthree);
  EXPECT_TRUE(folder.has("GameDataInfoThree.dat"));
  // Slot 0 was not played in this session, so its file would appear only if the reset wrote to the
  // wrong slot.
  EXPECT_FALSE(folder.has("GameDataInfoOne.dat"));
}

TEST_F(CloudDialogs, DeletingRemovesOnlyTheAccountFileAndReadsTheAccountAgain) {
  struct Case {
    const char* name;
    bool accountFile;
    bool backup;
  };
  for (const Case& c : {Case{"no backup", true, false}, Case{"a backup", true, true}, Case{"no file", false, false}}) {
    SCOPED_TRACE(c.name);
    // These hide the fixture's folder and session, so that files, flags and popups of one case do
    // not reach the next.
    DataFolder folder;
    Session s(folder);
    s.play(0);
    GameController& gc = s.gc();
    SaveLoadController& saves = s.saves();
    UIController& ui = s.game->uiController();
    if (c.backup) {
      // The backup knows of a third character; the live account forgets it.
      gc.charthree = true;
      ASSERT_TRUE(saves.SaveB());
    }
    gc.charthree = false;
    if (!c.accountFile) folder.disk.remove(kAccount);
    // Starting the slot may have shown popups of its own, so the check at the end compares against
    // this count.
    const size_t shown = s.popups().size();
    ASSERT_EQ(folder.has(kAccount), c.accountFile);
    // Through the settings' control: the delete question has its own accept.
    Ref<Node> control = ui.settingsPanel->find("SavesPage/DeleteSave");
    ASSERT_TRUE(control);
    control->button()->onClick();
    Ref<Node> accept = ui.confirmPanel->findChild("AcceptDelete");
    EXPECT_TRUE(accept->activeSelf());
    EXPECT_FALSE(ui.confirmPanel->findChild("Accept")->activeSelf());
    accept->button()->onClick();
    EXPECT_FALSE(folder.has(kAccount));
    EXPECT_EQ(folder.has(kAccountBackup), c.backup);
    EXPECT_TRUE(folder.has("GameDataInfoOne.dat"));
    EXPECT_TRUE(folder.has("GameDataInfoMain.dat"));
    if (c.accountFile) {
      EXPECT_EQ(panelAlpha(ui.confirmPanel), 0);
      // Reading the account again takes the third character from the backup if there is one: false
      // becomes true with a backup and stays false without.
      EXPECT_EQ(gc.charthree, c.backup);
      EXPECT_TRUE(gc.charone);
      EXPECT_EQ(gc.NewAccountStartBool, 0);
    } else {
      // With nothing to delete, the panel stays open and its question gives way to the message.
      EXPECT_EQ(panelAlpha(ui.confirmPanel), 1);
      EXPECT_EQ(firstText(ui.ConfirmText)->text(), "\n\nNo save file found!\n");
      EXPECT_EQ(ui.confirmPanelSize->size(), (Vec2{1000, 400}));
    }
    // No "Save file is corrupted." or other message from the reading.
    EXPECT_EQ(s.popups().size(), shown);
  }
}

// Before any character is played, the login screen's options load a slot
// from the cloud.
TEST_F(CloudDialogs, TheLoginOptionsLoadASlotFromTheCloud) {
  {
    Session a(folder);
    a.play(0);
    a.game->statsController().heroStats->LVL = 33;
    a.quit();
  }
  // Taken after the first session has quit, so the bytes hold the level 33 set there.
  const Bytes character = folder.bytes("GameDataInfoOne.dat");
  GameController& gc = s.gc();
  gc.Start();
  test::runUntilIdle(s.game->dispatcher());
  GameServices& games = *s.game->services().games;
  ASSERT_TRUE(games.isSignedIn());
  // The commit needs the metadata that the open hands back, so it is made inside the callback. The
  // bytes come from slot one's file but go under the second slot's name, so the load has to mark
  // the slot it was asked for. The references captured stay valid because the dispatcher is run
  // before this scope ends.
  games.openSavedGame("CloudDataTwo", [&](ServiceStatus, const SavedGameMeta& m) {
    games.commitSavedGame(m, SavedGameUpdate{TimeSpan::fromSeconds(10), "elsewhere"}, character,
                          [](ServiceStatus, const SavedGameMeta&) {});
  });
  test::runUntilIdle(s.game->dispatcher());
  EXPECT_FALSE(gc.chartwo);

  gc.Options();
  // The controls count slots from 1 and selectedCharacter from 0, so CloudLoad2 selects 1 and
  // HardReset3 below selects 2.
  press(gc.optionPanel->findChild("CloudLoad2"));
  EXPECT_EQ(gc.selectedCharacter, 1);
  EXPECT_EQ(saves().confirmOption, 0);
  press(confirmControl("Accept"));
  settle();
  EXPECT_EQ(lastPopup(), "\nCloud load successful!\n");
  EXPECT_TRUE(gc.chartwo);
  EXPECT_TRUE(gc.gameStarted);
  EXPECT_EQ(level(), 33);
  // Its next save went to the second slot's own file.
  EXPECT_EQ(folder.record("GameDataInfoTwo.dat")->heroStats->LVL, 33);

  // A hard reset from the login options starts the slot anew.
  press(gc.optionPanel->findChild("HardReset3"));
  EXPECT_EQ(gc.selectedCharacter, 2);
  EXPECT_EQ(saves().confirmOption, 2);
}

}  // namespace
}  // namespace fw
