// Save files the game cannot use: a backup that cannot be written is told
// until it is written again, and a slot or account file larger than any
// save is damaged without being read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "maps/InventoryController.h"
#include "persistence/SessionKit.h"
#include "persistence/SlotFiles.h"
#include "platform/files/DiskFileStore.h"
#include "platform/savefile/NrbfSample.h"
#include "records/EquipItem.h"
#include "records/MapItem.h"
#include "stats/StatsController.h"
#include "support/FolderChanges.h"
#include "support/TempFolder.h"
#ifdef FW_WITH_WINDOW
#include "frontend/TextLayout.h"
#endif

namespace fw {
namespace {

namespace fs = std::filesystem;
using test::DataFolder;
using test::Session;

constexpr float kFrame = 1.0f / 20;
// Slot 1's files, and the account's.
const std::string kMain = slotMainFile(0), kBackup = slotBackupFile(0);
const std::string kAccount = "GameDataInfo.dat", kAccountBackup = "GameDataInfoB.dat";
const std::string kCopy = "GameDataInfoMain.dat";

std::vector<std::string> savePopups(Session& s) {
  std::vector<std::string> out;
  for (const std::string& t : s.popups())
    if (t.rfind("\nFailed to Save game. e:", 0) == 0) out.push_back(t);
  return out;
}

std::vector<std::string> messagesOf(Session& s) {
  std::vector<std::string> out;
  for (const SaveLoadController::SaveFailure& f : s.saves().lastSaveFailures()) out.push_back(f.message);
  return out;
}

TEST(SaveFileFaults, ABackupThatCannotBeWrittenIsToldUntilItIsWritten) {
  test::TempFolder tmp;
  DiskFileStore disk(tmp.path());
  // Something the backup cannot replace stands in its place.
  fs::create_directories(tmp.path() / kBackup);
  const std::string backup = (tmp.path() / kBackup).string();
  Session s(disk);
  ASSERT_TRUE(enterSlot(*s.game, 0, kFrame));
  EXPECT_TRUE(messagesOf(s).empty());

  // The autosave: the backups, then the save, which writes all its files.
  s.game->advance(301, kFrame);
  EXPECT_EQ(messagesOf(s), std::vector<std::string>{"could not replace \"" + backup + "\": Is a directory"});
  EXPECT_EQ(s.saves().lastSaveFailures().front().path, backup);
  EXPECT_EQ(savePopups(s), std::vector<std::string>{"\nFailed to Save game. e:b1\n"});
  // Saves between the autosaves leave it told.
  s.saves().saveSequence();
  EXPECT_EQ(messagesOf(s).size(), 1u);

  // The next autosave writes it.
  fs::remove(tmp.path() / kBackup);
  s.game->advance(300, kFrame);
  EXPECT_TRUE(messagesOf(s).empty());
  EXPECT_TRUE(readRoot<SaveData>(*disk.readAll(kBackup)).value);
}

// Every file under a folder by its name relative to it, with its bytes;
// empty when there is no folder.
std::map<std::string, Bytes> filesUnder(const fs::path& root) {
  std::map<std::string, Bytes> files;
  if (!fs::exists(root)) return files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = *readFileAt(e.path(), kMaxSaveFileBytes);
  return files;
}

// A game that has entered slot 1 in a data folder of its own, locked as
// the desktop platform locks it.
struct InItsFolder {
  InItsFolder() : InItsFolder("data") {}
  // The folder at `under` in a temporary one, its parents made.
  explicit InItsFolder(const fs::path& under, const fs::path& base = fs::temp_directory_path())
      : tmp(base), folder(withParents(tmp.path() / under)) {}
  bool started() { return locked && enterSlot(*s.game, 0, kFrame) && fs::exists(folder / kMain); }

  static fs::path withParents(const fs::path& p) {
    fs::create_directories(p.parent_path());
    return p;
  }

