// The cloud saved games: a character written to its slot's saved game and
// read back, on one account and two, the longer played time winning a
// conflict, the version gate, and the records that are refused without
// changing anything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/GoogleController.h"
#include "persistence/RecordKit.h"
#include "persistence/SessionKit.h"
#include "platform/routines/Dispatcher.h"
#include "platform/savefile/RecordDump.h"
#include "platform/services/Services.h"
#include "stats/StatsController.h"
#include "support/RunUntilIdle.h"
#include "support/ShellScreen.h"
#include "support/TestGame.h"

namespace fw {
namespace {

using test::DataFolder;
using test::Session;

// Saves and loads a character through GoogleController::OpenSave and checks the live game, the
// popups, the log and the files afterwards. The fixture plays slot 0 and lets the dispatcher run
// dry before a test begins, and cloud() then runs one operation to its end, 1 saving and 0
// loading. The usual pattern is to save at one level, change the live level, load, and see which
// level comes back. Records from another device, old ones and broken ones are put in as conflicts
// whose played time makes them win or lose, and failing calls are armed one at a time on the
// faulty services.
const std::string kCopy = "GameDataInfoCloud.dat";

class Cloud : public ::testing::Test {
 protected:
  Cloud() : s(folder) {
    s.play(0);
    // Finishes the work queued by the start, so that it does not mix with the operation a test is
    // about.
    test::runUntilIdle(s.game->dispatcher());
  }

  Game& game() { return *s.game; }
  GoogleController& google() { return s.game->googleController(); }
  OnlineServices& services() { return s.game->services(); }
  int32_t& level() { return s.game->statsController().heroStats->LVL; }
  std::string lastPopup() {
    std::vector<std::string> p = s.popups();
    return p.empty() ? "" : p.back();
  }
  // One cloud operation to its end; whether it finished.
  bool cloud(int32_t saving) {
    // The callback writes to these locals by reference, so it has to run before the function
    // returns. A count of 1 shows that it did, and that it was not called twice; refused and
    // failed operations must report too.
    int heard = 0;
    bool finished = false;
    google().OpenSave(saving, [&](bool f) {
      ++heard;
      finished = f;
    });
    test::runUntilIdle(s.game->dispatcher());
    EXPECT_EQ(heard, 1);
    return finished;
  }
  // Bytes of the running game's record, changed by `change`.
  template <class F>
  Bytes recordBytes(F change) {
    // The record is filled afresh at each call, so it carries the game's values of that moment and
    // a case changes only the fields it is about.
    Ref<SaveData> r = test::fillRecord(game());
    change(*r);
    return writeRoot(*r);
  }
  // The whole record as text, so that one comparison before and after a failed load covers every
  // field the dump shows.
  std::string state() { return dump(*test::fillRecord(game())); }

