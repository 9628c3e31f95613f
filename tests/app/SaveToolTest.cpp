// The save tool run in-process with arguments, as main() runs it: what it
// says and returns for inputs and outputs that are not what they should be.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/Run.h"
#include "app/save_tool/SaveTool.h"
#include "persistence/SaveLoadController.h"
#include "persistence/SlotFiles.h"
#include "platform/core/Platform.h"
#include "platform/files/DiskFileStore.h"
#include "platform/savefile/Nrbf.h"
#include "platform/savefile/NrbfSample.h"
#include "progression/AscendController.h"
#include "records/Rebirth.h"
#include "records/SaveData.h"
#include "records/UnitStats.h"
#include "scene/GameScene.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PlayerSteps.h"
#include "stats/StatsController.h"
#include "support/SeenAsOps.h"
#include "support/TestPlatform.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// Refuses to open one path, as a file without read permission would (the
// tests may run as root, for whom permissions do not hold).
class NoEntry final : public DiskOps {
 public:
  explicit NoEntry(std::string path) : path_(std::move(path)) {}
  int openat(int dirFd, const char* path, int flags, mode_t mode) override {
    if (path_ == path) {
      errno = EACCES;
      return -1;
    }
    return DiskOps::openat(dirFd, path, flags, mode);
  }

 private:
  std::string path_;
};

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SaveToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("fw-save-tool-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    const std::vector<uint8_t> save = writeNrbf(SaveData::classInfo(), makeSample<SaveData>().get());
    std::ofstream(dir / "save.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(save.data()), static_cast<std::streamsize>(save.size()));
    saveBytes = save.size();
    // The same stream with three bytes after its end.
    std::ofstream trailed(dir / "trailed.dat", std::ios::binary);
    trailed.write(reinterpret_cast<const char*>(save.data()), static_cast<std::streamsize>(save.size()));
    trailed.write("abc", 3);
    std::ofstream(dir / "keep.txt") << "keep";
    // Over the cap without taking the room: a sparse file.
    const int fd = ::open((dir / "huge.dat").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxSaveToolInputBytes + 1)), 0);
    ::close(fd);
    fs::create_symlink(dir / "keep.txt", dir / "link.txt");
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
  size_t saveBytes = 0;
};

TEST_F(SaveToolTest, BadInputsAndOutputsFailWithTheReason) {
  struct Case {
    const char* what;
    std::vector<std::string> args;  // "@" stands for the scratch folder
    int status;
    std::string said;                  // in what the tool wrote to stderr
    const char* unreadable = nullptr;  // a path that cannot be opened
  };
  const std::string trailed = "@/trailed.dat: 3 bytes after the end of the stream (it ends at byte " +
                              std::to_string(saveBytes) + " of " + std::to_string(saveBytes + 3) + ")";
  const std::vector<Case> cases = {
      {"input a folder (dump)", {"dump", "@/folder"}, 1, "\"@/folder\" is not a file"},
      {"input a folder (check)", {"check", "@/folder"}, 1, "\"@/folder\" is not a file"},
      {"input a folder (roundtrip)", {"roundtrip", "@/folder", "@/out.dat"}, 1, "\"@/folder\" is not a file"},
      {"input a device", {"dump", "/dev/zero"}, 1, "\"/dev/zero\" is not a file"},
      {"input missing", {"check", "@/none.dat"}, 1, "no file \"@/none.dat\""},
      {"input unreadable", {"dump", "@/save.dat"}, 1, "could not open \"@/save.dat\": Permission denied", "@/save.dat"},
      {"input over the cap",
       {"check", "@/huge.dat"},
       1,
       "\"@/huge.dat\" is larger (268435457 bytes) than the 268435456"},
      {"input not a save", {"check", "@/keep.txt"}, 1, "Reading @/keep.txt failed: "},
      {"check as no kind", {"check", "@/save.dat", "--as", "slot4"}, 2, "usage: ferrowind-save"},
      {"bytes after the stream (dump)", {"dump", "@/trailed.dat"}, 1, trailed},
      {"bytes after the stream (roundtrip)", {"roundtrip", "@/trailed.dat", "@/out.dat"}, 1, trailed},
      {"csharp without a member no class has",
       {"csharp", "@/Mirror.cs", "--without", "SaveData.noSuchMember"},
       1,
       "--without SaveData.noSuchMember: no record class reached from SaveData has that member"},
      {"csharp without a class that is not reached",
       {"csharp", "@/Mirror.cs", "--without", "Skill.name,Nowhere.name"},
       1,
       "--without Nowhere.name: no record class"},
      {"csharp without a bare name",
       {"csharp", "@/Mirror.cs", "--without", "mHP"},
       1,
       "--without mHP: no record class"},
      {"output a folder", {"roundtrip", "@/save.dat", "@/folder"}, 1, "could not replace \"@/folder\": Is a directory"},
      {"csharp output a folder", {"csharp", "@/folder"}, 1, "could not replace \"@/folder\": Is a directory"},
      {"output in a missing folder",
       {"roundtrip", "@/save.dat", "@/none/out.dat"},
       1,
       "could not create \"@/none/out.dat\": No such file or directory"},
      {"output a link", {"csharp", "@/link.txt"}, 1, "refused to replace \"@/link.txt\": it is not a regular file"},
      {"output a device", {"csharp", "/dev/null"}, 1, "refused to replace \"/dev/null\": it is not a regular file"},
      {"no command", {}, 2, "usage: ferrowind-save"},
      {"unknown command", {"show", "@/save.dat"}, 2, "usage: ferrowind-save"},
  };
  auto place = [&](std::string s) {
    for (size_t at; (at = s.find('@')) != std::string::npos;) s.replace(at, 1, dir.string());
    return s;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(place(a));
    std::ostringstream out, err;
    std::shared_ptr<DiskOps> ops;
    if (c.unreadable) ops = std::make_shared<NoEntry>(place(c.unreadable));
    EXPECT_EQ(runSaveTool(args, out, err, ops), c.status);
    EXPECT_NE(err.str().find(place(c.said)), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
  }
  // Nothing was put anywhere, nor left behind.
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
  EXPECT_EQ(slurp(dir / "keep.txt"), "keep");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"folder", "huge.dat", "keep.txt", "link.txt", "save.dat", "trailed.dat"}));
}

