// The save sequence cut short on a folder on disk: the process killed at a
// random write, rename or flush, a full disk and a read-only folder. After
// each, a fresh start finds the character as it was at the last save that
// completed, and the other character of the account untouched.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/RecordKit.h"
#include "persistence/SessionKit.h"
#include "platform/files/DiskFileStore.h"
#include "progression/AscendController.h"
#include "records/Rebirth.h"
#include "shell/GameController.h"
#include "shell/PlayerSteps.h"
#include "support/TempFolder.h"

namespace fw {
namespace {

namespace fs = std::filesystem;
using test::Session;

constexpr float kFrame = 1.0f / 20;
const std::string kSlotFile = "GameDataInfoOne.dat";
const std::string kOtherFile = "GameDataInfoTwo.dat";

// In memory where the system has such a folder: the run writes thousands of
// files.
fs::path runFolder() { return fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path(); }

// The system calls of the save, numbered: every write, rename and flush is
// a point where the process can die. From the cut on, nothing more reaches
// the disk, as after a kill. A flush does not really flush: a killed process
// is what is played here, and the disk keeps what it was given.
class CuttingOps final : public DiskOps {
 public:
  std::optional<int> cutAt;
  int points = 0;
  // The point of the last rename onto the slot file.
  int slotRename = -1;
  bool dead = false;
  // Every write fails with it (a full disk), every file creation with
  // createError (a read-only folder).
  int writeError = 0;
  int createError = 0;

  void reset() {
    cutAt.reset();
    points = 0;
    slotRename = -1;
    dead = false;
    writeError = createError = 0;
  }

  int openat(int dirFd, const char* path, int flags, mode_t mode) override {
    if (dead) return fail(EIO);
    if ((flags & O_CREAT) && createError) return fail(createError);
    return DiskOps::openat(dirFd, path, flags, mode);
  }
  ssize_t write(int fd, const void* data, size_t n) override {
    if (dead) return fail(EIO);
    if (writeError) return fail(writeError);
    // Killed half-way through the call.
    if (cut()) return DiskOps::write(fd, data, n / 2) < 0 ? -1 : fail(EIO);
    return DiskOps::write(fd, data, n);
  }
  int fsync(int) override { return dead || cut() ? fail(EIO) : 0; }
  int renameat(int fromDirFd, const char* from, int toDirFd, const char* to) override {
    if (dead || cut()) return fail(EIO);
    if (fs::path(to).filename() == kSlotFile) slotRename = points - 1;
    return DiskOps::renameat(fromDirFd, from, toDirFd, to);
  }
  int unlinkat(int dirFd, const char* path, int flags) override {
    return dead ? fail(EIO) : DiskOps::unlinkat(dirFd, path, flags);
  }
  int mkdirat(int dirFd, const char* path, mode_t mode) override {
    return dead ? fail(EIO) : DiskOps::mkdirat(dirFd, path, mode);
  }

 private:
  bool cut() {
    if (cutAt && points == *cutAt) dead = true;
    ++points;
    return dead;
  }
  static int fail(int err) {
    errno = err;
    return -1;
  }
};

// The saved part of a game's state, as a second game resumes it. The slot
// flags come from the account file, which each restart checks.
Bytes savedState(Game& game) {
  std::set<std::string_view> skip = test::kRecomputedAtLogin;
  skip.insert({"charone", "chartwo", "charthree"});
  return test::bytesWithout(*test::fillRecord(game), skip);
}

// The autosave's pair: the backups, then the save.
void saveRound(Session& s) {
  s.gc().savebackUps();
  s.gc().saveGame();
}

// A fresh start on the folder: a slot chosen and loaded from its main file
// or its backup, with no message about either, and both characters still
// offered.
struct Restart {
  explicit Restart(FileStore& files, int32_t slot = 0) : s(files) {
    // Coarse frames: the loading's stages wait out time, not frames.
    EXPECT_TRUE(enterSlot(*s.game, slot, kFrame));
    EXPECT_TRUE(s.logged("Loaded game") || s.logged("Loaded game B"));
    EXPECT_TRUE(s.popups().empty()) << s.popups().front();
    EXPECT_TRUE(s.gc().charone && s.gc().chartwo);
  }
  Session s;
};

struct SaveFaultRun : testing::Test {
  void SetUp() override {
    // A second character, saved once, which no save of the first may touch.
    {
      Session other(disk);
      ASSERT_TRUE(enterSlot(*other.game, 1, kFrame));
      other.game->advance(10, kFrame);
      saveRound(other);
      otherSaved = savedState(*other.game);
      otherFile = *disk.readAll(kOtherFile);
    }
    Session first(disk);
    ASSERT_TRUE(enterSlot(*first.game, 0, kFrame));
    // Some play first, so that the saves hold more than a new hero.
    first.game->advance(30, kFrame);
    saveRound(first);
    saved = savedState(*first.game);
  }
  // Every save file of the folder with its bytes.
  std::map<std::string, Bytes> saveFiles() {
    std::map<std::string, Bytes> out;
    const FileValue<std::vector<std::string>> names = disk.list();
    for (const std::string& name : *names)
      if (name.ends_with(".dat")) out[name] = *disk.readAll(name);
    return out;
  }
  // The second character is still as it was saved, and loads.
  void expectOtherKept() {
    EXPECT_EQ(*disk.readAll(kOtherFile), otherFile);
    Restart r(disk, 1);
    EXPECT_EQ(test::firstDifference(otherSaved, savedState(*r.s.game)), "");
  }