  DataFolder folder;
  Session s;
};

TEST_F(Cloud, ACharacterSavedToTheCloudComesBackThroughACloudLoad) {
  level() = 33;
  // The played time is stored as hours * 3600 + 1 seconds, so 2 gives the 7201 expected below, 1
  // gives 3601 and 0 gives 1.
  s.gc().MaxPlayedTimeU = 2;
  EXPECT_TRUE(cloud(1));
  EXPECT_EQ(lastPopup(), "\nCloud save successful!\n");
  EXPECT_TRUE(s.logged("save status: Success"));
  // The slot's own saved game, with the played time and the moment.
  SavedGameMeta meta;
  services().games->openSavedGame("CloudDataOne", [&](ServiceStatus, const SavedGameMeta& m) { meta = m; });
  test::runUntilIdle(s.game->dispatcher());
  EXPECT_EQ(meta.playedTime, TimeSpan::fromSeconds(7201));
  // Compared to the second, so the session has to supply a set clock and not the machine's.
  EXPECT_EQ(meta.description, "Saved at 03/01/2024 00:00:00");

  // Differs from the saved 33, so a 33 after the load shows that the live level was replaced.
  level() = 5;
  const Bytes slotFile = folder.bytes("GameDataInfoOne.dat");
  EXPECT_TRUE(cloud(0));
  EXPECT_EQ(level(), 33);
  EXPECT_EQ(lastPopup(), "\nCloud load successful!\n");
  EXPECT_TRUE(s.logged("load status: Success"));
  EXPECT_FALSE(google().cloudloading);
  // Only the copy file is written by the load; the slot takes it at its
  // next save, which the restarted loading makes.
  EXPECT_TRUE(folder.has(kCopy));
  EXPECT_EQ(folder.bytes("GameDataInfoOne.dat"), slotFile);
  // Until now the slot's file was unchanged; this lets the restarted loading run and make the save
  // that writes level 33 into it.
  s.game->advance(6, 1.0f / 60);
  EXPECT_TRUE(s.gc().gameStarted);
  EXPECT_EQ(folder.record("GameDataInfoOne.dat")->heroStats->LVL, 33);
}

TEST_F(Cloud, EachSlotHasItsOwnSavedGameAndAPlayedTimeOfAtLeastOneSecond) {
  s.gc().MaxPlayedTimeU = 0;
  // The saved game's name follows selectedCharacter alone: the second slot is not played here, yet
  // the save goes to CloudDataTwo.
  s.gc().selectedCharacter = 1;
  EXPECT_TRUE(cloud(1));
  const std::string root = "localcloud/savedgames/local-0001/";
  FileStore& cloudFiles = *services().ownedFiles;
  EXPECT_TRUE(cloudFiles.exists(root + "CloudDataTwo.save").there());
  EXPECT_TRUE(cloudFiles.exists(root + "CloudDataOne.save").missing());
  SavedGameMeta meta;
  services().games->openSavedGame("CloudDataTwo", [&](ServiceStatus, const SavedGameMeta& m) { meta = m; });
  test::runUntilIdle(s.game->dispatcher());
  EXPECT_EQ(meta.playedTime, TimeSpan::fromSeconds(1));
  // No slot: nothing opened, nothing shown.
  const size_t shown = s.popups().size();
  // The slots are 0 to 2, so 3 names none. cloud() still expects its callback, which reports
  // false.
  s.gc().selectedCharacter = 3;
  EXPECT_FALSE(cloud(1));
  EXPECT_EQ(s.popups().size(), shown);
  EXPECT_FALSE(google().cloudBusy());
}

TEST_F(Cloud, TwoAccountsKeepTheirOwnSavedGames) {
  LocalGameServices& local = *services().localGames;
  level() = 10;
  ASSERT_TRUE(cloud(1));
  FileValue<PlayerProfile> second = local.createProfile("Second");
  ASSERT_TRUE(second);
  ASSERT_TRUE(local.switchProfile(second->id));
  // Signed out by the switch: the load signs in on demand, as Second, who
  // has never saved.
  EXPECT_FALSE(cloud(0));
  EXPECT_EQ(google().googleIDcurrent, "Second");
  EXPECT_EQ(lastPopup(), "\nNo cloud save found!\n");
  // A load that finds nothing leaves the live character as it was.
  EXPECT_EQ(level(), 10);
  level() = 20;
  ASSERT_TRUE(cloud(1));
  ASSERT_TRUE(local.switchProfile(LocalGameServices::kDefaultPlayerId));
  // Neither account's level, so the loads below have to bring back 10 for the default player and
  // then 20 for Second.
  level() = 1;
  ASSERT_TRUE(cloud(0));
  EXPECT_EQ(level(), 10);
  ASSERT_TRUE(local.switchProfile(second->id));
  ASSERT_TRUE(cloud(0));
  EXPECT_EQ(level(), 20);
}

TEST_F(Cloud, AConflictKeepsTheVersionWithTheLongerPlayedTime) {
  struct Case {
    double otherSeconds;
    int32_t loaded;
  };
  // The game's own save carries 3601 seconds. Against 7200 the injected record wins and level 99
  // loads; against 100 it loses and level 10 comes back.
  for (const Case& c : {Case{7200, 99}, Case{100, 10}}) {
    SCOPED_TRACE(c.otherSeconds);
    // Set again in each pass, because the load of the pass before has replaced the level.
    level() = 10;
    s.gc().MaxPlayedTimeU = 1;  // 3601 seconds
    ASSERT_TRUE(cloud(1));
    ASSERT_TRUE(services().localGames->injectConflict("CloudDataOne",
                                                      recordBytes([](SaveData& d) { d.heroStats->LVL = 99; }),
                                                      TimeSpan::fromSeconds(c.otherSeconds), "other device"));
    level() = 1;
    ASSERT_TRUE(cloud(0));
    EXPECT_EQ(level(), c.loaded);
  }
}

TEST_F(Cloud, TheGateRefusesARecordStamped044AndTakesOneStamped0441) {
  struct Case {
    float version;
    bool loads;
  };
  for (const Case& c : {Case{0.44f, false}, Case{0.441f, true}}) {
    SCOPED_TRACE(c.version);
    level() = 10;
    ASSERT_TRUE(cloud(1));
    // A copy left by an earlier pass would hide whether this load wrote one.
    folder.disk.remove(kCopy);
    // A million seconds outlasts the game's own save, so the conflict goes to this record and its
    // version decides whether it loads.
    ASSERT_TRUE(services().localGames->injectConflict(
        "CloudDataOne", recordBytes([&](SaveData& d) { d.gameVersionStored = c.version; }), TimeSpan::fromSeconds(1e6),
        "old"));
    // Kept to compare identity, not contents: a refused load must leave the same object in place,
    // while an accepted one puts another there.
    const Ref<SaveData> before = s.saves().GlobalData;
    EXPECT_EQ(cloud(0), c.loads);
    // The record loaded is the one read from the cloud.
    EXPECT_EQ(s.saves().GlobalData == before, !c.loads);
    if (c.loads) {
      ASSERT_TRUE(s.saves().GlobalData);
      EXPECT_EQ(s.saves().GlobalData->gameVersionStored, c.version);
    }
    EXPECT_EQ(lastPopup(), c.loads ? "\nCloud load successful!\n" : "\nCloud file is not compatible anymore!\n");
    EXPECT_EQ(folder.has(kCopy), c.loads);
    EXPECT_FALSE(google().cloudloading);
    // Lets the loading that a successful load restarts run before the next pass saves again.
    s.game->advance(6, 1.0f / 60);
  }
}

TEST_F(Cloud, ARecordThatCannotBeAppliedChangesNothing) {
  struct Case {
    const char* name;
    enum { Bytes_, FailOpen, FailRead } how;
    Bytes bytes;
    const char* popup;
  };
  level() = 10;
  ASSERT_TRUE(cloud(1));
  const Bytes garbage = {0x00, 0x01, 0x00, 0x00, 0x00, 0xff, 0x13, 0x37};
  const Case cases[] = {
      {"not a save stream", Case::Bytes_, garbage, "\nUnable to load!\n"},
      {"another root", Case::Bytes_, writeRoot(*New<UnitStats>()), "\nUnable to load!\n"},
      {"a loader fails", Case::Bytes_, recordBytes([](SaveData& d) { d.skillcost = nullptr; }), "\nUnable to load!\n"},
      {"the migration fails", Case::Bytes_, recordBytes([](SaveData& d) {
         // 0.441 passes the version gate, as the test above shows, so the load gets as far as the
         // missing heroStats.
         d.gameVersionStored = 0.441f;
         d.heroStats = nullptr;
       }),
       "\nUnable to load!\n"},
      {"the open fails", Case::FailOpen, {}, "\nNo cloud save found!\n"},
      {"the read fails", Case::FailRead, {}, "\nUnable to load!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.how == Case::Bytes_) {
      // The long played time makes the bad record win over the good save at level 10, which would
      // otherwise load and hide the failure.
      ASSERT_TRUE(
          services().localGames->injectConflict("CloudDataOne", c.bytes, TimeSpan::fromSeconds(1e6 + 1), "bad"));
    }
    // Each failure is armed for the next call of its kind, so it is set just before the load that
    // should meet it.
    if (c.how == Case::FailOpen) test::faultyGames(services()).failNext(test::GameServicesCall::OpenSaved);
    if (c.how == Case::FailRead) test::faultyGames(services()).failNext(test::GameServicesCall::ReadSaved);
    // Both are taken right before the load, so any difference afterwards comes from the load
    // itself.
    const std::string before = state();
    const std::vector<std::string> written = s.saves().filesWritten();
    EXPECT_FALSE(cloud(0));
    // The text tells the stages apart: a failed open reads as no save found, while a failed read
    // or a bad record reads as unable to load.
    EXPECT_EQ(lastPopup(), c.popup);
    EXPECT_EQ(state(), before);
    EXPECT_FALSE(google().cloudloading);
    EXPECT_FALSE(folder.has(kCopy));
    EXPECT_EQ(s.saves().filesWritten(), written);
    EXPECT_FALSE(google().cloudBusy());
  }
}

TEST_F(Cloud, ALoadedSlotIsMarkedAsHoldingACharacterAndTheOthersKeepTheirs) {
  ASSERT_TRUE(cloud(1));
  ASSERT_TRUE(services().localGames->injectConflict(
      "CloudDataOne", recordBytes([](SaveData& d) { d.charone = d.chartwo = d.charthree = false; }),
      TimeSpan::fromSeconds(1e6), "no flags"));
  // Set after the record was made, so the game says true where the record says false. The load has
  // to keep the game's flag for a slot it does not load, and set charone although the record
  // denies it.
  s.gc().charthree = true;
  ASSERT_TRUE(cloud(0));
  EXPECT_TRUE(s.gc().charone);
  EXPECT_FALSE(s.gc().chartwo);
  EXPECT_TRUE(s.gc().charthree);
  // The record came with charone false, so the flag was set before the copy was written.
  EXPECT_EQ(folder.record(kCopy)->charone, true);
}

TEST_F(Cloud, ACloudLoadGivesBackASlotWhoseFilesDidNotRead) {
  level() = 12;
  ASSERT_TRUE(cloud(1));
  const Bytes garbage = {0x00, 0x01, 0x00, 0x00, 0x00, 0xff, 0x13, 0x37};
  // Both files have to be spoiled, because a slot with one whole file loads from that one and does
  // not count as damaged.
  folder.put("GameDataInfoOne.dat", garbage);
  folder.put("GameDataInfoOneB.dat", garbage);
  s.saves().loadSlot(0);
  ASSERT_TRUE(s.saves().slotDamaged(0));
  ASSERT_TRUE(cloud(0));
  EXPECT_FALSE(s.saves().slotDamaged(0));
  // The load clears the damaged mark at once, but the slot's file becomes readable again only with
  // the save made here.
  s.game->advance(6, 1.0f / 60);
  ASSERT_TRUE(folder.record("GameDataInfoOne.dat"));
  EXPECT_EQ(folder.record("GameDataInfoOne.dat")->heroStats->LVL, 12);
}

TEST_F(Cloud, OneCloudOperationAtATime) {
  level() = 10;
  ASSERT_TRUE(cloud(1));
  // Had the second request below gone through, the cloud would hold this 3 and not the 10 saved
  // before.
  level() = 3;
  std::vector<std::string> heard;
  google().OpenSave(0, [&](bool f) { heard.push_back(f ? "load done" : "load failed"); });
  // The dispatcher has not run yet, so the load is still pending. The refusal is reported during
  // this call, which is why it is heard before the load ends.
  google().OpenSave(1, [&](bool f) { heard.push_back(f ? "save done" : "save refused"); });
  EXPECT_TRUE(s.logged("Cloud request refused: another cloud operation is still running"));
  test::runUntilIdle(s.game->dispatcher());
  EXPECT_EQ(heard, (std::vector<std::string>{"save refused", "load done"}));
  // The load read the copy it meant to: the one saved at level 10.
  EXPECT_EQ(level(), 10);
}

TEST_F(Cloud, FailedSignInOpenAndCommitEachSaySo) {
  // Signed out first, so that the save has to sign in and meets the armed failure.
  services().games->signOut();
  test::faultyGames(services()).failNext(test::GameServicesCall::SignIn);
  level() = 7;
  EXPECT_FALSE(cloud(1));
  EXPECT_EQ(lastPopup(), "\nFailed to sign in to Google Play Services\n");
  // The sign-in failure was used up by the call before, so this save signs in and fails one stage
  // later, at the open; the next one gets as far as the commit.
  test::faultyGames(services()).failNext(test::GameServicesCall::OpenSaved);
  EXPECT_FALSE(cloud(1));
  EXPECT_EQ(lastPopup(), "\nNo cloud save found!\n");
  test::faultyGames(services()).failNext(test::GameServicesCall::CommitSaved);
  EXPECT_FALSE(cloud(1));
  EXPECT_EQ(lastPopup(), "\nUnsuccessful cloud save!\n");
  EXPECT_TRUE(s.logged("save status: StorageError"));
  EXPECT_EQ(level(), 7);
}

TEST(CloudBrowser, WithoutOnlineServicesEveryCloudRequestSaysSo) {
  test::TestGame t(true, true);
  // Starts as true, so the false checked below can only have come from the callback.
  bool finished = true;
  t.game->googleController().OpenSave(1, [&](bool f) { finished = f; });
  test::runUntilIdle(t.game->dispatcher());
  EXPECT_FALSE(finished);
  EXPECT_EQ(test::popupTexts(*t.game),
            std::vector<std::string>{"\n\nCloud saving/loading available in Android app version.\n"});
  EXPECT_FALSE(t.game->services().games->isSignedIn());
}

}  // namespace
}  // namespace fw