TEST_F(SaveToolTest, GoodRunsWriteWholeFilesAndHelpIsNoError) {
  std::ostringstream out, err;
  const std::string save = (dir / "save.dat").string();
  const std::string copy = (dir / "copy.dat").string();
  ASSERT_EQ(runSaveTool({"roundtrip", save, copy}, out, err), 0) << err.str();
  EXPECT_EQ(slurp(copy), slurp(save));                                          // the codec writes what it read
  ASSERT_EQ(runSaveTool({"roundtrip", save, copy}, out, err), 0) << err.str();  // over an existing file
  ASSERT_EQ(runSaveTool({"csharp", (dir / "Mirror.cs").string()}, out, err), 0) << err.str();
  EXPECT_NE(slurp(dir / "Mirror.cs").find("class SaveData"), std::string::npos);
  // Members of the root and of a class it reaches leave the older mirror.
  ASSERT_EQ(
      runSaveTool({"csharp", (dir / "Older.cs").string(), "--without", "SaveData.offline,Skill.thorns"}, out, err), 0)
      << err.str();
  const std::string older = slurp(dir / "Older.cs");
  EXPECT_NE(slurp(dir / "Mirror.cs").find(" @thorns;"), std::string::npos);
  EXPECT_EQ(older.find(" @thorns;"), std::string::npos);
  EXPECT_EQ(older.find(" @offline;"), std::string::npos);

  std::ostringstream help, none;
  EXPECT_EQ(runSaveTool({"--help"}, help, none), 0);
  EXPECT_NE(help.str().find("usage: ferrowind-save"), std::string::npos);
  EXPECT_EQ(none.str(), "");
}

// The files of a game that made a character in slot 1 and saved it.
struct PlayedFiles {
  Bytes slot, account, copy;
};

PlayedFiles playedFiles() {
  Game game(test::testPlatform());
  buildGameScene(game);
  EXPECT_TRUE(enterSlot(game, 0));
  const auto bytes = [&](const char* name) {
    FileValue<Bytes> b = game.files().readAll(name);
    return b ? *b : Bytes{};
  };
  return {bytes("GameDataInfoOne.dat"), bytes("GameDataInfo.dat"), bytes("GameDataInfoMain.dat")};
}

// What the game itself does with `bytes` as slot `slot`'s only file: true
// when the slot load loads it.
bool gameLoads(const Bytes& bytes, int32_t slot) {
  Game game(test::testPlatform());
  buildGameScene(game);
  game.gameController().selectedCharacter = slot;
  const char* names[] = {"GameDataInfoOne.dat", "GameDataInfoTwo.dat", "GameDataInfoThree.dat"};
  EXPECT_TRUE(game.files().writeAtomic(names[slot], bytes));
  return game.saveLoadController().loadSlot(slot);
}