  test::TempFolder tmp;
  const fs::path folder;
  DiskFileStore disk{folder};
  const bool locked = disk.lockFolder().ok;
  Session s{disk};
};

// The game's data folder renamed while it plays, and something else put at
// its path, which a second game may lock and play in: no save of this game
// writes there, each says why with the folder's path, and saves go through
// again once the folder is back under its name.
TEST(SaveFileFaults, ASaveWritesNothingIntoAFolderThatIsNotTheOneTheGameLocked) {
  using test::asideOf;
  for (const test::FolderChange& c : test::folderChanges()) {
    SCOPED_TRACE(c.what);
    InItsFolder playing;
    ASSERT_TRUE(playing.started());
    Session& s = playing.s;
    const fs::path& folder = playing.folder;
    c.change(folder);
    const std::map<std::string, Bytes> before = filesUnder(folder);
    const bool there = fs::exists(folder);

    // The autosave's backup and save sequences, a writer called alone, the
    // quit's save.
    s.game->advance(301, kFrame);
    const bool alone = s.saves().SaveOne();
    s.quit();
    if (!c.reason) {
      EXPECT_TRUE(alone);
      EXPECT_TRUE(messagesOf(s).empty());
      EXPECT_TRUE(fs::exists(folder / kBackup));
      EXPECT_NE(filesUnder(folder), before);
      continue;
    }
    EXPECT_FALSE(alone);
    EXPECT_EQ(filesUnder(folder), before);
    EXPECT_EQ(fs::exists(folder), there);
    const std::string why = "the data folder \"" + folder.string() + "\"" + c.reason;
    const auto notTried = [&](const std::string& name) {
      return "\"" + (folder / name).string() + "\" was not tried: the save stopped at the failure before it";
    };
    const std::string copyFailed = "\"" + (folder / kCopy).string() + "\" was not written: " + why;
    EXPECT_EQ(messagesOf(s), (std::vector<std::string>{copyFailed, notTried(kBackup), notTried(kAccountBackup),
                                                       notTried(kMain), notTried(kAccount)}));
    // Told on the terminal, as every failed save is.
    const std::vector<LogLine> lines = s.log->lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const LogLine& l) { return l.failure && l.text == "Not saved: " + copyFailed; }));
    EXPECT_FALSE(savePopups(s).empty());
    EXPECT_EQ(savePopups(s).front(), "\nFailed to Save game. e:d\n");

    // The folder back under its name takes the saves again.
    if (!fs::exists(asideOf(folder))) continue;
    fs::remove_all(folder);
    fs::rename(asideOf(folder), folder);
    EXPECT_TRUE(s.saves().saveSequence());
    EXPECT_TRUE(s.saves().backupSequence());
    EXPECT_TRUE(messagesOf(s).empty());
  }
}

// The data folder opened to every user while the game plays: each save
// from the next on writes nothing and says why, as the start would refuse
// the folder, and as any failed save is told; once the folder is the
// player's alone again, the saves go on.
TEST(SaveFileFaults, ASaveWritesNothingIntoADataFolderOpenedToOthers) {
  InItsFolder playing;
  ASSERT_TRUE(playing.started());
  Session& s = playing.s;
  const fs::path& folder = playing.folder;
  fs::permissions(folder, fs::perms(0777));
  const std::string start = DiskFileStore(folder).folderRefusal();
  ASSERT_NE(start.find("may be written by other users (mode 0777)"), std::string::npos) << start;
  const std::map<std::string, Bytes> before = filesUnder(folder);

  // The autosave's backup and save sequences, a writer called alone.
  s.game->advance(301, kFrame);
  EXPECT_FALSE(s.saves().SaveOne());
  EXPECT_EQ(filesUnder(folder), before);
  const std::string copyFailed =
      "\"" + (folder / kCopy).string() + "\" was not written: the data folder is not used: " + start;
  ASSERT_FALSE(messagesOf(s).empty());
  EXPECT_EQ(messagesOf(s).front(), copyFailed);
  const std::vector<LogLine> lines = s.log->lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [&](const LogLine& l) { return l.failure && l.text == "Not saved: " + copyFailed; }));
  ASSERT_FALSE(savePopups(s).empty());
  EXPECT_EQ(savePopups(s).front(), "\nFailed to Save game. e:d\n");

  fs::permissions(folder, fs::perms(0700));
  EXPECT_TRUE(s.saves().saveSequence());
  EXPECT_TRUE(s.saves().backupSequence());
  EXPECT_TRUE(messagesOf(s).empty());
  EXPECT_NE(filesUnder(folder), before);
}

