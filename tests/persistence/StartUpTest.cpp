// A session from the start: the account file and the character buttons, a
// new account through the eleven loading stages to its first battle and
// autosave, a saved slot loaded after a restart, damaged files and a write
// killed half-way.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "battle/BattleController.h"
#include "economy/SupplyController.h"
#include "persistence/SessionKit.h"
#include "platform/files/DiskFileStore.h"
#include "platform/screen/Screen.h"
#include "progression/AscendController.h"
#include "shell/PopUp.h"
#include "shell/WorldController.h"
#include "stats/StatsController.h"
#include "support/TempFolder.h"

namespace fw {
namespace {

using test::DataFolder;
using test::Session;

constexpr float kFrame = 1.0f / 60;
const std::string kMain = "GameDataInfoOne.dat";
const std::string kBackup = "GameDataInfoOneB.dat";
const std::string kAccount = "GameDataInfo.dat";
const std::string kAccountBackup = "GameDataInfoB.dat";
const std::string kCopy = "GameDataInfoMain.dat";
const Bytes kGarbage = {0x00, 0x01, 0x00, 0x00, 0x00, 0xff, 0x13, 0x37, 0x42};

std::string textOf(const Ref<Node>& n) { return firstText(n) ? firstText(n)->text() : "<none>"; }

struct LiveRoutines : Recorder {
  std::map<std::string, int> live;
  std::map<std::string, int> starts;
  void started(std::string_view name, const void*, GroupId) override {
    ++live[std::string(name)];
    ++starts[std::string(name)];
  }
  void stopped(std::string_view name, const void*, GroupId) override { --live[std::string(name)]; }
  void finished(std::string_view name, const void*, GroupId) override { --live[std::string(name)]; }
};

// A saved character in slot 1: a new account played to its first battle,
// then quit.
int32_t savedHero(DataFolder& folder, int32_t level) {
  Session a(folder);
  a.play(0);
  a.game->statsController().heroStats->LVL = level;
  a.quit();
  return level;
}

// Slot 1 played to its first battle, its backups written, then quit: every
// save file of the slot and the account there, and the copy file.
void savedWithBackups(FileStore& files) {
  Session a(files);
  a.play(0);
  ASSERT_TRUE(a.saves().backupSequence());
  a.quit();
}
void savedWithBackups(DataFolder& folder) { savedWithBackups(folder.faults); }

TEST(StartUp, ANewAccountLoadsInElevenStagesStartsItsFirstBattleAndAutosavesAfter300Seconds) {
  DataFolder folder;
  Session s(folder);
  GameController& gc = s.gc();
  UIController& ui = s.game->uiController();
  gc.Start();
  EXPECT_EQ(panelAlpha(gc.loginPanel), 1);
  EXPECT_EQ(textOf(gc.newGameText), "NEW GAME");
  EXPECT_EQ(textOf(gc.gameVersionText), "v0.446");
  EXPECT_EQ(gc.NewAccountStartBool, 1);
  const Ref<Node> buttons[] = {s.saves().charOne, s.saves().charTwo, s.saves().charThree};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(textOf(buttons[k]), "New Character " + std::to_string(k + 1));
    EXPECT_EQ(firstText(buttons[k])->fontSize, 150);
  }
  EXPECT_TRUE(s.popups().empty());

  gc.openSelectScreen();
  EXPECT_EQ(panelAlpha(gc.characterPanel), 1);
  EXPECT_EQ(panelAlpha(gc.loginPanel), 0);
  const double chosen = s.game->scheduler().timeExact();
  gc.selectedChar(1);
  // The new account is written at once, before any loading stage waits.
  EXPECT_TRUE(gc.chartwo);
  EXPECT_TRUE(folder.has("GameDataInfoTwo.dat"));
  EXPECT_TRUE(folder.has(kAccount));
  EXPECT_TRUE(folder.has(kCopy));
  EXPECT_EQ(s.game->battleController().gameSpeed, 1);

  std::vector<std::string> stages{textOf(gc.progressText)};
  std::vector<float> bars{ui.loadingProgress};
  while (gc.loading()) {
    s.game->step(kFrame);
    if (textOf(gc.progressText) != stages.back()) {
      stages.push_back(textOf(gc.progressText));
      bars.push_back(ui.loadingProgress);
    }
  }
  EXPECT_EQ(stages, (std::vector<std::string>{"USER INTERFACE", "PVP", "GEARS", "MAPS", "INVENTORY", "TREE", "SKILLS",
                                              "DAILY", "QUESTS", "PETS", "DONE!"}));
  // The bar as each stage's text turns: the stage before has added its ten.
  EXPECT_EQ(bars, (std::vector<float>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100}));
  // Eleven waits of 0.35 s, each ending on the first frame past it.
  EXPECT_NEAR(s.game->scheduler().timeExact() - chosen, 3.85, 11 * kFrame);
  EXPECT_TRUE(gc.gameStarted);
  EXPECT_FALSE(ui.gameLoading);
  EXPECT_EQ(panelAlpha(gc.loadingPanel), 0);
  EXPECT_EQ(s.popups(), std::vector<std::string>{kWelcomeText});
  EXPECT_EQ(gc.NewAccountStartBool, 0);
  // A new account's tower request is turned off by the loading's press.
  EXPECT_FALSE(s.game->battleController().legendaryTowerSet);

  const double started = s.game->scheduler().timeExact();
  s.game->advance(299, kFrame);
  EXPECT_FALSE(folder.has("GameDataInfoTwoB.dat"));
  EXPECT_FALSE(folder.has("GameDataInfoB.dat"));
  s.game->advance(started + 300.5 - s.game->scheduler().timeExact(), kFrame);
  EXPECT_TRUE(folder.has("GameDataInfoTwoB.dat"));
  EXPECT_TRUE(folder.has("GameDataInfoB.dat"));
  EXPECT_LT(gc.saveTimeProgress, 0.01f);
}

TEST(StartUp, ARestartOffersTheSavedSlotAsTakenAndLoadsItWithTheAccountFlags) {
  DataFolder folder;
  {
    Session a(folder);
    a.play(0);
    takeFirstSteps(*a.game);
    // The welcome closed and the first card in the hero's first slot.
    EXPECT_TRUE(a.popups().empty());
    EXPECT_EQ(a.game->uiController().skillSlotUIPicked[0]->childCount(), 1);
    a.game->statsController().heroStats->LVL = 7;
    a.gc().currentEnemyLevel = 57;
    a.gc().MaxEnemyLevel = 250;
    WorldController& worlds = a.game->worldController();
    worlds.currentWorld = worlds.currentWorldSet = 2;
    worlds.world[1]->MaxEnemyLevel = 250;
    a.quit();
    EXPECT_TRUE(a.logged("Saved OnQuit"));
  }
  const DateTime saved = DateTime::FromCivil({.year = 2024, .month = 3, .day = 1}, DateKind::Local);
  Session b(folder,
            saved + TimeSpan{TimeSpan::TicksPerHour + 2 * TimeSpan::TicksPerMinute + 5 * TimeSpan::TicksPerSecond});
  GameController& gc = b.gc();
  gc.Start();
  EXPECT_TRUE(gc.charone);
  EXPECT_FALSE(gc.chartwo);
  EXPECT_FALSE(gc.charthree);
  EXPECT_EQ(gc.NewAccountStartBool, 0);
  EXPECT_EQ(textOf(gc.newGameText), "");
  // The first session signed in to the local account, which the character
  // recorded as its own.
  EXPECT_EQ(textOf(b.saves().charOne), "LocalPlayer (v0.446)\nCurrent / Max Level: 57/250\n01:02:05");
  EXPECT_EQ(textOf(b.saves().charTwo), "New Character 2");

  ASSERT_TRUE(chooseSlot(*b.game, 0));
  EXPECT_TRUE(b.logged("Loaded game"));
  EXPECT_TRUE(b.logged("Loaded char 0"));
  EXPECT_EQ(b.game->statsController().heroStats->LVL, 7);
  EXPECT_EQ(gc.MaxEnemyLevel, 250);
  EXPECT_EQ(b.game->worldController().currentWorld, 2);
  EXPECT_FALSE(b.game->battleController().legendaryTowerSet);
  // No welcome for a character that has one already.
  EXPECT_TRUE(b.popups().empty());
}