TEST_F(SaveToolTest, CheckSaysOfEachKindOfFileWhatTheGameDoesWithIt) {
  const PlayedFiles played = playedFiles();
  ASSERT_FALSE(played.slot.empty());
  ASSERT_FALSE(played.account.empty());
  const auto withTail = [](Bytes b) {
    b.insert(b.end(), {'a', 'b', 'c'});
    return b;
  };
  const auto edited = [](const Bytes& b, auto change) {
    Ref<SaveData> r = readRoot<SaveData>(b).value;
    change(*r);
    return writeRoot(*r);
  };
  // A record that reads and that a loader refuses part-way.
  const Bytes loadsBadly =
      edited(played.slot, [](SaveData& r) { r.SkillCardActiveNamePetFour = Array<String>::New(11); });
  const Bytes oldAccount = edited(played.account, [](SaveData& r) { r.gameVersionStored = 0.43f; });
  Bytes oversized = played.slot;
  oversized.resize(kMaxSaveFileBytes + 1);
  const Bytes garbage = {0x00, 0x01, 0x00, 0x00, 0x00, 0xff, 0x13, 0x37, 0x42};
  const std::string unread = "Reading @/F failed: " + readRoot<SaveData>(garbage).error;
  const std::string tail = "warning: @/F: 3 bytes after the end of the stream";
  struct Case {
    const char* what;
    std::string name;  // the file's name, which tells its kind
    Bytes bytes;
    std::string as;  // --as, or none
    int status;
    std::string said;  // in what the tool wrote, out and err; "@/F" is the file
    std::string warned = "";
    int32_t slot = -1;  // of a slot's file: the game's own load must agree
  };
  const std::vector<Case> cases = {
      {"a slot file", "GameDataInfoOne.dat", played.slot, "", 0, "@/F: the game loads it as slot 1's file (", "", 0},
      {"a slot file with bytes after its end", "GameDataInfoOne.dat", withTail(played.slot), "", 0,
       "@/F: the game loads it as slot 1's file (", tail, 0},
      {"a kept slot file", "GameDataInfoOneB-damaged-2.dat", played.slot, "", 0, "as slot 1's file", "", 0},
      {"the kept copy file", "GameDataInfoMain-kept-1.dat", played.copy, "", 0, "as slot 1's file", "", 0},
      {"a slot file as slot 2's", "GameDataInfoOne.dat", played.slot, "slot2", 0, "as slot 2's file", "", 1},
      {"an account record in a slot file", "GameDataInfoTwo.dat", played.account, "", 1,
       "the game does not load it as slot 2's file: ", "", 1},
      {"a slot record that loads badly", "GameDataInfoOne.dat", loadsBadly, "", 1,
       "the game does not load it as slot 1's file: ", "", 0},
      {"a damaged slot file", "GameDataInfoThreeB.dat", garbage, "", 1,
       unread + ". As slot 3's file, the game does not load it", "", 2},
      {"a slot file larger than any save", "GameDataInfoOne.dat", oversized, "", 1,
       "\"@/F\" is not read: it holds " + std::to_string(kMaxSaveFileBytes + 1) + " bytes, more than any save", "", 0},
      {"an empty slot file", "GameDataInfoOne.dat", {}, "", 1, "\"@/F\" is empty: the game passes over it"},
      {"an account file", "GameDataInfo.dat", played.account, "", 0,
       "@/F: the game reads it as the account file: version 0.446, slots used 1, first start "},
      {"an account file with bytes after its end", "GameDataInfoB.dat", withTail(played.account), "", 0,
       "the game reads it as the account file", tail},
      {"a slot record in the account file", "GameDataInfo.dat", played.slot, "", 0,
       "the game reads it as the account file"},
      {"an old account file", "GameDataInfo.dat", oldAccount, "", 1,
       "@/F: an account file of version 0.43, which the game deletes at the start"},
      {"a damaged account file", "GameDataInfo.dat", garbage, "", 1,
       "As the account file, the game does not read it: it goes by the account backup"},
      {"the copy file", "GameDataInfoMain.dat", played.copy, "", 0, "@/F: a whole character, which the game keeps"},
      {"a damaged copy file", "GameDataInfoMain.dat", garbage, "", 1,
       unread + ". As the copy file, the game says so and its next save replaces it"},
      {"any file as the copy file", "save.dat", played.slot, "copy", 0, "a whole character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = dir / "folder" / c.name;
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    std::vector<std::string> args = {"check", file.string()};
    if (!c.as.empty()) args.insert(args.end(), {"--as", c.as});
    std::ostringstream out, err;
    EXPECT_EQ(runSaveTool(args, out, err), c.status) << err.str();
    const auto place = [&](std::string text) {
      for (size_t at; (at = text.find("@/F")) != std::string::npos;) text.replace(at, 3, file.string());
      return text;
    };
    EXPECT_NE((out.str() + err.str()).find(place(c.said)), std::string::npos) << out.str() << err.str();
    // Bytes after the end are a warning, and only they are.
    EXPECT_EQ(err.str().find("warning") != std::string::npos, !c.warned.empty()) << err.str();
    if (!c.warned.empty()) {
      EXPECT_NE(err.str().find(place(c.warned)), std::string::npos) << err.str();
    }
    // Of a slot's file, the same verdict as the game's own slot load.
    if (c.slot >= 0) {
      EXPECT_EQ(gameLoads(c.bytes, c.slot), c.status == 0);
    }
    fs::remove(file);
  }
}

// ---------------------------------------------------------------------------
// restore

// Every file of a folder (not its sub-folders) by name, with its bytes.
std::map<std::string, std::string> filesOf(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.is_regular_file()) files[e.path().filename().string()] = slurp(e.path());
  return files;
}

void put(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

Ref<SaveData> recordOf(const std::string& bytes) {
  return readRoot<SaveData>(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())).value;
}

std::string bytesOf(const SaveData& r) {
  const Bytes b = writeRoot(r);
  return std::string(b.begin(), b.end());
}

// What tells two characters apart: the hero's level and the kills of
// every life.
struct Character {
  int32_t level = 0;
  double kills = 0;
  bool operator==(const Character&) const = default;
  friend void PrintTo(const Character& c, std::ostream* os) {
    *os << "level " << c.level << ", " << c.kills << " kills";
  }
};

Character characterIn(const SaveData& r) { return {r.heroStats->LVL, r.rebirth->killsTotal}; }

// A new game on the folder, as the next run starts, in slot `slot`: the
// character it plays, or none when it made a new one there.
std::optional<Character> nextRunPlays(const fs::path& folder, int32_t slot) {
  Platform::DesktopOptions desktop;
  desktop.dataDir = folder;
  Game game(Platform::forDesktop(desktop));
  buildGameScene(game);
  EXPECT_TRUE(enterSlot(game, slot));
  if (game.saveLoadController().madeNew(slot)) return std::nullopt;
  return Character{game.statsController().heroStats->LVL, game.ascendController().rebirth->killsTotal};
}

// Fails the system calls of one kind on names that hold `part`.
class FailingOn final : public DiskOps {
 public:
  enum class Call { Create, Rename };
  FailingOn(std::vector<Call> calls, std::string part) : calls_(std::move(calls)), part_(std::move(part)) {}
  int openat(int dirFd, const char* path, int flags, mode_t mode) override {
    if ((flags & O_CREAT) && struck(Call::Create, path)) return fail(ENOSPC);
    return DiskOps::openat(dirFd, path, flags, mode);
  }
  int renameat(int fromDirFd, const char* from, int toDirFd, const char* to) override {
    if (struck(Call::Rename, to)) return fail(EIO);
    return DiskOps::renameat(fromDirFd, from, toDirFd, to);
  }

 private:
  bool struck(Call call, const char* path) const {
    return std::find(calls_.begin(), calls_.end(), call) != calls_.end() &&
           std::string(path).find(part_) != std::string::npos;
  }
  static int fail(int err) {
    errno = err;
    return -1;
  }
  std::vector<Call> calls_;
  std::string part_;
};

// Notes, at each removal of a kept file, whether the terminal has named it
// by then.
class ToldAtUnlink final : public DiskOps {
 public:
  explicit ToldAtUnlink(const std::ostringstream& out) : out_(out) {}
  int unlinkat(int dirFd, const char* path, int flags) override {
    if (path[0] != '.' && (std::strstr(path, "-kept-") || std::strstr(path, "-damaged-")))
      removals.emplace_back(path, out_.str().find("/" + std::string(path) + ": ") != std::string::npos);
    return DiskOps::unlinkat(dirFd, path, flags);
  }
  // Each kept file removed, and whether it was named first.
  std::vector<std::pair<std::string, bool>> removals;