  test::TempFolder tmp{runFolder()};
  std::shared_ptr<CuttingOps> ops = std::make_shared<CuttingOps>();
  DiskFileStore disk{tmp.path(), ops};
  // The state at the last save that completed.
  Bytes saved;
  Bytes otherSaved, otherFile;
};

// A thousand kills in all, in four runs that ctest can take side by side.
constexpr int kShards = 4;
constexpr int kCutsPerShard = 250;

struct SaveFaultShard : SaveFaultRun, testing::WithParamInterface<int> {};

TEST_P(SaveFaultShard, AKillAnywhereInTheSaveLosesNothingBeforeTheLastCompletedSave) {
  // The cut points of one round, counted on a run without faults.
  int points = 0;
  {
    Restart r(disk);
    ops->reset();
    saveRound(r.s);
    points = ops->points;
    ASSERT_GE(ops->slotRename, 0);
    saved = savedState(*r.s.game);
  }
  ops->reset();
  ASSERT_GT(points, 12);

  // Every point in turn, in a random order each time round.
  std::mt19937 random(40 + GetParam());
  std::vector<int> order;
  int lastCut = -1;
  for (int run = 0; run < kCutsPerShard; ++run) {
    if (order.empty()) {
      for (int p = 0; p < points; ++p) order.push_back(p);
      std::shuffle(order.begin(), order.end(), random);
    }
    const int cut = order.back();
    order.pop_back();
    {
      Restart r(disk);
      if (std::string d = test::firstDifference(saved, savedState(*r.s.game)); !d.empty())
        FAIL() << "run " << run << " after a cut at " << lastCut << ": the fresh start lost the last save:\n" << d;
      // A little play between saves, so that each save differs.
      r.s.game->advance(2, kFrame);
      const Bytes playing = savedState(*r.s.game);
      ASSERT_NE(playing, saved);
      // Counted from here: the start's own save has passed.
      ops->reset();
      ops->cutAt = cut;
      saveRound(r.s);
      ASSERT_TRUE(ops->dead) << "cut point " << cut << " of " << points;
      // The slot file was in place before the kill, or the last one stays.
      if (ops->slotRename >= 0) saved = playing;
      lastCut = cut;
    }
    ops->reset();
  }
  Restart last(disk);
  EXPECT_EQ(test::firstDifference(saved, savedState(*last.s.game)), "");
  expectOtherKept();
}

INSTANTIATE_TEST_SUITE_P(Shards, SaveFaultShard, testing::Range(0, kShards));

// A full disk and a read-only folder, as the save meets them.
struct Fault {
  const char* name;
  int CuttingOps::*error;
  int code;
};
constexpr Fault kFaults[] = {{"full disk", &CuttingOps::writeError, ENOSPC},
                             {"read-only folder", &CuttingOps::createError, EROFS}};

// The messages about saves a game has shown; quests have theirs too.
size_t saveMessages(Session& s) {
  size_t n = 0;
  for (const std::string& t : s.popups()) n += t.rfind("\nFailed to Save game. e:", 0) == 0 ? 1 : 0;
  return n;
}

TEST_F(SaveFaultRun, AFullDiskOrAReadOnlyFolderIsToldAndOverwritesNothing) {
  const std::string at = tmp.path().string() + "/";
  const std::string notTried = "\" was not tried: the save stopped at the failure before it";
  // What the player is told of the copy file, the backups, the slot file
  // and the account file: the full path once, with the system's reason.
  const std::vector<std::string> failures[] = {
      {"could not write \"" + at + "GameDataInfoMain.dat\": No space left on device",
       "could not write \"" + at + "GameDataInfoOneB.dat\": No space left on device",
       "could not write \"" + at + "GameDataInfoB.dat\": No space left on device",
       "could not write \"" + at + "GameDataInfoOne.dat\": No space left on device",
       "could not write \"" + at + "GameDataInfo.dat\": No space left on device"},
      {"could not create \"" + at + "GameDataInfoMain.dat\": Read-only file system",
       "\"" + at + "GameDataInfoOneB.dat" + notTried, "\"" + at + "GameDataInfoB.dat" + notTried,
       "\"" + at + "GameDataInfoOne.dat" + notTried, "\"" + at + "GameDataInfo.dat" + notTried}};
  for (size_t i = 0; i < std::size(kFaults); ++i) {
    const Fault& f = kFaults[i];
    SCOPED_TRACE(f.name);
    // The last good save, and every file as it left them.
    std::map<std::string, Bytes> good;
    {
      Restart r(disk);
      saveRound(r.s);
      saved = savedState(*r.s.game);
      good = saveFiles();
      ops->reset();
      (*ops).*f.error = f.code;
      r.s.game->advance(2, kFrame);
      ASSERT_NE(savedState(*r.s.game), saved);
      saveRound(r.s);
      // One message a sequence, however many of its files failed.
      EXPECT_EQ(saveMessages(r.s), 2u);
      std::vector<std::string> told;
      for (const auto& failure : r.s.saves().lastSaveFailures()) told.push_back(failure.message);
      EXPECT_EQ(told, failures[i]);
      // The game ends on the same folder: its quit save fails too.
      r.s.quit();
    }
    // Straight after, nothing of the last good save was touched, and a
    // restart resumes it.
    ops->reset();
    EXPECT_EQ(saveFiles(), good);
    Restart after(disk);
    EXPECT_EQ(test::firstDifference(saved, savedState(*after.s.game)), "");
  }
  expectOtherKept();
}

TEST_F(SaveFaultRun, AGameOnAFolderThatFailsPlaysOnAndItsNextAutosaveAfterTheFolderRecoversKeepsThePlay) {
  for (const Fault& f : kFaults) {
    SCOPED_TRACE(f.name);
    {
      Restart r(disk);
      const Rebirth& tallies = *r.s.game->ascendController().rebirth;
      const double killed = tallies.killsTotal;
      ops->reset();
      (*ops).*f.error = f.code;
      saveRound(r.s);
      ASSERT_FALSE(r.s.saves().lastSaveFailures().empty());
      // The game goes on, and its next autosave meets the same folder: the
      // countdown started again after each failed sequence.
      r.s.game->advance(400, kFrame);
      EXPECT_GT(tallies.killsTotal, killed);
      EXPECT_TRUE(r.s.gc().gameStarted);
      EXPECT_EQ(saveMessages(r.s), 4u);

      // Once the folder takes files again, the next autosave keeps what was
      // played since, and says nothing.
      const double kills = tallies.killsTotal;
      ops->reset();
      r.s.game->advance(301, kFrame);
      EXPECT_TRUE(r.s.saves().lastSaveFailures().empty());
      Ref<SaveData> autosaved = readRoot<SaveData>(*disk.readAll(kSlotFile)).value;
      ASSERT_TRUE(autosaved);
      EXPECT_GT(autosaved->rebirth->killsTotal, kills);
      EXPECT_EQ(saveMessages(r.s), 4u);
      saveRound(r.s);
      saved = savedState(*r.s.game);
    }
    Restart after(disk);
    EXPECT_EQ(test::firstDifference(saved, savedState(*after.s.game)), "");
  }
  expectOtherKept();
}

}  // namespace
}  // namespace fw