// Mid-run, the data folder opened to others: asked whether a file is
// there, the game hears that the folder is refused, with why, rather than
// that there is none. Delete save says so and deletes nothing; a slot is
// neither loaded nor taken for free, and no character is made in it.
TEST(SaveFileFaults, AFileInADataFolderOpenedToOthersIsToldRefusedNotMissing) {
  InItsFolder playing;
  ASSERT_TRUE(playing.started());
  Session& s = playing.s;
  const fs::path& folder = playing.folder;
  ASSERT_TRUE(s.saves().saveSequence());
  ASSERT_TRUE(fs::exists(folder / kAccount));
  fs::permissions(folder, fs::perms(0777));
  const std::string start = DiskFileStore(folder).folderRefusal();
  ASSERT_NE(start.find("may be written by other users (mode 0777)"), std::string::npos) << start;
  const std::map<std::string, Bytes> before = filesUnder(folder);
  const std::string refused =
      "could not look for \"" + (folder / kAccount).string() + "\": the data folder is not used: " + start;

  const Presence account = playing.disk.exists(kAccount);
  EXPECT_TRUE(account.unknown());
  EXPECT_EQ(account.error(), refused);

  // Delete save, through the settings' control and the question's accept.
  UIController& ui = s.game->uiController();
  ui.settingsPanel->find("SavesPage/DeleteSave")->button()->onClick();
  ui.confirmPanel->findChild("AcceptDelete")->button()->onClick();
  EXPECT_EQ(firstText(ui.ConfirmText)->text(), "Nothing was deleted: " + refused + "\n");
  EXPECT_EQ(panelAlpha(ui.confirmPanel), 1);
  EXPECT_TRUE(s.logged("Deleting " + kAccount + " failed: " + refused));
  EXPECT_EQ(filesUnder(folder), before);

  // Slot 1 chosen again: not loaded, not made new.
  GameController& gc = s.gc();
  s.game->statsController().heroStats->LVL = 33;
  const size_t shown = s.popups().size();
  gc.selectedChar(0);
  const std::string slotRefused =
      "could not look for \"" + (folder / kMain).string() + "\": the data folder is not used: " + start;
  EXPECT_EQ(s.saves().slotUnreached(0), slotRefused);
  EXPECT_EQ(s.game->statsController().heroStats->LVL, 33);
  EXPECT_TRUE(gc.charone);
  ASSERT_EQ(s.popups().size(), shown + 1);
  EXPECT_EQ(s.popups().back(), "\nCharacter 1 save file could not be looked at: " + slotRefused + "\n");
  s.quit();
  EXPECT_EQ(filesUnder(folder), before);

  // The player's alone again: the account file is there to delete.
  fs::permissions(folder, fs::perms(0700));
  EXPECT_TRUE(playing.disk.exists(kAccount).there());
  s.saves().deleteSaveFile();
  EXPECT_FALSE(fs::exists(folder / kAccount));
}