 private:
  const std::ostringstream& out_;
};

// Two characters made as a player makes them: `played` in the data folder's
// slot 1 (a short run), and `other` (a longer run in another folder), whose
// slot file is then the kept file put back.
class RestoreTest : public SaveToolTest {
 protected:
  static void SetUpTestSuite() {
    made = fs::temp_directory_path() / ("fw-restore-" + std::to_string(::getpid()));
    fs::remove_all(made);
    play(made / "played", "2", "5");
    play(made / "other", "120", "7");
  }
  static void TearDownTestSuite() { fs::remove_all(made); }
  static void play(const fs::path& folder, const char* seconds, const char* seed) {
    std::ostringstream out, err;
    ASSERT_EQ(runProgram({"--headless", "--seconds", seconds, "--seed", seed, "--data-dir", folder.string()},
                         Environment{false}, out, err),
              0)
        << err.str();
  }
  void SetUp() override {
    SaveToolTest::SetUp();
    data = dir / "data";
    fs::copy(made / "played", data);
    kept = slurp(made / "other" / "GameDataInfoOne.dat");
    put(data / "GameDataInfoOne-kept-1.dat", kept);
    keptFile = (data / "GameDataInfoOne-kept-1.dat").string();
    restored = characterIn(*recordOf(kept));
    before = characterIn(*recordOf(slurp(data / "GameDataInfoOne.dat")));
    ASSERT_NE(restored, before);
  }
  // The data folder as it is now, put back before each case of a table.
  void holdAsBase() { fs::copy(data, dir / "base"); }
  void backToBase() {
    fs::remove_all(data);
    fs::copy(dir / "base", data);
  }
  int restore(const std::vector<std::string>& options, std::shared_ptr<DiskOps> ops = nullptr) {
    out.str("");
    err.str("");
    std::vector<std::string> args = {"restore"};
    args.insert(args.end(), options.begin(), options.end());
    return runSaveTool(args, out, err, std::move(ops));
  }

  static inline fs::path made;
  fs::path data;
  std::string kept, keptFile;
  Character restored, before;
  std::ostringstream out, err;
};

TEST_F(RestoreTest, AKeptCharacterIsPutBackAndTheNextRunPlaysIt) {
  ASSERT_EQ(nextRunPlays(data, 0), before);
  const std::string main = slurp(data / "GameDataInfoOne.dat");
  ASSERT_EQ(restore({keptFile, "--slot", "1", "--data-dir", data.string()}), 0) << err.str();
  const std::string d = data.string() + "/";
  EXPECT_NE(out.str().find("kept " + d + "GameDataInfoOne.dat as " + d + "GameDataInfoOne-kept-2.dat\n"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("slot 1 of " + data.string() + " now holds the character of " + keptFile), std::string::npos)
      << out.str();
  EXPECT_EQ(err.str(), "");
  // The slot's files were kept first; both of its files now hold the kept
  // file's bytes, each a file of its own.
  EXPECT_TRUE(slurp(data / "GameDataInfoOne-kept-2.dat") == main);
  EXPECT_TRUE(slurp(data / "GameDataInfoOne.dat") == kept);
  EXPECT_TRUE(slurp(data / "GameDataInfoOneB.dat") == kept);
  EXPECT_EQ(fs::hard_link_count(data / "GameDataInfoOneB.dat"), 1u);
  // Put back once more: the same files are not kept again.
  const std::map<std::string, std::string> once = filesOf(data);
  ASSERT_EQ(restore({keptFile, "--slot", "1", "--data-dir", data.string()}), 0) << err.str();
  EXPECT_TRUE(filesOf(data) == once);
  EXPECT_EQ(nextRunPlays(data, 0), restored);
}

// What the folder held before may have the next start prefer another file
// or make a new character; after restore it plays the restored one.
TEST_F(RestoreTest, TheRestoredCharacterIsPlayedWhateverTheFolderSaidBefore) {
  const auto editAccount = [&](auto change) {
    for (const char* name : {"GameDataInfo.dat", "GameDataInfoB.dat"}) {
      if (!fs::exists(data / name)) continue;
      Ref<SaveData> r = recordOf(slurp(data / name));
      change(*r);
      put(data / name, bytesOf(*r));
    }
  };
  struct Case {
    const char* what;
    std::function<void()> prepare;
    int32_t slot = 0;
    // The old main file's kept name, if any: a slot's kept files share one
    // count, the restored file's own "-kept-1" and the backup's first.
    const char* keptAs = "GameDataInfoOne-kept-2.dat";
  };
  const std::vector<Case> cases = {
      {"the slot's backup stamped after the restored file",
       [&] {
         // Both of the slot's files stamped as saved last, a day after
         // the restored file's character.
         const std::string main = slurp(data / "GameDataInfoOne.dat");
         put(data / "GameDataInfoOneB.dat", main);
         Ref<SaveData> r = recordOf(kept);
         r->offline = DateTime{recordOf(main)->offline.ticks - 864000000000LL, r->offline.kind};
         put(keptFile, bytesOf(*r));
       },
       0, "GameDataInfoOne-kept-3.dat"},
      {"the account calling the slot free at a first start",
       [&] {
         editAccount([](SaveData& r) {
           r.charone = false;
           r.NewAccountStartBool = 1;
         });
       }},
      {"no account file",
       [&] {
         fs::remove(data / "GameDataInfo.dat");
         fs::remove(data / "GameDataInfoB.dat");
       }},
      {"both files of the slot damaged",
       [&] {
         put(data / "GameDataInfoOne.dat", "not a save");
         put(data / "GameDataInfoOneB.dat", "not a save");
       },
       0, "GameDataInfoOne-damaged-3.dat"},
      {"the slot's files gone",
       [&] {
         fs::remove(data / "GameDataInfoOne.dat");
         fs::remove(data / "GameDataInfoOneB.dat");
       },
       0, nullptr},
  };
  holdAsBase();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    backToBase();
    c.prepare();
    const std::string main = fs::exists(data / slotMainFile(c.slot)) ? slurp(data / slotMainFile(c.slot)) : "";
    ASSERT_EQ(restore({keptFile, "--slot", std::to_string(c.slot + 1), "--data-dir", data.string()}), 0) << err.str();
    if (c.keptAs) {
      EXPECT_TRUE(slurp(data / c.keptAs) == main);
    }
    EXPECT_EQ(nextRunPlays(data, c.slot), restored);
  }
}