TEST(StartUp, ADamagedSlotFileFallsBackToItsBackup) {
  DataFolder folder;
  int32_t backupLevel = 0;
  {
    Session a(folder);
    a.play(0);
    a.game->advance(301, kFrame);
    ASSERT_TRUE(folder.has(kBackup));
    backupLevel = folder.record(kBackup)->heroStats->LVL;
    a.quit();
  }
  folder.put(kMain, kGarbage);
  Session b(folder);
  b.play(0);
  const std::string backupMessage = "\nError found in Character 1 save file. Loading backup save file.\n";
  // Once from the slot button, once from the load.
  EXPECT_EQ(b.popups(), (std::vector<std::string>{backupMessage, backupMessage}));
  EXPECT_TRUE(b.logged("Loaded game B"));
  EXPECT_EQ(b.game->statsController().heroStats->LVL, backupLevel);
  EXPECT_FALSE(b.saves().slotDamaged(0));
  // The first battle's save mends the main file.
  EXPECT_TRUE(folder.record(kMain));
}

// A record that reads, and that a loader refuses part-way.
void refusedByALoader(SaveData& r) { r.SkillCardActiveNamePetFour = Array<String>::New(11); }

// What a slot's file holds before the start.
enum class Held { Whole, Damaged, Empty, Missing, LoadsBadly };

void hold(DataFolder& folder, const std::string& name, Held h) {
  switch (h) {
    case Held::Whole:
      // The main file as saved; a backup that is a copy of it.
      if (name != kMain) folder.put(name, folder.bytes(kMain));
      break;
    case Held::Damaged: folder.put(name, kGarbage); break;
    case Held::Empty: folder.put(name, {}); break;
    case Held::Missing: folder.disk.remove(name); break;
    case Held::LoadsBadly: {
      Ref<SaveData> r = folder.record(kMain);
      ASSERT_TRUE(r);
      refusedByALoader(*r);
      folder.put(name, writeRoot(*r));
      break;
    }
  }
}

// What the account file says of slot 1 before the start.
enum class Account {
  Used,         // as the last save left it
  FlagClear,    // its slot 1 flag cleared
  Older,        // as it was before slot 1 was played
  StaleBackup,  // damaged, with a backup from before slot 1 was played
  Empty,        // the file and its backup empty
  FirstStart,   // the file and its backup calling it a first start, slots 1 and 2 used
  Fresh,        // the file and its backup of a first start, no slot used
};

// The boxes lie beneath a loading screen until the loading is done.
void closePopups(Session& s) {
  const Ref<Node>& boxes = s.game->uiController().mainCanvas;
  s.game->step(kFrame);
  for (int32_t f = 0; f < 60 * 20 && s.gc().loading(); ++f) s.game->step(kFrame);
  for (int32_t i = boxes->childCount() - 1; i >= 0; --i)
    if (DestroyThis* close = boxes->child(i)->getBehaviourInChildren<DestroyThis>(true))
      s.game->screen().tap(close->node());
  s.game->step(kFrame);
}

std::vector<std::string> topFiles(DataFolder& folder) { return *folder.disk.list(); }