#ifdef FW_WITH_WINDOW
// The refusal names the data folder's path three times: in a folder as deep
// as a player's own it reads whole, at the size it is drawn at, between the
// confirm panel's close button and its buttons.
TEST(SaveFileFaults, TheDeleteRefusalInADataFolderOpenedToOthersReadsWholeAboveItsButtons) {
  // Under /tmp whatever TMPDIR says, so that the path is as long as a
  // player's with a long name, not as long as the tests' temporary folder.
  InItsFolder playing("home/marguerite-delacroix/.local/share/ferrowind", "/tmp");
  ASSERT_TRUE(playing.started());
  Session& s = playing.s;
  ASSERT_TRUE(s.saves().saveSequence());
  fs::permissions(playing.folder, fs::perms(0777));
  UIController& ui = s.game->uiController();
  ui.settingsPanel->find("SavesPage/DeleteSave")->button()->onClick();
  ui.confirmPanel->findChild("AcceptDelete")->button()->onClick();

  const Node& question = *ui.ConfirmText;
  const Text& t = *question.text();
  ASSERT_EQ(t.text().rfind("Nothing was deleted: could not look for", 0), 0u) << t.text();
  const TextFont font;
  ASSERT_EQ(font.warning(), "") << "measured with the window's font";
  const size_t lines = layoutLines(font.font(), static_cast<float>(t.fontSize), t.text(), question.width()).size();
  EXPECT_LE(static_cast<float>(lines * static_cast<size_t>(t.fontSize)), question.height()) << lines << " lines";
  const auto top = [](const Node& n) { return n.position().y + n.height() / 2; };
  const auto bottom = [](const Node& n) { return n.position().y - n.height() / 2; };
  EXPECT_GE(bottom(question), top(*ui.confirmPanel->findChild("AcceptDelete")));
  EXPECT_LE(top(question), bottom(*ui.confirmPanel->findChild("Close")));
}
#endif

// A start whose data folder is opened to others before it reads the
// account: no new account, no slot free, nothing written.
TEST(SaveFileFaults, AStartInADataFolderOpenedToOthersMakesNothingAndFreesNoSlot) {
  InItsFolder playing;
  ASSERT_TRUE(playing.started());
  playing.s.quit();
  const fs::path& folder = playing.folder;
  // The next run, on the files the last one left.
  Session s(playing.disk);
  fs::permissions(folder, fs::perms(0777));
  const std::map<std::string, Bytes> before = filesUnder(folder);
  s.gc().Start();
  const std::string start = DiskFileStore(folder).folderRefusal();
  const auto refused = [&](const std::string& name) {
    return "could not look for \"" + (folder / name).string() + "\": the data folder is not used: " + start;
  };
  EXPECT_TRUE(s.logged("The account is not read: " + refused(kAccount)));
  EXPECT_EQ(s.gc().NewAccountStartBool, 0);
  for (int32_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(s.saves().slotUnreached(k), refused(slotMainFile(k)));
  }
  EXPECT_TRUE(s.gc().charone && s.gc().chartwo && s.gc().charthree);
  EXPECT_EQ(firstText(s.saves().charTwo)->text(), "Character 2: save not reached");
  s.quit();
  EXPECT_EQ(filesUnder(folder), before);
}

// A store on which some files hold more bytes than any save: their size
// says so, and any read of them whole is a fault of the game.
struct Oversized final : FileStore {
  explicit Oversized(FileStore& f) : f(f) {}
  FileStore& f;
  std::set<std::string> big;
  FileValue<Bytes> readAll(std::string_view n) override {
    if (big.count(std::string(n))) ADD_FAILURE() << "read whole: " << n;
    return f.readAll(n);
  }
  FileValue<std::unique_ptr<ByteSource>> open(std::string_view n) override { return f.open(n); }
  Presence exists(std::string_view n) override { return f.exists(n); }
  FileValue<uint64_t> size(std::string_view n) override {
    if (big.count(std::string(n))) return kMaxSaveFileBytes + 1;
    return f.size(n);
  }
  FileResult remove(std::string_view n) override { return f.remove(n); }
  FileValue<std::vector<std::string>> list(std::string_view d) override { return f.list(d); }
  FileValue<std::unique_ptr<AtomicWrite>> beginWrite(std::string_view n) override { return f.beginWrite(n); }
};