// The slot's bound of ten kept files already filled, FILE the oldest of
// them: its keep of the slot's file takes the slot past the bound, and
// still nothing goes before both writes are done, nor ever FILE, however
// it is named. A restore that fails leaves every file as it was (the keeps
// it made removed again); one that is done names each file it removed.
TEST_F(RestoreTest, BesideAFullBoundNothingIsRemovedBeforeBothWritesAndNeverTheFileRestored) {
  for (int n = 2; n <= 10; ++n) put(data / ("GameDataInfoOne-damaged-" + std::to_string(n) + ".dat"), "damaged");
  put(data / "GameDataInfoOneB.dat", "a damaged backup");
  fs::create_directory_symlink(data, dir / "alias");
  const std::string viaLink = (dir / "alias" / "GameDataInfoOne-kept-1.dat").string();
  const std::string secondName = (dir / "second-name.dat").string();
  using Call = FailingOn::Call;
  struct Case {
    const char* what;
    std::string file;
    std::shared_ptr<DiskOps> ops;
    int status;
  };
  const Case cases[] = {
      {"the backup finds the disk full", keptFile,
       std::make_shared<FailingOn>(std::vector{Call::Create}, "GameDataInfoOneB.dat"), 1},
      {"the main file is not replaced after the backup was", keptFile,
       std::make_shared<FailingOn>(std::vector{Call::Rename}, "GameDataInfoOne.dat"), 1},
      {"both written", keptFile, std::make_shared<ToldAtUnlink>(out), 0},
      {"both written, the file named through a link to the folder", viaLink, std::make_shared<ToldAtUnlink>(out), 0},
      {"both written, the file named by a second name outside the folder", secondName,
       std::make_shared<ToldAtUnlink>(out), 0},
  };
  holdAsBase();
  const std::string d = data.string() + "/";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    backToBase();
    fs::remove(secondName);
    if (c.file == secondName) {
      ASSERT_EQ(::link(keptFile.c_str(), secondName.c_str()), 0);
    }
    const std::map<std::string, std::string> held = filesOf(data);
    EXPECT_EQ(restore({c.file, "--slot", "1", "--data-dir", data.string()}, c.ops), c.status) << err.str();
    std::map<std::string, std::string> now = filesOf(data);
    EXPECT_TRUE(now["GameDataInfoOne-kept-1.dat"] == kept);
    if (c.status != 0) {
      EXPECT_TRUE(now == held);
      EXPECT_EQ(out.str(), "");
      continue;
    }
    // The keeps of the slot's files, the first beyond the bound.
    EXPECT_TRUE(now["GameDataInfoOneB-damaged-11.dat"] == held.at("GameDataInfoOneB.dat"));
    EXPECT_TRUE(now["GameDataInfoOne-kept-12.dat"] == held.at("GameDataInfoOne.dat"));
    // Twelve kept files: the oldest but FILE goes, and the terminal says
    // so; every file a line names as kept or as the source is there.
    EXPECT_EQ(out.str(),
              "kept " + d + "GameDataInfoOneB.dat as " + d + "GameDataInfoOneB-damaged-11.dat\nkept " + d +
                  "GameDataInfoOne.dat as " + d + "GameDataInfoOne-kept-12.dat\nremoving " + d +
                  "GameDataInfoOne-damaged-2.dat: slot 1 keeps its 10 newest kept files\nslot 1 of " + data.string() +
                  " now holds the character of " + c.file +
                  " (in GameDataInfoOne.dat and its backup GameDataInfoOneB.dat): the next start loads it\n");
    EXPECT_EQ(err.str(), "");
    // Named before it went.
    EXPECT_EQ(static_cast<ToldAtUnlink&>(*c.ops).removals,
              (std::vector<std::pair<std::string, bool>>{{"GameDataInfoOne-damaged-2.dat", true}}));
    EXPECT_FALSE(now.count("GameDataInfoOne-damaged-2.dat"));
    EXPECT_TRUE(now["GameDataInfoOne.dat"] == kept);
    EXPECT_TRUE(now["GameDataInfoOneB.dat"] == kept);
    EXPECT_EQ(now.size(), held.size() + 1);
    EXPECT_TRUE(fs::exists(c.file));
  }
}