TEST(StartUp, ASlotIsTakenDamagedOrFreeByItsOwnFilesAndNoWholeFileIsReplacedUnasked) {
  const std::string toBackup = "\nError found in Character 1 save file. Loading backup save file.\n";
  const std::string toCloud = "\nError found in Character 1 save file. Please cloud load via options.\n";
  const std::string corrupted = "\nSave file is corrupted.\n";
  using H = Held;
  using A = Account;
  // What becomes of the slot: loaded when tapped, damaged (a question
  // first), or a new character.
  enum class Then { Loaded, Damaged, New };
  struct Case {
    Account account;
    Held main, backup;
    Then then;
    std::vector<std::string> startPopups;  // from the start and the slot button
    std::vector<std::string> tapPopups;    // from the tap (its load)
  };
  const Case cases[] = {
      // The backup loads, and the main file is kept before a save replaces it.
      {A::Used, H::Damaged, H::Whole, Then::Loaded, {toBackup}, {toBackup}},
      {A::Used, H::LoadsBadly, H::Whole, Then::Loaded, {}, {toBackup}},
      {A::Used, H::Damaged, H::Damaged, Then::Damaged, {toBackup, toCloud}, {}},
      {A::Used, H::Damaged, H::Empty, Then::Damaged, {toBackup}, {}},
      {A::Used, H::Damaged, H::Missing, Then::Damaged, {toBackup, toCloud}, {}},
      {A::Used, H::Empty, H::Damaged, Then::Damaged, {toCloud}, {}},
      {A::Used, H::Empty, H::Empty, Then::New, {}, {}},
      {A::Used, H::Empty, H::Missing, Then::New, {toCloud}, {}},
      {A::Used, H::Missing, H::Damaged, Then::Damaged, {toCloud}, {}},
      {A::Used, H::Missing, H::Empty, Then::New, {}, {}},
      {A::Used, H::Missing, H::Missing, Then::New, {toCloud}, {}},
      // The button shows the record; only the load finds it does not load.
      {A::Used, H::LoadsBadly, H::Missing, Then::Damaged, {}, {toBackup, toCloud}},
      // The account file calls the slot free: its own files decide.
      {A::FlagClear, H::Whole, H::Missing, Then::Loaded, {}, {}},
      {A::FlagClear, H::Missing, H::Whole, Then::Loaded, {}, {}},
      {A::FlagClear, H::Damaged, H::Missing, Then::Damaged, {toBackup, toCloud}, {}},
      {A::FlagClear, H::Empty, H::Missing, Then::New, {}, {}},
      {A::FlagClear, H::Missing, H::Missing, Then::New, {}, {}},
      {A::Older, H::Whole, H::Missing, Then::Loaded, {}, {}},
      {A::StaleBackup, H::Whole, H::Missing, Then::Loaded, {}, {}},
      // Nothing tells of slot 1: the start makes it new over the copy file.
      {A::Empty, H::Missing, H::Missing, Then::New, {corrupted}, {}},
      // A stale first-start flag makes no new character over one the
      // slot's own files hold.
      {A::FirstStart, H::Whole, H::Whole, Then::Loaded, {}, {}},
      {A::FirstStart, H::Missing, H::Whole, Then::Loaded, {}, {}},
      {A::FirstStart, H::Damaged, H::Missing, Then::Damaged, {toBackup, toCloud}, {}},
      {A::FirstStart, H::LoadsBadly, H::Missing, Then::Damaged, {}, {toBackup, toCloud}},
      {A::FirstStart, H::Missing, H::Missing, Then::New, {toCloud}, {}},
      {A::Fresh, H::Whole, H::Missing, Then::Loaded, {}, {}},
      {A::Fresh, H::Missing, H::Whole, Then::Loaded, {}, {}},
      {A::Fresh, H::Missing, H::Missing, Then::New, {}, {}},
  };
  const char* accounts[] = {"used",  "flag clear",  "older", "damaged with a stale backup",
                            "empty", "first start", "fresh"};
  const char* names[] = {"whole", "damaged", "empty", "missing", "loads badly"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("account ") + accounts[int(c.account)] + ", main " + names[int(c.main)] + ", backup " +
                 names[int(c.backup)]);
    DataFolder folder;
    Bytes older;
    if (c.account == A::Older || c.account == A::StaleBackup || c.account == A::FirstStart) {
      // Slot 2 played first: the account file of then knows nothing of
      // slot 1.
      Session first(folder);
      first.play(1);
      first.quit();
      older = folder.bytes(kAccount);
    }
    savedHero(folder, 3);
    switch (c.account) {
      case A::Used: break;
      case A::FlagClear: {
        Ref<SaveData> account = folder.record(kAccount);
        account->charone = false;
        folder.put(kAccount, writeRoot(*account));
        break;
      }
      case A::Older: folder.put(kAccount, older); break;
      case A::StaleBackup:
        folder.put(kAccount, kGarbage);
        folder.put(kAccountBackup, older);
        break;
      case A::Empty:
        folder.put(kAccount, {});
        folder.put(kAccountBackup, {});
        break;
      case A::FirstStart:
      case A::Fresh: {
        Ref<SaveData> account = folder.record(kAccount);
        account->NewAccountStartBool = 1;
        account->charone = account->chartwo = c.account == A::FirstStart;
        account->charthree = false;
        folder.put(kAccount, writeRoot(*account));
        folder.put(kAccountBackup, writeRoot(*account));
        break;
      }
    }
    hold(folder, kBackup, c.backup);
    hold(folder, kMain, c.main);
    std::map<std::string, Bytes> before;
    for (const std::string& name : topFiles(folder)) before[name] = folder.bytes(name);
    // The copy file holds the hero whole.
    ASSERT_EQ(folder.record(kCopy)->heroStats->LVL, 3);

    Session b(folder);
    GameController& gc = b.gc();
    UIController& ui = b.game->uiController();
    gc.Start();
    EXPECT_EQ(b.popups(), c.startPopups);
    const bool damagedAtStart = c.then == Then::Damaged && c.main != H::LoadsBadly;
    // A slot's kept files are numbered together, the main file's first.
    const std::string keptBackup = std::string("GameDataInfoOneB-damaged-") +
                                   (c.main == H::Damaged || c.main == H::LoadsBadly ? "2" : "1") + ".dat";
    EXPECT_EQ(b.saves().slotDamaged(0), damagedAtStart);
    // Whatever the account file said, the button tells what the files hold.
    const std::string button = textOf(b.saves().charOne);
    const bool recordShown = c.then == Then::Loaded || c.main == H::LoadsBadly || c.account == A::Empty;
    // The start's own new character is saved before the sign-in is known.
    const std::string heading = c.account == A::Empty ? "Character 1 (v0.446)\nCurrent / Max Level: 0/0\n"
                                                      : "LocalPlayer (v0.446)\nCurrent / Max Level: ";
    if (damagedAtStart) EXPECT_EQ(button, "Character 1: save damaged");
    else if (recordShown) EXPECT_EQ(button.rfind(heading, 0), 0u) << button;
    else EXPECT_EQ(button, "New Character 1");
    EXPECT_EQ(gc.charone, damagedAtStart || recordShown);
    closePopups(b);

    // The slot tapped on the character screen.
    gc.openSelectScreen();
    Node* slotButton = b.saves().charOne->parent();
    ASSERT_TRUE(slotButton && slotButton->button());
    b.game->screen().tap(*slotButton);
    b.game->step(kFrame);
    EXPECT_EQ(b.popups(), c.tapPopups);
    closePopups(b);
    if (c.then == Then::Damaged) {
      // Not played, nothing made: a question, naming the kept files.
      EXPECT_TRUE(b.saves().slotDamaged(0));
      EXPECT_EQ(textOf(b.saves().charOne), "Character 1: save damaged");
      EXPECT_FALSE(gc.loading());
      EXPECT_FALSE(gc.gameStarted);
      EXPECT_EQ(panelAlpha(ui.confirmPanel), 1);
      std::string kept;
      if (c.main != H::Empty && c.main != H::Missing) kept += "GameDataInfoOne-damaged-1.dat, ";
      if (c.backup == H::Damaged) kept += keptBackup + ", ";
      EXPECT_EQ(textOf(ui.ConfirmText), toCloud.substr(1) + "Kept as " + kept +
                                            "GameDataInfoMain-kept-1.dat.\nStart a new character in this slot?\n");
      // Declined: still nothing written over.
      b.game->screen().tap(*ui.confirmPanel->findChild("Decline"));
      b.game->step(kFrame);
      EXPECT_EQ(panelAlpha(ui.confirmPanel), 0);
      for (const auto& [name, bytes] : before) EXPECT_EQ(folder.bytes(name), bytes) << name;
      b.game->screen().tap(*slotButton);
      b.game->step(kFrame);
      closePopups(b);
      ASSERT_EQ(panelAlpha(ui.confirmPanel), 1);
      b.game->screen().tap(*ui.confirmPanel->findChild("Accept"));
      b.game->step(kFrame);
    }
    while (gc.loading()) b.game->step(kFrame);
    EXPECT_TRUE(gc.gameStarted);
    EXPECT_FALSE(b.saves().slotDamaged(0));
    const int32_t level = c.then == Then::Loaded ? 3 : 1;
    EXPECT_EQ(b.game->statsController().heroStats->LVL, level);
    EXPECT_EQ(folder.record(kMain)->heroStats->LVL, level);
    EXPECT_TRUE(folder.record(kAccount)->charone);
    EXPECT_EQ(b.saves().madeNew(0), c.then != Then::Loaded);
    EXPECT_EQ(b.saves().accountCalledUsed(0), c.account == A::Used || c.account == A::FirstStart);

    // What was there is kept: the damaged files and, before the first save
    // replaced it, the copy file, which no slot file read whole held; the
    // terminal hears where that went, once, as news and not as a failure.
    std::vector<std::string> kept;
    if (c.then != Then::Loaded) kept.push_back("GameDataInfoMain-kept-1.dat");
    if (c.main == H::Damaged || c.main == H::LoadsBadly) kept.push_back("GameDataInfoOne-damaged-1.dat");
    if (c.backup == H::Damaged) kept.push_back(keptBackup);
    // An account file that does not read, beside a backup that does.
    if (c.account == A::StaleBackup) kept.push_back("GameDataInfo-damaged-1.dat");
    std::vector<std::string> expected = kept;
    for (const auto& [name, bytes] : before) expected.push_back(name);
    if (!before.contains(kMain)) expected.push_back(kMain);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(topFiles(folder), expected);
    if (c.then != Then::Loaded) {
      EXPECT_EQ(folder.bytes("GameDataInfoMain-kept-1.dat"), before[kCopy]);
    }
    if (c.main == H::Damaged || c.main == H::LoadsBadly) {
      EXPECT_EQ(folder.bytes("GameDataInfoOne-damaged-1.dat"), before[kMain]);
    }
    if (c.backup == H::Damaged) {
      EXPECT_EQ(folder.bytes(keptBackup), kGarbage);
    }
    if (c.account == A::StaleBackup) {
      EXPECT_EQ(folder.bytes("GameDataInfo-damaged-1.dat"), kGarbage);
    }
    // The backup is the autosave's to replace.
    if (c.backup != H::Missing) {
      EXPECT_EQ(folder.bytes(kBackup), before[kBackup]);
    }
    std::vector<std::string> told;
    for (const LogLine& line : b.log->lines()) {
      if (line.told && line.text.starts_with("Kept " + folder.disk.pathOf(kCopy))) told.push_back(line.text);
      if (line.told) {
        EXPECT_TRUE(line.failure == (line.level == LogLevel::Error)) << line.text;
      }
      if (line.text.starts_with("Kept ")) {
        EXPECT_FALSE(line.failure) << line.text;
      }
    }
    if (c.then == Then::Loaded) EXPECT_EQ(told, std::vector<std::string>{});
    else
      EXPECT_EQ(told, std::vector<std::string>{"Kept " + folder.disk.pathOf(kCopy) + " as " +
                                               folder.disk.pathOf("GameDataInfoMain-kept-1.dat") +
                                               ": no slot file holds the character in it, and the next save "
                                               "replaces it"});
  }
}