TEST(SaveFileFaults, ASlotOrAccountFileLargerThanAnySaveIsDamagedAndNotRead) {
  const std::string toBackup = "\nError found in Character 1 save file. Loading backup save file.\n";
  const std::string toCloud = "\nError found in Character 1 save file. Please cloud load via options.\n";
  struct Case {
    std::set<std::string> big;
    bool damaged;
    std::vector<std::string> popups;  // from the slot button
  };
  const Case cases[] = {
      {{kMain}, false, {toBackup}},
      {{kMain, kBackup}, true, {toBackup, toCloud}},
      // The account backup tells the slot flags instead.
      {{kAccount}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.big.begin() + (c.big.size() > 1 ? " and more" : ""));
    DataFolder folder;
    int32_t backupLevel = 0;
    {
      Session a(folder);
      a.play(0);
      // The autosave writes the backups; the level after it only the main file.
      a.game->advance(301, kFrame);
      backupLevel = a.game->statsController().heroStats->LVL;
      ASSERT_TRUE(folder.has(kBackup) && folder.has(kAccountBackup));
      a.game->statsController().heroStats->LVL = backupLevel + 4;
      a.quit();
    }
    const Bytes main = folder.bytes(kMain), backup = folder.bytes(kBackup);
    Oversized store(folder.disk);
    store.big = c.big;
    Session b(store);
    b.gc().Start();
    EXPECT_EQ(b.popups(), c.popups);
    EXPECT_EQ(b.saves().slotDamaged(0), c.damaged);
    if (c.damaged) {
      // Kept aside, and never replaced.
      EXPECT_EQ(b.saves().keptFiles(0),
                (std::vector<std::string>{"GameDataInfoOne-damaged-1.dat", "GameDataInfoOneB-damaged-2.dat"}));
      EXPECT_EQ(folder.bytes("GameDataInfoOne-damaged-1.dat"), main);
      b.saves().saveSequence();
      EXPECT_EQ(folder.bytes(kMain), main);
      EXPECT_EQ(folder.bytes(kBackup), backup);
      continue;
    }
    ASSERT_TRUE(chooseSlot(*b.game, 0, kFrame));
    EXPECT_EQ(b.game->statsController().heroStats->LVL, c.big.count(kMain) ? backupLevel : backupLevel + 4);
    // The log says why the file was passed over.
    bool told = false;
    for (const LogLine& line : b.log->lines())
      told = told || line.text == "\"" + *c.big.begin() + "\" is not read: it holds " +
                                      std::to_string(kMaxSaveFileBytes + 1) + " bytes, more than any save (at most " +
                                      std::to_string(kMaxSaveFileBytes) + ")";
    EXPECT_TRUE(told);
  }
}

TEST(SaveFileFaults, ASaveWithEveryBagFullIsFarBelowTheLimit) {
  DataFolder folder;
  Session s(folder);
  s.play(0);
  InventoryController& inv = s.game->inventoryController();
  SampleShape shape;
  shape.holes = false;
  shape.oddFloats = false;
  for (int32_t i = 0; i < 100; ++i) {
    shape.seed = static_cast<uint32_t>(i + 1);
    inv.equipInv.Add(makeSample<EquipItem>(shape));
    inv.jewelInv.Add(makeSample<EquipItem>(shape));
    inv.mapInv.Add(makeSample<MapItem>(shape));
  }
  ASSERT_TRUE(s.saves().SaveOne());
  FileValue<uint64_t> size = folder.disk.size(kMain);
  ASSERT_TRUE(size);
  // About 195 KB: the limit leaves room for saves to grow many times over.
  EXPECT_LT(*size * 40, kMaxSaveFileBytes) << *size;
}

}  // namespace
}  // namespace fw