TEST_F(RestoreTest, WhatCannotBeRestoredIsRefusedWithTheReasonAndTheFolderLeftAsItWas) {
  put(dir / "bad.dat", "not a save at all");
  put(dir / "empty.dat", "");
  fs::copy_file(data / "GameDataInfo.dat", dir / "GameDataInfo.dat");
  fs::create_directories(dir / "account");
  fs::copy_file(data / "GameDataInfo.dat", dir / "account" / "GameDataInfoOne-kept-1.dat");
  const std::string unread =
      "Reading @/bad.dat failed: " +
      readRoot<SaveData>(std::span(reinterpret_cast<const uint8_t*>("not a save at all"), 17)).error;
  using Call = FailingOn::Call;
  struct Case {
    const char* what;
    std::vector<std::string> args;  // "@" stands for the scratch folder, "K" for the kept file
    int status;
    std::string said;
    std::shared_ptr<DiskOps> ops = nullptr;
    bool locked = false;  // a game holds the folder
  };
  const std::string tail = ". Nothing was restored.\n";
  // A data folder that others may write, as the file layer sees it.
  auto shared = std::make_shared<test::SeenAsOps>();
  shared->show("data", {std::nullopt, 01777});
  const std::vector<Case> cases = {
      {"a game holds the folder",
       {"K", "--slot", "1", "--data-dir", "@/data"},
       1,
       "the data folder \"@/data\" is in use by another running game: quit that game first" + tail,
       nullptr,
       true},
      {"no such file", {"@/none.dat", "--slot", "1", "--data-dir", "@/data"}, 1, "no file \"@/none.dat\"" + tail},
      {"a damaged file", {"@/bad.dat", "--slot", "1", "--data-dir", "@/data"}, 1, unread + tail},
      {"an empty file", {"@/empty.dat", "--slot", "1", "--data-dir", "@/data"}, 1, "\"@/empty.dat\" is empty" + tail},
      {"the account file",
       {"@/GameDataInfo.dat", "--slot", "1", "--data-dir", "@/data"},
       1,
       "@/GameDataInfo.dat: the game does not load it as slot 1's file: "},
      {"the account file's kind",
       {"@/GameDataInfo.dat", "--slot", "1", "--data-dir", "@/data"},
       1,
       "(it is named as the account file, which holds no character)" + tail},
      {"an account record under a kept name",
       {"@/account/GameDataInfoOne-kept-1.dat", "--slot", "2", "--data-dir", "@/data"},
       1,
       "@/account/GameDataInfoOne-kept-1.dat: the game does not load it as slot 2's file: "},
      {"a character of another slot",
       {"K", "--slot", "2", "--data-dir", "@/data"},
       1,
       "K: saved as slot 1's character; as slot 2's the game takes it for a save of an old version (its slot 2 "
       "version is 0) and its fix-ups change the character: restore it with --slot 1" +
           tail},
      {"no data folder",
       {"K", "--slot", "1", "--data-dir", "@/none"},
       1,
       "no data folder \"@/none\": start the game once to make it, or name the game's folder with --data-dir" + tail},
      {"a data folder others may write",
       {"K", "--slot", "1", "--data-dir", "@/data"},
       1,
       "the data folder is not used: \"@/data\" may be written by other users (mode 1777)",
       shared},
      {"a slot file that cannot be kept",
       {"K", "--slot", "1", "--data-dir", "@/data"},
       1,
       "@/data/GameDataInfoOne.dat could not be kept aside: ",
       std::make_shared<FailingOn>(std::vector{Call::Create}, "-kept-")},
      {"a slot file that cannot be written",
       {"K", "--slot", "1", "--data-dir", "@/data"},
       1,
       "could not replace \"@/data/GameDataInfoOne.dat\": Input/output error" + tail,
       std::make_shared<FailingOn>(std::vector{Call::Rename}, "GameDataInfoOne.dat")},
      {"slot 4",
       {"K", "--slot", "4", "--data-dir", "@/data"},
       2,
       "ferrowind-save: restore: --slot wants a character slot, 1, 2 or 3, not \"4\"\nusage: ferrowind-save"},
      {"slot 0", {"K", "--slot", "0"}, 2, "not \"0\""},
      {"a slot that is no number", {"K", "--slot", "one"}, 2, "not \"one\""},
      {"no slot", {"K", "--data-dir", "@/data"}, 2, "restore: --slot N is needed\nusage: ferrowind-save"},
      {"no file", {"--slot", "1"}, 2, "restore: no FILE\n"},
      {"two files", {"K", "@/bad.dat", "--slot", "1"}, 2, "restore: one FILE only, not \"K\" and \"@/bad.dat\"\n"},
      {"a slot given twice", {"K", "--slot", "1", "--slot", "2"}, 2, "restore: --slot is given twice\n"},
      {"an option without its value", {"K", "--slot", "1", "--data-dir"}, 2, "restore: --data-dir needs a value\n"},
      {"an empty folder name", {"K", "--slot", "1", "--data-dir", ""}, 2, "restore: --data-dir wants a folder\n"},
      {"an unknown option", {"K", "--slot", "1", "--force"}, 2, "restore: unknown option --force\n"},
  };
  const auto place = [&](std::string s) {
    if (s == "K") return keptFile;
    for (size_t at; (at = s.find('@')) != std::string::npos;) s.replace(at, 1, dir.string());
    for (const std::string& k : {std::string("\"K\""), std::string("K:")})
      if (const size_t at = s.find(k); at != std::string::npos) s.replace(at + (k[0] == '"'), 1, keptFile);
    return s;
  };
  const std::map<std::string, std::string> held = filesOf(data);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(place(a));
    // The game's own lock, as a running game holds it.
    std::optional<DiskFileStore> game;
    if (c.locked) {
      game.emplace(data);
      ASSERT_TRUE(game->lockFolder());
    }
    EXPECT_EQ(restore(args, c.ops), c.status);
    EXPECT_NE(err.str().find("ferrowind-save: "), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(place(c.said)), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(filesOf(data) == held);
    fs::remove_all(data);
    fs::copy(made / "played", data);
    put(data / "GameDataInfoOne-kept-1.dat", kept);
  }
  EXPECT_FALSE(fs::exists(dir / "none"));
}