// Both files of a slot read whole: the one saved last loads, by the save
// time each record holds, and the main file whenever that is not sure. A
// file that does not load while the other does is kept aside before the
// next save replaces it, once; so is a whole one not loaded beside a backup
// stamped later, whichever loads, as a clock set back makes either stamp
// wrong.
TEST(StartUp, TheSlotFileSavedLastLoadsAndOneThatDoesNotLoadIsKept) {
  const DateTime now = Session::startDay();
  const DateTime early = now + TimeSpan{-TimeSpan::TicksPerHour};
  const DateTime later = now + TimeSpan{-10 * TimeSpan::TicksPerMinute};
  const DateTime none{};
  const DateTime ahead = now + TimeSpan{TimeSpan::TicksPerHour};
  const auto repeated = [](DateTime d) { return DateTime{d.ticks, DateKind::LocalAmbiguousDst}; };
  const std::string toBackup = "\nError found in Character 1 save file. Loading backup save file.\n";
  const std::string afterNow = "after the clock's now (" + generalDateTime(now) + ")";
  const std::string doubtful = "of a kind or an hour that cannot be ordered for sure";
  struct Case {
    const char* what;
    DateTime mainSaved, backupSaved;
    Held main, backup;  // whole, damaged or loading badly, with the stamps above
    int32_t loads;      // the level loaded: the main file's 4 or the backup's 5
    std::vector<std::string> popups;
    std::string kept;  // the file kept aside, if any
    std::string why;   // why a whole backup stamped later is not loaded
  };
  const Case cases[] = {
      {"main newer", later, early, Held::Whole, Held::Whole, 4, {}, "", ""},
      {"backup newer", early, later, Held::Whole, Held::Whole, 5, {}, kMain, ""},
      {"equal stamps", later, later, Held::Whole, Held::Whole, 4, {}, "", ""},
      {"main stamp missing", none, later, Held::Whole, Held::Whole, 4, {}, "", ""},
      {"both stamps missing", none, none, Held::Whole, Held::Whole, 4, {}, "", ""},
      {"backup stamped after now", early, ahead, Held::Whole, Held::Whole, 4, {}, kBackup, afterNow},
      {"stamps of the repeated hour",
       repeated(early),
       repeated(later),
       Held::Whole,
       Held::Whole,
       4,
       {},
       kBackup,
       doubtful},
      {"stamps of two kinds", early, repeated(later), Held::Whole, Held::Whole, 4, {}, kBackup, doubtful},
      {"main damaged", later, early, Held::Damaged, Held::Whole, 5, {toBackup, toBackup}, kMain, ""},
      {"main loads badly", later, early, Held::LoadsBadly, Held::Whole, 5, {toBackup}, kMain, ""},
      {"newer backup loads badly", early, later, Held::Whole, Held::LoadsBadly, 4, {}, kBackup, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataFolder folder;
    savedHero(folder, 3);
    const auto stamped = [&](DateTime saved, int32_t level, Held held) {
      if (held == Held::Damaged) return kGarbage;
      Ref<SaveData> r = folder.record(kMain);
      r->offline = saved;
      r->heroStats->LVL = level;
      r->currentEnemyLevel = level;
      if (held == Held::LoadsBadly) refusedByALoader(*r);
      return writeRoot(*r);
    };
    const Bytes mainBytes = stamped(c.mainSaved, 4, c.main);
    const Bytes backupBytes = stamped(c.backupSaved, 5, c.backup);
    // The copy file, as a save sequence leaves it, the twin of a slot file.
    const Bytes copyBytes = c.main == Held::Whole ? mainBytes : backupBytes;
    const auto arrange = [&] {
      folder.put(kMain, mainBytes);
      folder.put(kBackup, backupBytes);
      folder.put(kCopy, copyBytes);
    };
    arrange();
    const Bytes held = c.kept.empty() ? Bytes{} : folder.bytes(c.kept);
    const bool damaged = c.kept == kMain ? c.main != Held::Whole : c.backup != Held::Whole;
    const auto keptAs = [&](int n) {
      return c.kept.substr(0, c.kept.size() - 4) + (damaged ? "-damaged-" : "-kept-") + std::to_string(n) + ".dat";
    };

    Session b(folder, now);
    b.gc().Start();
    // The button shows what the load then loads.
    if (c.main != Held::LoadsBadly && c.backup != Held::LoadsBadly) {
      EXPECT_EQ(textOf(b.saves().charOne)
                    .rfind("LocalPlayer (v0.446)\nCurrent / Max Level: " + std::to_string(c.loads) + "/", 0),
                0u)
          << textOf(b.saves().charOne);
    }
    ASSERT_TRUE(chooseSlot(*b.game, 0));
    EXPECT_EQ(b.game->statsController().heroStats->LVL, c.loads);
    EXPECT_EQ(b.popups(), c.popups);
    std::vector<std::string> told;
    for (const LogLine& line : b.log->lines())
      if (line.told && !line.failure) told.push_back(line.text);
    const auto saved = [&](const std::string& name, DateTime stamp) {
      return folder.disk.pathOf(name) + " (saved " + generalDateTime(stamp) + ")";
    };
    const std::string where =
        c.kept.empty() ? "" : folder.disk.pathOf(c.kept) + " is kept as " + folder.disk.pathOf(keptAs(1));
    std::vector<std::string> expected;
    if (damaged && !c.kept.empty())
      expected.push_back("Kept " + folder.disk.pathOf(c.kept) + " as " + folder.disk.pathOf(keptAs(1)) +
                         ": it does not load, and the next save replaces it with the character loaded");
    else if (c.loads == 5)
      expected.push_back("Character 1: the backup " + saved(kBackup, c.backupSaved) + " is newer than " +
                         saved(kMain, c.mainSaved) + " and is loaded; " + where);
    else if (!c.kept.empty())
      expected.push_back("Character 1: " + saved(kMain, c.mainSaved) + " is loaded, not the backup " +
                         saved(kBackup, c.backupSaved) + ", stamped later but " + c.why + "; " + where);
    EXPECT_EQ(told, expected);
    if (!c.kept.empty()) {
      EXPECT_EQ(folder.bytes(keptAs(1)), held);
    }
    // The first battle's save and the next backup hold the character that
    // loaded, never the older one over the newer.
    EXPECT_EQ(folder.record(kMain)->heroStats->LVL, c.loads);
    ASSERT_TRUE(b.saves().backupSequence());
    EXPECT_EQ(folder.record(kBackup)->heroStats->LVL, c.loads);
    EXPECT_EQ(b.saves().lastSaveFailures().size(), 0u);
    b.quit();

    if (c.kept.empty()) continue;
    // The same files found again (a game ended before its first save): the
    // file is not kept twice, nor told of again as kept.
    arrange();
    Session again(folder, now);
    ASSERT_TRUE(enterSlot(*again.game, 0));
    EXPECT_EQ(again.game->statsController().heroStats->LVL, c.loads);
    EXPECT_FALSE(folder.has(keptAs(2)));
    for (const LogLine& line : again.log->lines()) EXPECT_FALSE(line.text.starts_with("Kept ")) << line.text;
  }
}

// The save stamp is the local clock's: a clock set back after a backup
// write (a correction, a time zone further west) leaves that backup stamped
// later than the main saves after it. Whichever file the next start loads,
// the other is still in the folder.
TEST(StartUp, AClockSetBackLosesNeitherFileOfTheSlot) {
  const DateTime today = Session::startDay();
  const DateTime tomorrow = today + TimeSpan{24 * TimeSpan::TicksPerHour};
  const DateTime dayAfter = today + TimeSpan{48 * TimeSpan::TicksPerHour};
  struct Case {
    const char* what;
    DateTime third;    // the clock of the third start
    bool backupLoads;  // else the main file, saved last
    std::string kept;  // the file kept aside, the one not loaded
  };
  const Case cases[] = {
      {"the clock past the backup's stamp again", dayAfter, true, "GameDataInfoOne-kept-1.dat"},
      {"the clock still before the backup's stamp", today, false, "GameDataInfoOneB-kept-1.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataFolder folder;
    {
      // A day ahead, long enough for the autosave's backup.
      Session a(folder, tomorrow);
      a.play(0);
      a.game->advance(301, kFrame);
      ASSERT_TRUE(folder.has(kBackup));
      a.quit();
    }
    const int32_t backupLevel = folder.record(kBackup)->heroStats->LVL;
    {
      // The clock set right, a short game: the main file alone is saved.
      Session b(folder, today);
      b.play(0);
      b.game->statsController().heroStats->LVL = backupLevel + 50;
      b.quit();
    }
    ASSERT_EQ(folder.record(kMain)->heroStats->LVL, backupLevel + 50);
    ASSERT_LT(folder.record(kMain)->offline, folder.record(kBackup)->offline);
    const int32_t loads = c.backupLoads ? backupLevel : backupLevel + 50;
    const std::string notLoaded = c.backupLoads ? kMain : kBackup;
    const Bytes held = folder.bytes(notLoaded);

    Session third(folder, c.third);
    third.play(0);
    EXPECT_EQ(third.game->statsController().heroStats->LVL, loads);
    ASSERT_TRUE(third.saves().backupSequence());
    third.quit();
    // Both characters are whole in the folder: the one loaded, saved on,
    // and the other where the terminal said.
    EXPECT_EQ(folder.record(kMain)->heroStats->LVL, loads);
    EXPECT_EQ(folder.record(kBackup)->heroStats->LVL, loads);
    EXPECT_EQ(folder.bytes(c.kept), held);
    bool told = false;
    for (const LogLine& line : third.log->lines())
      told = told ||
             (line.told && line.text.starts_with("Character 1: ") &&
              line.text.ends_with("; " + folder.disk.pathOf(notLoaded) + " is kept as " + folder.disk.pathOf(c.kept)));
    EXPECT_TRUE(told);
  }
}

// A file that had to be kept aside and could not be (no room for a copy
// where the move is refused) is not replaced by any save of the game: each
// save of it is refused and listed with the reason, while the slot's other
// files save as usual. The next start keeps it and saves over it.
TEST(StartUp, AFileThatCouldNotBeKeptIsNeverReplaced) {
  enum class Before { SlotFileDamaged, AccountFileDamaged, BackupStampedAhead };
  struct Case {
    const char* what;
    Before before;
    bool copyFails;    // the copy after the refused move fails too
    std::string file;  // the file to keep
    std::string kept;  // its kept name
  };
  const Case cases[] = {
      {"a damaged slot file", Before::SlotFileDamaged, true, kMain, "GameDataInfoOne-damaged-1.dat"},
      {"a damaged slot file, copied", Before::SlotFileDamaged, false, kMain, "GameDataInfoOne-damaged-1.dat"},
      {"a damaged account file", Before::AccountFileDamaged, true, kAccount, "GameDataInfo-damaged-1.dat"},
      {"a whole backup stamped after now", Before::BackupStampedAhead, true, kBackup, "GameDataInfoOneB-kept-1.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataFolder folder;
    savedHero(folder, 3);
    folder.put(kBackup, folder.bytes(kMain));
    folder.put(kAccountBackup, folder.bytes(kAccount));
    switch (c.before) {
      case Before::SlotFileDamaged: folder.put(kMain, kGarbage); break;
      case Before::AccountFileDamaged: folder.put(kAccount, kGarbage); break;
      case Before::BackupStampedAhead: {
        Ref<SaveData> ahead = folder.record(kMain);
        ahead->offline = Session::startDay() + TimeSpan{TimeSpan::TicksPerHour};
        folder.put(kBackup, writeRoot(*ahead));
        break;
      }
    }
    const Bytes held = folder.bytes(c.file);
    const std::string path = folder.disk.pathOf(c.file);
    {
      Session b(folder);
      folder.faults.failNextRename();
      if (c.copyFails) folder.faults.failWriteAfter(0);
      b.play(0);
      EXPECT_EQ(b.game->statsController().heroStats->LVL, 3);
      ASSERT_TRUE(b.saves().backupSequence());
      ASSERT_TRUE(b.saves().saveSequence());
      b.quit();
      EXPECT_EQ(folder.has(c.kept), !c.copyFails);
      std::vector<std::string> failed;
      for (const SaveLoadController::SaveFailure& f : b.saves().lastSaveFailures())
        failed.push_back(f.path + ": " + f.message);
      if (!c.copyFails) {
        EXPECT_EQ(folder.bytes(c.kept), held);
        EXPECT_NE(folder.bytes(c.file), held);
        EXPECT_EQ(failed, std::vector<std::string>{});
        continue;
      }
      EXPECT_EQ(folder.bytes(c.file), held);
      const std::string why = "could not write \"" + c.kept + "\": no space left on device (injected)";
      EXPECT_EQ(failed, std::vector<std::string>{path + ": \"" + path +
                                                 "\" was not replaced: it could not be kept aside first: " + why});
      EXPECT_TRUE(b.logged("Could not keep " + path + ": " + why));
      // The slot's other files hold the game played.
      const std::vector<std::string>& written = b.saves().filesWritten();
      for (const std::string& name : {kMain, kBackup, kAccount, kAccountBackup})
        EXPECT_EQ(std::find(written.begin(), written.end(), name) != written.end(), name != c.file) << name;
    }
    // Room again: the next start keeps the file, and its save replaces it.
    Session next(folder);
    next.play(0);
    next.quit();
    EXPECT_EQ(folder.bytes(c.kept), held);
    ASSERT_TRUE(next.saves().backupSequence());
    EXPECT_NE(folder.bytes(c.file), held);
    EXPECT_EQ(next.saves().lastSaveFailures().size(), 0u);
  }
}

// On disk a damaged file beside one that loads is moved to its kept name:
// a damaged slot file of a gigabyte (sparse, as a fault of the file system
// can leave one) is kept without a byte copied, where a copy would fill the
// disk, and keeps one name.
TEST(StartUp, OnDiskAFileIsMovedToItsKeptNameWithoutACopy) {
  test::TempFolder tmp;
  DiskFileStore disk(tmp.path() / "data");
  savedWithBackups(disk);
  const std::filesystem::path main = tmp.path() / "data" / kMain;
  ASSERT_TRUE(disk.writeAtomic(kMain, kGarbage));
  std::filesystem::resize_file(main, 1ull << 30);
  struct stat damaged {};
  ASSERT_EQ(::stat(main.c_str(), &damaged), 0);

  Session b(disk);
  b.play(0);
  const std::string kept = "GameDataInfoOne-damaged-1.dat";
  struct stat held {};
  ASSERT_EQ(::stat((tmp.path() / "data" / kept).c_str(), &held), 0);
  EXPECT_EQ(held.st_ino, damaged.st_ino);
  EXPECT_EQ(held.st_nlink, 1u);
  EXPECT_EQ(held.st_size, off_t{1} << 30);
  EXPECT_TRUE(b.logged("Kept " + disk.pathOf(kMain) + " as " + disk.pathOf(kept) +
                       ": it does not load, and the next save replaces it with the character loaded"));
  // The first battle's save renamed a new file over the old name.
  EXPECT_TRUE(readSaveRecord(disk, kMain).record);
  EXPECT_EQ(b.saves().lastSaveFailures().size(), 0u);
}

// A kept file is a file of its own: a file put back over a slot's name, or
// a save renamed over it, never changes another name's bytes. On disk no
// file of the data folder has a second name, after a start over two damaged
// files (both copied, the slot left as found) or after a clock set back (the
// file not loaded moved aside).
TEST(StartUp, OnDiskNoFileOfTheDataFolderHasASecondName) {
  namespace fs = std::filesystem;
  const DateTime today = Session::startDay();
  for (const bool clockSetBack : {false, true}) {
    SCOPED_TRACE(clockSetBack ? "a clock set back" : "two damaged files");
    test::TempFolder tmp;
    const fs::path data = tmp.path() / "data";
    DiskFileStore disk(data);
    std::vector<std::string> kept;
    if (!clockSetBack) {
      {
        Session a(disk);
        a.play(0);
        ASSERT_TRUE(a.saves().backupSequence());
        a.quit();
      }
      ASSERT_TRUE(disk.writeAtomic(kMain, kGarbage));
      ASSERT_TRUE(disk.writeAtomic(kBackup, kGarbage));
      Session b(disk);
      b.gc().Start();
      EXPECT_TRUE(b.saves().slotDamaged(0));
      kept = {"GameDataInfoOne-damaged-1.dat", "GameDataInfoOneB-damaged-2.dat", "GameDataInfoMain-kept-1.dat"};
      EXPECT_EQ(b.saves().keptFiles(0), (std::vector<std::string>{kept[0], kept[1]}));
      // Nothing of the slot is moved: it still shows as damaged.
      EXPECT_EQ(readSaveFile(disk, kMain).value(), kGarbage);
      EXPECT_EQ(readSaveFile(disk, kBackup).value(), kGarbage);
    } else {
      {
        Session a(disk, today + TimeSpan{24 * TimeSpan::TicksPerHour});
        a.play(0);
        ASSERT_TRUE(a.saves().backupSequence());
        a.quit();
      }
      {
        Session b(disk, today);
        b.play(0);
        b.quit();
      }
      const Bytes main = readSaveFile(disk, kMain).value();
      Session c(disk, today + TimeSpan{48 * TimeSpan::TicksPerHour});
      c.play(0);
      ASSERT_TRUE(c.saves().backupSequence());
      c.quit();
      kept = {"GameDataInfoOne-kept-1.dat"};
      EXPECT_EQ(readSaveFile(disk, kept[0]).value(), main);
    }
    std::vector<std::string> shared;
    size_t files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
      if (!entry.is_regular_file()) continue;
      ++files;
      struct stat st {};
      ASSERT_EQ(::stat(entry.path().c_str(), &st), 0);
      if (st.st_nlink != 1) shared.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(shared, std::vector<std::string>{});
    EXPECT_GT(files, kept.size());
    for (const std::string& name : kept) EXPECT_TRUE(fs::is_regular_file(data / name)) << name;
  }
}

// A player's own snapshot of a file (`ln`, a second name of the same file)
// that the start then keeps aside beside a file that loads: the kept file
// is a copy with one name, so that a `cp` over the snapshot changes neither
// it nor anything else the game keeps.
TEST(StartUp, OnDiskAPlayersSnapshotOfAFileTheStartKeepsIsNeverTheKeptFile) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::string file;  // snapshotted, then changed through the snapshot when `damage`
    bool damage;
    std::string kept;
  };
  const Case cases[] = {
      {"the copy file, another character's", kCopy, false, "GameDataInfoMain-kept-1.dat"},
      {"the slot's main file, damaged beside its backup", kMain, true, "GameDataInfoOne-damaged-1.dat"},
      {"the account file, damaged beside its backup", kAccount, true, "GameDataInfo-damaged-1.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder tmp;
    const fs::path data = tmp.path() / "data";
    DiskFileStore disk(data);
    savedWithBackups(disk);
    if (c.file == kCopy) {
      Ref<SaveData> other = readSaveRecord(disk, kCopy).record;
      other->heroStats->LVL = 8;
      ASSERT_TRUE(disk.writeAtomic(kCopy, writeRoot(*other)));
    }
    const fs::path snapshot = tmp.path() / "snapshot.dat";
    ASSERT_EQ(::link((data / c.file).c_str(), snapshot.c_str()), 0);
    const auto writeThrough = [&](const Bytes& b) {
      std::ofstream(snapshot, std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    };
    if (c.damage) writeThrough(kGarbage);
    const Bytes held = readSaveFile(disk, c.file).value();

    Session b(disk);
    b.play(0);
    b.quit();
    ASSERT_TRUE(disk.exists(c.kept).there());
    EXPECT_EQ(readSaveFile(disk, c.kept).value(), held);
    writeThrough({0x63, 0x70});
    EXPECT_EQ(readSaveFile(disk, c.kept).value(), held);
    for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
      if (entry.is_regular_file()) {
        EXPECT_EQ(fs::hard_link_count(entry.path()), 1u) << entry.path();
      }
    }
    EXPECT_EQ(b.saves().lastSaveFailures().size(), 0u);
  }
}

// The copy file's and the account file's kept files are held to ten as a
// slot's are, and what goes is told on the log in the same way.
TEST(StartUp, TheCopyFileAndTheAccountFileKeepTheirTenNewestKeptFiles) {
  DataFolder folder;
  savedWithBackups(folder);
  for (int n = 1; n <= 10; ++n) {
    folder.put(keptName(kCopy, KeepTag::Kept, n), Bytes{static_cast<uint8_t>(n)});
    folder.put(keptName(kAccount, KeepTag::Damaged, n), Bytes{static_cast<uint8_t>(n)});
  }
  // The copy file another character's, the account file damaged beside a
  // backup that reads: both are kept at the next start.
  Ref<SaveData> other = folder.record(kCopy);
  other->heroStats->LVL = 8;
  folder.put(kCopy, writeRoot(*other));
  folder.put(kAccount, kGarbage);

  Session b(folder);
  // Each file is named on the log before the store is asked to remove it.
  std::vector<std::string> unlinked;
  folder.faults.beforeRemove([&](std::string_view name) {
    const std::string file(name);
    if (!keptNumber(kCopy, file) && !keptNumber(kAccount, file)) return;
    unlinked.push_back(file);
    bool told = false;
    for (const LogLine& line : b.log->lines())
      told = told || (line.told && line.text.starts_with("Removing " + folder.disk.pathOf(file) + ": "));
    EXPECT_TRUE(told) << file;
  });
  b.play(0);
  b.quit();
  std::vector<std::string> removed;
  for (const LogLine& line : b.log->lines())
    if (line.told && line.text.starts_with("Removing ")) removed.push_back(line.text);
  EXPECT_EQ(removed, (std::vector<std::string>{
                         "Removing " + folder.disk.pathOf("GameDataInfo-damaged-1.dat") +
                             ": the account file keeps its 10 newest kept files",
                         "Removing " + folder.disk.pathOf("GameDataInfoMain-kept-1.dat") +
                             ": the copy file keeps its 10 newest kept files",
                     }));
  EXPECT_EQ(unlinked, (std::vector<std::string>{"GameDataInfo-damaged-1.dat", "GameDataInfoMain-kept-1.dat"}));
  for (const std::string& file : {kCopy, kAccount}) {
    SCOPED_TRACE(file);
    std::vector<std::string> kept;
    for (const std::string& name : topFiles(folder))
      if (keptNumber(file, name)) kept.push_back(name);
    EXPECT_EQ(kept.size(), kKeptPerKind);
  }
  EXPECT_EQ(folder.bytes("GameDataInfoMain-kept-11.dat"), writeRoot(*other));
  EXPECT_EQ(folder.bytes("GameDataInfo-damaged-11.dat"), kGarbage);
}

// A damaged slot whose main file was kept at an earlier start, as the
// oldest of the slot's ten kept files: the keep of its backup takes the
// slot past ten, and still the file the game names as kept stays there.
TEST(StartUp, AKeptFileTheGameNamesIsNotRemovedByTheBound) {
  DataFolder folder;
  savedHero(folder, 3);
  const Bytes damagedMain = {0x00, 0x01, 0x02};
  folder.put(kMain, damagedMain);
  folder.put(kBackup, kGarbage);
  folder.put("GameDataInfoOne-damaged-1.dat", damagedMain);
  for (int n = 2; n <= 10; ++n) folder.put(keptName(kMain, KeepTag::Damaged, n), Bytes{static_cast<uint8_t>(n)});

  Session b(folder);
  b.gc().Start();
  ASSERT_TRUE(b.saves().slotDamaged(0));
  const std::vector<std::string> kept = {"GameDataInfoOne-damaged-1.dat", "GameDataInfoOneB-damaged-11.dat"};
  EXPECT_EQ(b.saves().keptFiles(0), kept);
  for (const std::string& name : kept) EXPECT_TRUE(folder.has(name)) << name;
  EXPECT_EQ(folder.bytes(kept[0]), damagedMain);
  EXPECT_EQ(folder.bytes(kept[1]), kGarbage);
  // Nothing else of the slot's kept files went either: only the oldest is
  // beyond the bound.
  for (int n = 2; n <= 10; ++n) EXPECT_TRUE(folder.has(keptName(kMain, KeepTag::Damaged, n))) << n;
}

// A clock that flips at each start (two systems on one machine) has every
// other start load the backup and keep the main file, stamped earlier but
// saved later: the slot keeps its ten newest kept files, the newest being
// the last one kept, and the log says which went.
TEST(StartUp, AFlippingClockLeavesASlotItsTenNewestKeptFiles) {
  DataFolder folder;
  const DateTime day0 = Session::startDay();
  Bytes lastKept;
  size_t removed = 0;
  for (int32_t start = 0; start < 40; ++start) {
    const bool ahead = start % 2 == 0;
    const DateTime now =
        day0 + TimeSpan{(start / 2) * 24 * TimeSpan::TicksPerHour + (ahead ? 12 : 1) * TimeSpan::TicksPerHour};
    if (ahead && start > 0) lastKept = folder.bytes(kMain);
    Session s(folder, now);
    s.play(0);
    if (ahead) {
      ASSERT_TRUE(s.saves().backupSequence());
      s.clock->advance(TimeSpan{TimeSpan::TicksPerMinute});
    }
    s.quit();
    ASSERT_EQ(s.saves().lastSaveFailures().size(), 0u) << start;
    for (const LogLine& line : s.log->lines())
      if (line.told && line.text.starts_with("Removing ")) ++removed;
  }
  std::vector<std::string> kept;
  for (const std::string& name : topFiles(folder))
    if (name.find("-kept-") != std::string::npos || name.find("-damaged-") != std::string::npos) kept.push_back(name);
  // One kept at each of the 19 starts ahead after the first.
  EXPECT_EQ(removed, 9u);
  std::vector<std::string> expected;
  for (int n = 10; n <= 19; ++n) expected.push_back("GameDataInfoOne-kept-" + std::to_string(n) + ".dat");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(kept, expected);
  EXPECT_EQ(folder.bytes("GameDataInfoOne-kept-19.dat"), lastKept);
}

// A slot file that is a symbolic link is never read through: with both of
// slot 1's files links to files elsewhere, the slot is not played, no new
// character is made there (with the account file or without), and neither
// what they lead to nor the copy file is written.
TEST(StartUp, ASlotWhoseFilesAreLinksIsNotPlayedAndNothingIsMadeThere) {
  namespace fs = std::filesystem;
  for (const bool withAccount : {true, false}) {
    SCOPED_TRACE(withAccount ? "the account file calls it used" : "no account file");
    test::TempFolder tmp;
    const fs::path data = tmp.path() / "data";
    const fs::path elsewhere = tmp.path() / "elsewhere";
    DiskFileStore disk(data);
    savedWithBackups(disk);
    fs::create_directory(elsewhere);
    for (const std::string& name : {kMain, kBackup}) {
      fs::rename(data / name, elsewhere / name);
      fs::create_symlink(elsewhere / name, data / name);
    }
    if (!withAccount) {
      ASSERT_TRUE(disk.remove(kAccount) && disk.remove(kAccountBackup));
    }
    const auto contents = [&] {
      std::map<std::string, Bytes> all;
      for (const fs::path& folder : {data, elsewhere})
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
          if (entry.is_regular_file() && !entry.is_symlink() && entry.path().filename() != "ferrowind.log")
            all[entry.path().string()] = readFileAt(entry.path(), 1 << 20).value();
      return all;
    };
    const std::map<std::string, Bytes> before = contents();

    Session b(disk);
    GameController& gc = b.gc();
    gc.Start();
    const std::vector<std::string> told = {slotLinkMessage(0, kMain), slotLinkMessage(0, kBackup)};
    EXPECT_EQ(b.popups(), told);
    EXPECT_EQ(
        told[0],
        "\nCharacter 1 save file GameDataInfoOne.dat is a link to another file, which the game does not read. Put "
        "the file itself in its place.\n");
    EXPECT_EQ(b.saves().slotLinks(0), (std::vector<std::string>{kMain, kBackup}));
    EXPECT_FALSE(b.saves().slotDamaged(0));
    EXPECT_TRUE(gc.charone);
    EXPECT_EQ(textOf(b.saves().charOne), "Character 1: save is a link");
    EXPECT_TRUE(b.logged("Character 1: " + disk.pathOf(kMain) +
                         " is a symbolic link, which the game does not read: the slot is not played, and no character "
                         "is made there"));
    closePopups(b);
    // Neither chosen nor reset: the message again, and nothing started.
    EXPECT_FALSE(chooseSlot(*b.game, 0, kFrame));
    EXPECT_EQ(b.popups(), told);
    closePopups(b);
    gc.LoginMenu(1);
    EXPECT_EQ(b.popups(), told);
    EXPECT_FALSE(gc.gameStarted);
    EXPECT_FALSE(gc.loading());
    EXPECT_FALSE(b.saves().madeNew(0));
    // A save asked for all the same writes neither the slot's files nor
    // what they lead to.
    b.saves().SaveOne();
    b.saves().SaveOneB();
    EXPECT_EQ(b.saves().lastSaveFailures().size(), 2u);
    // Refused by the game for the slot, before the store is asked to write.
    for (const SaveLoadController::SaveFailure& f : b.saves().lastSaveFailures())
      EXPECT_NE(f.message.find("a save file of the slot is a symbolic link"), std::string::npos) << f.message;
    b.quit();
    EXPECT_EQ(contents(), before);
    for (const std::string& name : {kMain, kBackup}) EXPECT_TRUE(fs::is_symlink(data / name)) << name;
  }
}

TEST(StartUp, ADamagedSlotIsKeptOnceHoweverOftenTheGameStarts) {
  DataFolder folder;
  savedHero(folder, 3);
  folder.put(kMain, kGarbage);
  for (int start = 0; start < 3; ++start) {
    Session b(folder);
    b.gc().Start();
    EXPECT_TRUE(b.saves().slotDamaged(0));
    EXPECT_EQ(b.saves().keptFiles(0), std::vector<std::string>{"GameDataInfoOne-damaged-1.dat"});
    EXPECT_EQ(b.saves().keptCopyFile(), "GameDataInfoMain-kept-1.dat");
    // Where each went is told when it is kept, not at every start after.
    std::vector<std::string> kept;
    for (const LogLine& line : b.log->lines())
      if (line.text.starts_with("Kept ")) kept.push_back(line.text.substr(0, line.text.find(':')));
    if (start == 0)
      EXPECT_EQ(kept,
                (std::vector<std::string>{
                    "Kept " + folder.disk.pathOf(kMain) + " as " + folder.disk.pathOf("GameDataInfoOne-damaged-1.dat"),
                    "Kept " + folder.disk.pathOf(kCopy) + " as " + folder.disk.pathOf("GameDataInfoMain-kept-1.dat")}));
    else EXPECT_EQ(kept, std::vector<std::string>{});
  }
  EXPECT_EQ(topFiles(folder), (std::vector<std::string>{kAccount, "GameDataInfoMain-kept-1.dat", kCopy,
                                                        "GameDataInfoOne-damaged-1.dat", kMain}));
  // Another slot played meanwhile writes a new copy file, which that
  // slot's own file holds too: the next start keeps nothing more.
  {
    Session other(folder);
    other.play(1);
    other.quit();
  }
  Session c(folder);
  c.gc().Start();
  EXPECT_TRUE(c.saves().slotDamaged(0));
  EXPECT_EQ(c.saves().keptCopyFile(), "");
  EXPECT_FALSE(folder.has("GameDataInfoMain-kept-2.dat"));
}

// The copy file, which every save sequence replaces first, is kept aside
// before this game's first save only when it is some character's last
// copy: when no slot file or backup that reads whole holds its record.
TEST(StartUp, TheCopyFileIsKeptAsideOnlyWhenNoSlotFileHoldsItsCharacter) {
  const std::string kTwo = "GameDataInfoTwo.dat";
  const std::string kKept = "GameDataInfoMain-kept-1.dat";
  enum class Before {
    Untouched,       // slot 1 as saved, the copy file its twin
    SlotOneGone,     // slot 1's files deleted by hand
    OnlyTheBackup,   // slot 1's main file newer, its backup the copy's twin
    SameRecord,      // slot 1's main file the same record with bytes after its end
    SlotOneChanged,  // slot 1's main file a different character
    CopyDamaged,     // the copy file does not read
  };
  struct Case {
    const char* what;
    Before before;
    int32_t play;  // the slot then played: 1 is loaded, 2 made new
    bool kept;
  };
  const Case cases[] = {
      {"a second character in a free slot", Before::Untouched, 2, false},
      {"slot 1 loaded again", Before::Untouched, 1, false},
      {"slot 1's files gone, slot 2 made", Before::SlotOneGone, 2, true},
      {"only slot 1's backup holds it", Before::OnlyTheBackup, 2, false},
      {"a slot file reads to the same record", Before::SameRecord, 2, false},
      {"no slot file holds it", Before::SlotOneChanged, 2, true},
      {"the copy file damaged", Before::CopyDamaged, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataFolder folder;
    savedHero(folder, 3);
    ASSERT_EQ(folder.bytes(kCopy), folder.bytes(kMain));
    switch (c.before) {
      case Before::Untouched: break;
      case Before::SlotOneGone: folder.disk.remove(kMain); break;
      case Before::OnlyTheBackup: {
        folder.put(kBackup, folder.bytes(kMain));
        Ref<SaveData> newer = folder.record(kMain);
        newer->heroStats->LVL = 4;
        folder.put(kMain, writeRoot(*newer));
        break;
      }
      case Before::SameRecord: {
        Bytes trailed = folder.bytes(kMain);
        trailed.push_back(0x2a);
        folder.put(kMain, trailed);
        break;
      }
      case Before::SlotOneChanged: {
        Ref<SaveData> other = folder.record(kMain);
        other->heroStats->LVL = 8;
        folder.put(kMain, writeRoot(*other));
        break;
      }
      case Before::CopyDamaged: folder.put(kCopy, kGarbage); break;
    }
    const Bytes copy = folder.bytes(kCopy);
    Session b(folder);
    b.play(c.play - 1);
    b.quit();
    EXPECT_EQ(b.saves().madeNew(c.play - 1), c.play == 2);
    EXPECT_EQ(folder.has(kKept), c.kept);
    if (c.kept) {
      EXPECT_EQ(folder.bytes(kKept), copy);
    }
    // The copy file now holds the character played, as its slot file does.
    EXPECT_EQ(folder.bytes(kCopy), folder.bytes(c.play == 1 ? kMain : kTwo));
    std::vector<std::string> told;
    for (const LogLine& line : b.log->lines())
      if (line.told) told.push_back(std::string(line.failure ? "failure: " : "") + line.text);
    std::vector<std::string> expected;
    if (c.kept)
      expected.push_back("Kept " + folder.disk.pathOf(kCopy) + " as " + folder.disk.pathOf(kKept) +
                         ": no slot file holds the character in it, and the next save replaces it");
    if (c.before == Before::CopyDamaged)
      expected.push_back("failure: Reading " + folder.disk.pathOf(kCopy) +
                         " failed: " + readRoot<SaveData>(kGarbage).error);
    EXPECT_EQ(told, expected);
  }
}

TEST(StartUp, AWriteKilledHalfWayLeavesTheSlotReadable) {
  DataFolder folder;
  savedHero(folder, 5);
  Session b(folder);
  b.play(0);
  b.game->statsController().heroStats->LVL = 9;
  folder.faults.crashWriteAfter(200);
  b.saves().SaveOne();
  Ref<SaveData> kept = folder.record(kMain);
  ASSERT_TRUE(kept);
  // What the first battle's save wrote, not the half-written level 9.
  EXPECT_EQ(kept->heroStats->LVL, 5);
  EXPECT_EQ(b.popups(), std::vector<std::string>{"\nFailed to Save game. e:1\n"});

  Session c(folder);
  c.play(0);
  EXPECT_EQ(c.game->statsController().heroStats->LVL, 5);
  EXPECT_TRUE(c.popups().empty());
}

TEST(StartUp, AFileThatCannotBeCreatedStopsTheSaveAndTellsThePlayer) {
  DataFolder folder;
  savedHero(folder, 5);
  Session b(folder);
  b.play(0);
  b.game->statsController().heroStats->LVL = 9;
  const Bytes account = folder.bytes(kAccount);
  // The copy file, the sequence's first, cannot be created: nothing after
  // it is written, and the player hears of it.
  folder.faults.failNextCreate();
  EXPECT_FALSE(b.saves().saveSequence());
  EXPECT_EQ(b.popups(), std::vector<std::string>{"\nFailed to Save game. e:d\n"});
  EXPECT_EQ(folder.record(kMain)->heroStats->LVL, 5);
  EXPECT_EQ(folder.bytes(kAccount), account);
  // A failure for the terminal, unlike the developer's lines.
  bool told = false;
  for (const LogLine& line : b.game->log().lines()) {
    if (line.text.starts_with("Not saved: ")) told = line.failure;
    if (line.text.starts_with("Loaded ")) {
      EXPECT_FALSE(line.failure) << line.text;
    }
  }
  EXPECT_TRUE(told);
}

TEST(StartUp, AMissingAccountFileTakesTheSlotsFromTheirFilesInsteadOfMakingANewAccount) {
  for (const char* how : {"missing", "empty", "damaged"}) {
    SCOPED_TRACE(how);
    DataFolder folder;
    savedHero(folder, 6);
    if (std::string(how) == "missing") folder.disk.remove(kAccount);
    else folder.put(kAccount, std::string(how) == "empty" ? Bytes{} : kGarbage);
    Session b(folder);
    GameController& gc = b.gc();
    gc.Start();
    EXPECT_FALSE(gc.loading());
    EXPECT_TRUE(gc.charone);
    EXPECT_EQ(gc.NewAccountStartBool, 0);
    ASSERT_TRUE(chooseSlot(*b.game, 0));
    EXPECT_TRUE(b.logged("Loaded char 0"));
    EXPECT_EQ(b.game->statsController().heroStats->LVL, 6);
  }
}

TEST(StartUp, TheFirstBattleStartsOncePerLoadAndAReloadStopsTheRunningBattle) {
  DataFolder folder;
  Session s(folder);
  LiveRoutines routines;
  s.game->scheduler().setRecorder(&routines);
  GameController& gc = s.gc();
  gc.Start();
  gc.selectedChar(0);
  // The popup panel's close starts the first battle of a new account early;
  // the loading's own start then does nothing.
  s.game->uiController().closePopupButton();
  EXPECT_TRUE(gc.gameStarted);
  while (gc.loading()) s.game->step(kFrame);
  EXPECT_EQ(routines.starts["StartBattle"], 1);
  EXPECT_EQ(routines.live["autosave"], 1);

  auto battleRoutines = [&routines] {
    int n = 0;
    for (const char* name : {"StartBattle", "EndBattle", "HeroAttackSequence", "EnemyAttackSequence", "timeLeft"})
      n += routines.live[name];
    return n;
  };
  s.game->advance(20, kFrame);
  ASSERT_GT(battleRoutines(), 0);
  // A cloud load brings another character: the running battle stops first.
  gc.LoginMenu(2);
  EXPECT_EQ(battleRoutines(), 0);
  EXPECT_EQ(routines.live["autosave"], 0);
  for (int i = 0; i < 60 * 40; ++i) {
    s.game->step(kFrame);
    ASSERT_LE(routines.live["HeroAttackSequence"], 1);
    ASSERT_LE(routines.live["autosave"], 1);
  }
  // However often the player logs in, one countdown.
  gc.saveGame();
  gc.saveGame();
  EXPECT_EQ(routines.live["autosave"], 1);
  s.game->scheduler().setRecorder(nullptr);
}

TEST(StartUp, PauseAndFocusLossSaveOnceTheGameHasStarted) {
  DataFolder folder;
  Session s(folder);
  s.gc().Start();
  s.game->app().notifyPause(true);
  s.game->app().notifyFocus(false);
  EXPECT_FALSE(folder.has(kAccount));
  EXPECT_FALSE(s.saves().onAppPause);
  ASSERT_TRUE(chooseSlot(*s.game, 0));

  folder.disk.remove(kMain);
  s.clock->advance(TimeSpan{TimeSpan::TicksPerHour});
  s.game->app().notifyFocus(true);
  EXPECT_FALSE(folder.has(kMain));
  s.game->app().notifyFocus(false);
  EXPECT_TRUE(s.logged("Saved OnFocus"));
  EXPECT_TRUE(folder.has(kMain));
  EXPECT_EQ(s.gc().offline, s.clock->Now());

  folder.disk.remove(kMain);
  s.game->app().notifyPause(true);
  EXPECT_TRUE(s.logged("Saved OnPause"));
  EXPECT_TRUE(folder.has(kMain));
  EXPECT_TRUE(s.saves().onAppPause);
  s.game->app().notifyPause(false);
  EXPECT_TRUE(s.logged("Load OnPause"));
  EXPECT_FALSE(s.saves().onAppPause);
}

TEST(StartUp, TheRepairStepZeroesImpossiblePoolsAndAwareness) {
  DataFolder folder;
  Session s(folder);
  Resources& r = *s.game->supplyController().resources;
  r.hpPool = std::numeric_limits<double>::quiet_NaN();
  r.mpPool = -3;
  s.game->ascendController().rebirth->awarenesspre = std::numeric_limits<double>::infinity();
  s.game->battleController().enemyKilledCount = 40;
  s.game->battleController().towerKilledCount = 12;
  s.gc().checkInfinity();
  EXPECT_EQ(r.hpPool, 0);
  EXPECT_EQ(r.mpPool, 0);
  EXPECT_EQ(s.game->ascendController().rebirth->awarenesspre, 0);
  EXPECT_EQ(s.game->battleController().enemyKilledCount, 0);
  EXPECT_EQ(s.game->battleController().towerKilledCount, 0);
}

}  // namespace
}  // namespace fw