// Fails the n-th system call of one kind, as a disk that fills or fails at
// that point of the restore does; with `removals`, every removal of a kept
// file (not of a temporary) fails too.
class FailsNth final : public DiskOps {
 public:
  enum class Call { Create, Write, Sync, Rename };
  FailsNth(Call call, int n, bool removals) : call_(call), n_(n), removals_(removals) {}
  int openat(int dirFd, const char* path, int flags, mode_t mode) override {
    if ((flags & O_CREAT) && struck(Call::Create)) return fail(ENOSPC);
    return DiskOps::openat(dirFd, path, flags, mode);
  }
  ssize_t write(int fd, const void* data, size_t n) override {
    if (struck(Call::Write)) return fail(ENOSPC);
    return DiskOps::write(fd, data, n);
  }
  int fsync(int fd) override {
    if (struck(Call::Sync)) return fail(EIO);
    return DiskOps::fsync(fd);
  }
  int renameat(int fromDirFd, const char* from, int toDirFd, const char* to) override {
    if (struck(Call::Rename)) return fail(EIO);
    return DiskOps::renameat(fromDirFd, from, toDirFd, to);
  }
  int unlinkat(int dirFd, const char* path, int flags) override {
    if (removals_ && path[0] != '.' && std::string(path).find("-kept-") != std::string::npos) return fail(EACCES);
    return DiskOps::unlinkat(dirFd, path, flags);
  }
  // Whether the n-th call came.
  bool reached() const { return seen_ >= n_; }

 private:
  bool struck(Call call) { return call == call_ && ++seen_ == n_; }
  static int fail(int err) {
    errno = err;
    return -1;
  }
  Call call_;
  int n_;
  bool removals_;
  int seen_ = 0;
};

// The slot's oldest kept file put back beside ten, each of the two keeps,
// the two writes and their put-backs failing in turn at every call that
// can fail (a disk full or failing there): a restore that fails leaves the
// slot's files byte for byte as they were and removes every keep it made,
// and one it could not remove is named on the terminal as kept. One that
// is done, the fault met or not, holds FILE in both of the slot's files and
// names every file it made or removed.
TEST_F(RestoreTest, ARestoreThatFailsAnywhereLeavesNoFileItDoesNotName) {
  for (int n = 2; n <= 10; ++n)
    put(data / ("GameDataInfoOne-kept-" + std::to_string(n) + ".dat"), "old " + std::to_string(n));
  put(data / "GameDataInfoOneB.dat", slurp(data / "GameDataInfoOne.dat") + "x");
  const std::map<std::string, std::string> held = filesOf(data);
  holdAsBase();
  const auto slotFileOf = [](const std::string& kept) {
    return kept.starts_with("GameDataInfoOneB") ? "GameDataInfoOneB.dat" : "GameDataInfoOne.dat";
  };
  const auto said = [](const std::ostringstream& stream, const std::string& line) {
    return stream.str().find(line) != std::string::npos;
  };
  using Call = FailsNth::Call;
  int failed = 0, named = 0;
  for (const bool removals : {false, true})
    for (const Call call : {Call::Create, Call::Write, Call::Sync, Call::Rename})
      for (int n = 1;; ++n) {
        SCOPED_TRACE("call kind " + std::to_string(static_cast<int>(call)) + ", #" + std::to_string(n) +
                     (removals ? ", no kept file removable" : ""));
        backToBase();
        auto ops = std::make_shared<FailsNth>(call, n, removals);
        const int status = restore({keptFile, "--slot", "1", "--data-dir", data.string()}, ops);
        const std::map<std::string, std::string> now = filesOf(data);
        EXPECT_TRUE(now.count("GameDataInfoOne-kept-1.dat") && now.at("GameDataInfoOne-kept-1.dat") == kept);
        if (status == 0) {
          // Done: FILE in both, each keep named with what it holds, each
          // file gone named before it went, each that stayed named too.
          EXPECT_TRUE(now.at("GameDataInfoOne.dat") == kept && now.at("GameDataInfoOneB.dat") == kept);
          for (const auto& [name, bytes] : now) {
            if (held.count(name)) {
              if (name != "GameDataInfoOne.dat" && name != "GameDataInfoOneB.dat") {
                EXPECT_TRUE(bytes == held.at(name)) << name;
              }
              continue;
            }
            EXPECT_TRUE(said(out, "kept " + (data / slotFileOf(name)).string() + " as " + (data / name).string()))
                << name << "\n"
                << out.str();
            EXPECT_TRUE(bytes == held.at(slotFileOf(name))) << name;
          }
          for (const auto& [name, bytes] : held)
            if (!now.count(name)) {
              EXPECT_TRUE(said(out, "removing " + (data / name).string() + ": ")) << name << "\n" << out.str();
            } else if (name.find("-kept-") != std::string::npos && said(out, "removing " + (data / name).string())) {
              EXPECT_TRUE(removals && said(err, (data / name).string() + " was not removed")) << name << err.str();
            }
          if (!ops->reached()) break;
          continue;
        }
        ASSERT_TRUE(ops->reached()) << err.str();
        ++failed;
        EXPECT_EQ(out.str(), "");
        for (const char* slotFile : {"GameDataInfoOne.dat", "GameDataInfoOneB.dat"})
          EXPECT_TRUE(now.count(slotFile) && now.at(slotFile) == held.at(slotFile)) << slotFile;
        for (const auto& [name, bytes] : now) {
          if (held.count(name)) {
            EXPECT_TRUE(bytes == held.at(name)) << name;
            continue;
          }
          // Both slot files are as they were, so a keep stays only when
          // it could not be removed, and then it is named.
          EXPECT_TRUE(removals) << name << " is left though it could be removed: " << err.str();
          ++named;
          EXPECT_TRUE(said(err, (data / slotFileOf(name)).string() + " kept as " + (data / name).string()))
              << err.str();
          EXPECT_TRUE(bytes == held.at(slotFileOf(name))) << name;
        }
        if (now.size() == held.size()) {
          EXPECT_TRUE(err.str().ends_with(". Nothing was restored.\n")) << err.str();
        }
      }
  // Failures at every step were met, and keeps that could not be removed
  // among them.
  EXPECT_GE(failed, 8);
  EXPECT_GT(named, 0);
}

// A slot file larger than the tool holds is refused before any of the
// slot's files is kept: nothing is made, whichever file is the large one.
TEST_F(RestoreTest, ASlotFileTooLargeToHoldIsRefusedBeforeAnyKeep) {
  const std::string save = slurp(data / "GameDataInfoOne.dat");
  for (const char* large : {"GameDataInfoOne.dat", "GameDataInfoOneB.dat"}) {
    SCOPED_TRACE(large);
    for (const char* name : {"GameDataInfoOne.dat", "GameDataInfoOneB.dat"}) put(data / name, save);
    const int fd = ::open((data / large).c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxSaveToolInputBytes + 1)), 0);
    ::close(fd);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(data)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(restore({keptFile, "--slot", "1", "--data-dir", data.string()}), 1);
    EXPECT_EQ(err.str(), "ferrowind-save: " + (data / large).string() + " holds " +
                             std::to_string(kMaxSaveToolInputBytes + 1) + " bytes, more than the tool reads (" +
                             std::to_string(kMaxSaveToolInputBytes) +
                             "): move it out of the folder first. Nothing was restored.\n");
    std::vector<std::string> after;
    for (const auto& e : fs::directory_iterator(data)) after.push_back(e.path().filename().string());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, names);
    EXPECT_EQ(fs::file_size(data / large), kMaxSaveToolInputBytes + 1);
    for (const char* name : {"GameDataInfoOne.dat", "GameDataInfoOneB.dat"})
      if (std::string(name) != large) {
        EXPECT_TRUE(slurp(data / name) == save);
      }
  }
}

// Points the link `link` at `then` once the descriptor it was opened
// through is closed: the path FILE was named by leads to another file by
// the time the restore holds the slot's kept files to their bound.
class Repoints final : public DiskOps {
 public:
  Repoints(fs::path link, fs::path then) : link_(std::move(link)), then_(std::move(then)) {}
  int openat(int dirFd, const char* path, int flags, mode_t mode) override {
    const int fd = DiskOps::openat(dirFd, path, flags, mode);
    if (dirFd == AT_FDCWD && link_ == path) opened_ = fd;
    return fd;
  }
  int close(int fd) override {
    const int r = DiskOps::close(fd);
    if (fd >= 0 && fd == opened_) {
      opened_ = -1;
      fs::remove(link_);
      fs::create_symlink(then_, link_);
    }
    return r;
  }

 private:
  fs::path link_, then_;
  int opened_ = -1;
};

// FILE is known by the file its bytes were read from, not by what its
// path leads to afterwards: named by a link that is pointed at another of
// the slot's oldest kept files once read, it is still the one spared.
TEST_F(RestoreTest, TheFileSparedIsTheOneItsBytesWereReadFrom) {
  for (int n = 2; n <= 10; ++n) put(data / ("GameDataInfoOne-damaged-" + std::to_string(n) + ".dat"), "damaged");
  put(data / "GameDataInfoOneB.dat", "a damaged backup");
  const fs::path pick = dir / "pick.dat";
  fs::create_symlink(data / "GameDataInfoOne-kept-1.dat", pick);
  ASSERT_EQ(restore({pick.string(), "--slot", "1", "--data-dir", data.string()},
                    std::make_shared<Repoints>(pick, data / "GameDataInfoOne-damaged-2.dat")),
            0)
      << err.str();
  EXPECT_TRUE(slurp(data / "GameDataInfoOne-kept-1.dat") == kept);
  EXPECT_FALSE(fs::exists(data / "GameDataInfoOne-damaged-2.dat"));
  EXPECT_NE(out.str().find("removing " + (data / "GameDataInfoOne-damaged-2.dat").string() + ": "), std::string::npos)
      << out.str();
}

// The data folder is reached as the game reaches it: ".." taken by the
// path's text (not from where a link on the way leads), "." parts and a
// closing separator left out. Restore goes where the game would play, and
// a folder the game would have to make is no data folder, and is not made.
TEST_F(RestoreTest, TheDataFolderIsTheOneTheGamePlaysInWhateverTheFormOfItsName) {
  fs::create_directories(dir / "deep" / "a");
  fs::create_directories(dir / "deep" / "y");
  fs::create_directory_symlink("deep/a", dir / "toa");
  const std::string d = dir.string();
  struct Case {
    std::string dataDir;
    bool restores;  // else refused: no data folder
  };
  const Case cases[] = {
      {d + "/toa/../data", true},  // the game's own folder, not deep/data
      {d + "/toa/../y", false},    // only deep/y is there
      {d + "/data/", true},
      {d + "/./data/.", true},
      {d + "/toa/./../data//", true},
      {d + "/none", false},
      {d + "/toa/../none/../data", true},
  };
  holdAsBase();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataDir);
    backToBase();
    const std::map<std::string, std::string> held = filesOf(data);
    const int status = restore({keptFile, "--slot", "1", "--data-dir", c.dataDir});
    EXPECT_FALSE(fs::exists(dir / "y"));
    EXPECT_FALSE(fs::exists(dir / "none"));
    EXPECT_TRUE(fs::is_empty(dir / "deep" / "y"));
    if (!c.restores) {
      EXPECT_EQ(status, 1);
      EXPECT_EQ(err.str(), "ferrowind-save: no data folder \"" + c.dataDir +
                               "\": start the game once to make it, or name the game's folder with --data-dir. "
                               "Nothing was restored.\n");
      EXPECT_TRUE(filesOf(data) == held);
      continue;
    }
    ASSERT_EQ(status, 0) << err.str();
    EXPECT_NE(out.str().find("slot 1 of " + data.string() + " now holds"), std::string::npos) << out.str();
    EXPECT_EQ(nextRunPlays(c.dataDir, 0), restored);
  }
}

}  // namespace
}  // namespace fw
