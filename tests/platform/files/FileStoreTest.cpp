#include "platform/files/DiskFileStore.h"
#include "platform/files/MemoryFileStore.h"
#include "support/FaultyFileStore.h"
#include "support/HeldFiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "support/EnvironmentVariable.h"
#include "support/FolderChanges.h"
#include "support/SeenAsOps.h"
#include "support/SwitchedOps.h"
#include "support/TempFolder.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }
std::string textOf(const Bytes& b) { return std::string(b.begin(), b.end()); }

using test::TempFolder;

// Every entry under a folder, hidden ones included, relative to it.
std::set<std::string> entriesUnder(const fs::path& root) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) names.insert(fs::relative(e.path(), root).string());
  return names;
}

// Every file under a folder, hidden ones included, with its bytes; empty
// when there is no folder.
std::map<std::string, std::string> contentsOf(const fs::path& root) {
  std::map<std::string, std::string> files;
  if (!fs::exists(root)) return files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) {
      std::ifstream in(e.path(), std::ios::binary);
      files[fs::relative(e.path(), root).string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  return files;
}

// ---------------------------------------------------------------------------
// Names

TEST(FileStoreNames, AcceptsNamesInsideTheDataFolder) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/GameDataInfoOne.dat", "GameDataInfoOne.dat"},
      {"GameDataInfoOne.dat", "GameDataInfoOne.dat"},
      {"/localcloud/savedgames/local-0001/CloudDataOne.bin", "localcloud/savedgames/local-0001/CloudDataOne.bin"},
      {"a_b-c.d.e", "a_b-c.d.e"},
      {"x..y", "x..y"},
  };
  for (auto [name, normal] : cases) {
    auto n = FileStore::normalizeName(name);
    ASSERT_TRUE(n.ok()) << name << ": " << n.error();
    EXPECT_EQ(*n, normal);
  }
}

TEST(FileStoreNames, RefusesNamesThatCouldLeaveTheFolderOrHideFiles) {
  using namespace std::string_literals;
  const std::string cases[] = {
      "",
      "/",
      "..",
      "../escape.dat",
      "/../escape.dat",
      "a/../../escape.dat",
      "./a",
      "a/./b",
      ".hidden",
      "a/.GameDataInfo.dat.tmp-1-0",
      "//etc/passwd",
      "a//b",
      "a/",
      "a\\..\\b",
      "a b",
      "a:b",
      "caf\xc3\xa9",
      "a\0b"s,
      "a\nb",
      std::string(201, 'x'),
      std::string(1025, '/'),
  };
  for (const std::string& name : cases) {
    auto n = FileStore::normalizeName(name);
    EXPECT_FALSE(n.ok()) << name;
    EXPECT_EQ(n.failure(), FileFailure::BadName) << name;
  }
}

TEST(FileStoreNames, ErrorMessagesShowUnprintableCharactersEscaped) {
  using namespace std::string_literals;
  auto n = FileStore::normalizeName("bad\0na\nme"s);
  ASSERT_FALSE(n.ok());
  EXPECT_NE(n.error().find("bad\\x00na\\x0ame"), std::string::npos) << n.error();
}

TEST(FileStoreNames, DiskStoreNeverTouchesAPathOutsideItsFolder) {
  TempFolder tmp;
  fs::path data = tmp.path() / "data";
  DiskFileStore store(data);
  for (std::string_view name : {"../escape.dat", "/../escape.dat", "a/../../escape.dat", "..", "/"}) {
    EXPECT_EQ(store.writeAtomic(name, bytesOf("x")).failure, FileFailure::BadName) << name;
    EXPECT_EQ(store.readAll(name).failure(), FileFailure::BadName) << name;
    EXPECT_EQ(store.remove(name).failure, FileFailure::BadName) << name;
    EXPECT_TRUE(store.exists(name).missing()) << name;
  }
  EXPECT_FALSE(fs::exists(tmp.path() / "escape.dat"));
  EXPECT_TRUE(entriesUnder(data).empty());

  // A leading "/" means the data folder, not the root of the disk.
  ASSERT_TRUE(store.writeAtomic("/etc/passwd", bytesOf("game data")).ok);
  EXPECT_EQ(textOf(*store.readAll("etc/passwd")), "game data");
  EXPECT_TRUE(fs::exists(data / "etc" / "passwd"));
}

// Symbolic links inside the data folder, to a folder outside it (at the top
// and further down), to a file outside it, and to nothing yet: whatever the
// game does through one is refused with a message that names the link,
// nothing outside changes, and the missing target is not made. The data
// folder itself may be reached through a link: that is the player's choice.
TEST(FileStoreNames, DiskStoreFollowsNoLinkOutOfItsFolder) {
  TempFolder tmp;
  const fs::path data = tmp.path() / "data", outside = tmp.path() / "outside";
  const std::string dead = "2147483646";  // a process id that no process has
  fs::create_directories(outside / "cloud");
  fs::create_directories(data / "saves");
  std::ofstream(outside / "cloud" / "profile.json") << "their profile";
  std::ofstream(outside / "cloud" / (".profile.json.tmp-" + dead + "-1")) << "their temporary";
  std::ofstream(outside / "save.dat") << "their save";
  fs::create_directory_symlink(outside / "cloud", data / "localcloud");
  fs::create_directory_symlink(outside / "cloud", data / "saves" / "pvp");
  fs::create_symlink(outside / "save.dat", data / "GameDataInfoOne.dat");
  fs::create_directory_symlink(outside / "made", data / "gone");
  fs::create_symlink(outside / "save.dat", data / "ferrowind.log");
  const std::map<std::string, std::string> theirs = contentsOf(outside);

  const std::pair<std::string_view, const char*> cases[] = {
      {"localcloud/profile.json", "localcloud"},
      {"saves/pvp/profile.json", "saves/pvp"},
      {"GameDataInfoOne.dat", "GameDataInfoOne.dat"},
      {"gone/a.dat", "gone"},
  };
  DiskFileStore store(data);
  for (auto [name, link] : cases) {
    SCOPED_TRACE(name);
    const std::string quoted = "\"" + (data / link).string() + "\"";
    const auto namesLink = [&](const std::string& error) {
      return error.find(quoted) != std::string::npos && error.find("is a symbolic link") != std::string::npos;
    };
    FileResult written = store.writeAtomic(name, bytesOf("game data"));
    EXPECT_FALSE(written.ok);
    EXPECT_TRUE(namesLink(written.error)) << written.error;
    EXPECT_EQ(store.readAll(name).failure(), FileFailure::Read);
    EXPECT_TRUE(namesLink(store.readAll(name).error())) << store.readAll(name).error();
    EXPECT_TRUE(namesLink(store.open(name).error())) << store.open(name).error();
    EXPECT_TRUE(namesLink(store.size(name).error())) << store.size(name).error();
    const std::string folder = fs::path(name).parent_path().string();
    // A link is no file; a file beyond one cannot be looked at.
    const Presence looked = store.exists(name);
    if (folder.empty()) EXPECT_TRUE(looked.missing());
    else EXPECT_TRUE(looked.unknown() && namesLink(looked.error())) << looked.error();
    auto listed = store.list(folder);
    if (folder.empty()) EXPECT_EQ(std::count(listed->begin(), listed->end(), name), 0);
    else EXPECT_TRUE(namesLink(listed.error())) << listed.error();
    FileResult removed = store.remove(name);
    // A link to a file goes itself, and what it led to stays.
    if (folder.empty()) EXPECT_TRUE(removed.ok && !fs::is_symlink(data / link)) << removed.error;
    else EXPECT_TRUE(namesLink(removed.error)) << removed.error;
  }

  // The log: opened fresh it is never the file a link leads to; moved aside
  // it is the link that moves.
  const DiskFileStore::FreshFile beside = store.openFresh("ferrowind.log");
  ASSERT_GE(beside.fd, 0);
  ::close(beside.fd);
  EXPECT_EQ(beside.name, "ferrowind.1.log");
  EXPECT_NE(beside.refused.find("is a symbolic link"), std::string::npos) << beside.refused;
  EXPECT_TRUE(fs::is_symlink(data / "ferrowind.log"));
  const DiskFileStore::FreshFile log = store.openFresh("ferrowind.log", "ferrowind.prev.log");
  ASSERT_GE(log.fd, 0);
  EXPECT_EQ(::write(log.fd, "x", 1), 1);
  ::close(log.fd);
  EXPECT_TRUE(fs::is_symlink(data / "ferrowind.prev.log"));
  EXPECT_EQ(textOf(*store.readAll("ferrowind.log")), "x");

  const DiskFileStore::Cleared cleared = store.removeStaleTemporaries({"localcloud", "saves"});
  EXPECT_TRUE(cleared.removed.empty());
  ASSERT_EQ(cleared.problems.size(), 1u);
  EXPECT_NE(cleared.problems[0].find("\"" + (data / "localcloud").string() + "\" is a symbolic link"),
            std::string::npos)
      << cleared.problems[0];
  const FileValue<int> storeFolder = store.openFolder("localcloud/store");
  EXPECT_NE(storeFolder.error().find("\"" + (data / "localcloud").string() + "\" is a symbolic link"),
            std::string::npos)
      << storeFolder.error();

  EXPECT_EQ(contentsOf(outside), theirs);
  EXPECT_FALSE(fs::exists(outside / "made"));

  fs::create_directory_symlink(data, tmp.path() / "chosen");
  DiskFileStore chosen(tmp.path() / "chosen");
  ASSERT_TRUE(chosen.lockFolder());
  EXPECT_TRUE(chosen.checkFolder());
  ASSERT_TRUE(chosen.writeAtomic("saves/a.dat", bytesOf("mine")).ok);
  EXPECT_EQ(contentsOf(data / "saves"), (std::map<std::string, std::string>{{"a.dat", "mine"}}));
}

// ---------------------------------------------------------------------------
// The same contract for the disk and the memory store

enum class Kind { Memory, Disk };

class FileStoreContract : public testing::TestWithParam<Kind> {
 protected:
  void SetUp() override { fresh(); }
  // An empty store again, for tests that loop over cases.
  void fresh() {
    store_.reset();
    std::error_code ec;
    fs::remove_all(tmp_.path() / "data", ec);
    held_ = std::make_shared<MemoryFiles>();
    if (GetParam() == Kind::Memory) store_ = std::make_unique<MemoryFileStore>(held_);
    else store_ = std::make_unique<DiskFileStore>(tmp_.path() / "data");
  }
  FileStore& store() { return *store_; }
  // Where a killed write of the store leaves its temporary.
  FaultyFileStore::LeaveTemporary leftBehind() {
    if (GetParam() == Kind::Memory) return temporariesIn(held_);
    return temporariesIn(tmp_.path() / "data");
  }

  TempFolder tmp_;
  std::shared_ptr<MemoryFiles> held_;
  std::unique_ptr<FileStore> store_;
};

TEST_P(FileStoreContract, WriteReadAndReplaceWhole) {
  ASSERT_TRUE(store().writeAtomic("/GameDataInfoOne.dat", bytesOf("a much longer first save")).ok);
  ASSERT_TRUE(store().writeAtomic("GameDataInfoOne.dat", bytesOf("short")).ok);
  auto read = store().readAll("/GameDataInfoOne.dat");
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(textOf(*read), "short");
  EXPECT_TRUE(store().exists("/GameDataInfoOne.dat").there());
  EXPECT_EQ(*store().size("/GameDataInfoOne.dat"), 5u);

  ASSERT_TRUE(store().writeAtomic("/empty.dat", Bytes{}).ok);
  EXPECT_EQ(*store().size("/empty.dat"), 0u);
  EXPECT_TRUE(store().readAll("/empty.dat")->empty());
}

TEST_P(FileStoreContract, MissingFiles) {
  EXPECT_TRUE(store().exists("/GameDataInfo.dat").missing());
  EXPECT_EQ(store().readAll("/GameDataInfo.dat").failure(), FileFailure::NotFound);
  EXPECT_EQ(store().open("/GameDataInfo.dat").failure(), FileFailure::NotFound);
  EXPECT_EQ(store().size("/GameDataInfo.dat").failure(), FileFailure::NotFound);
  EXPECT_TRUE(store().remove("/GameDataInfo.dat").ok);
}

TEST_P(FileStoreContract, RemoveAndList) {
  for (std::string_view n : {"/b.dat", "/a.dat", "/cloud/u1/slot.bin", "/cloud/top.json"})
    ASSERT_TRUE(store().writeAtomic(n, bytesOf("x")).ok) << n;
  EXPECT_EQ(*store().list(), (std::vector<std::string>{"a.dat", "b.dat"}));
  EXPECT_EQ(*store().list("cloud"), (std::vector<std::string>{"cloud/top.json"}));
  EXPECT_EQ(*store().list("/cloud/u1"), (std::vector<std::string>{"cloud/u1/slot.bin"}));
  EXPECT_TRUE(store().list("nothing/here")->empty());

  ASSERT_TRUE(store().remove("/a.dat").ok);
  EXPECT_TRUE(store().exists("/a.dat").missing());
  EXPECT_EQ(*store().list(), (std::vector<std::string>{"b.dat"}));
}

TEST_P(FileStoreContract, OpenReadsAtPositions) {
  ASSERT_TRUE(store().writeAtomic("/s.dat", bytesOf("0123456789")).ok);
  auto src = store().open("/s.dat");
  ASSERT_TRUE(src.ok()) << src.error();
  ByteSource& s = **src;
  EXPECT_EQ(s.length(), 10u);
  char buf[4] = {};
  ASSERT_TRUE(s.seek(3));
  ASSERT_TRUE(s.read(buf, 4));
  EXPECT_EQ(std::string(buf, 4), "3456");
  EXPECT_EQ(s.remaining(), 3u);
  ASSERT_TRUE(s.readAt(0, buf, 2));
  EXPECT_EQ(std::string(buf, 2), "01");
  EXPECT_EQ(s.position(), 7u);
}

TEST_P(FileStoreContract, StreamedWriteAndGivingUp) {
  ASSERT_TRUE(store().writeAtomic("/s.dat", bytesOf("old")).ok);
  auto r = store().writeAtomic("/s.dat", [](ByteSink& sink) {
    for (int i = 0; i < 100000; ++i) sink.put(static_cast<uint8_t>(i));
    return sink.ok();
  });
  ASSERT_TRUE(r.ok) << r.error;
  auto read = store().readAll("/s.dat");
  ASSERT_EQ(read->size(), 100000u);
  EXPECT_EQ((*read)[99999], static_cast<uint8_t>(99999));

  // A producer that gives up or throws leaves the file it meant to replace.
  ASSERT_TRUE(store().writeAtomic("/s.dat", bytesOf("old")).ok);
  auto gaveUp = store().writeAtomic("/s.dat", [](ByteSink& sink) { return sink.write(bytesOf("new")) && false; });
  EXPECT_EQ(gaveUp.failure, FileFailure::Write);
  auto threw = store().writeAtomic("/s.dat", [](ByteSink& sink) -> bool {
    sink.write(bytesOf("new"));
    throw std::runtime_error("record broken");
  });
  EXPECT_EQ(threw.failure, FileFailure::Write);
  EXPECT_NE(threw.error.find("record broken"), std::string::npos);
  EXPECT_EQ(textOf(*store().readAll("/s.dat")), "old");
}

// A file moved to another name: the game keeps a file aside so, and then
// writes its first name anew.
TEST_P(FileStoreContract, AFileIsMovedToAFreeNameOnly) {
  ASSERT_TRUE(store().writeAtomic("/a.dat", bytesOf("old")).ok);
  ASSERT_TRUE(store().rename("/a.dat", "a-kept-1.dat").ok);
  EXPECT_TRUE(store().exists("a.dat").missing());
  EXPECT_EQ(textOf(*store().readAll("a-kept-1.dat")), "old");
  // An existing name is never replaced by a move.
  ASSERT_TRUE(store().writeAtomic("a.dat", bytesOf("new")).ok);
  EXPECT_FALSE(store().rename("a.dat", "a-kept-1.dat").ok);
  EXPECT_EQ(textOf(*store().readAll("a-kept-1.dat")), "old");
  EXPECT_EQ(textOf(*store().readAll("a.dat")), "new");
  EXPECT_EQ(store().rename("missing.dat", "b.dat").failure, FileFailure::NotFound);
  EXPECT_TRUE(store().exists("b.dat").missing());
  EXPECT_EQ(store().rename("../a.dat", "b.dat").failure, FileFailure::BadName);
  EXPECT_FALSE(store().isLink("a.dat"));
}

INSTANTIATE_TEST_SUITE_P(Stores, FileStoreContract, testing::Values(Kind::Memory, Kind::Disk),
                         [](const auto& info) { return info.param == Kind::Memory ? "Memory" : "Disk"; });

// ---------------------------------------------------------------------------
// Atomic replacement under injected faults, over both stores

struct Fault {
  const char* name;
  std::function<void(FaultyFileStore&)> arm;
  FileFailure failure;
  bool leavesTemporary;  // a crash leaves its partial temporary behind
};

// clang-format off
const Fault kFaults[] = {
    {"create", [](FaultyFileStore& f) { f.failNextCreate(); }, FileFailure::Create, false},
    {"write at byte 0", [](FaultyFileStore& f) { f.failWriteAfter(0); }, FileFailure::Write, false},
    {"write at byte 70000", [](FaultyFileStore& f) { f.failWriteAfter(70000); }, FileFailure::Write, false},
    {"crash at byte 10", [](FaultyFileStore& f) { f.crashWriteAfter(10); }, FileFailure::Write, true},
    {"crash at byte 70000", [](FaultyFileStore& f) { f.crashWriteAfter(70000); }, FileFailure::Write, true},
    {"replace", [](FaultyFileStore& f) { f.failNextReplace(); }, FileFailure::Replace, false},
};
// clang-format on

class FaultyWrites : public FileStoreContract {
 protected:
  // Names of everything stored, temporaries included.
  std::set<std::string> everything() {
    if (GetParam() == Kind::Memory) {
      auto names = allNames(*held_);
      return {names.begin(), names.end()};
    }
    return entriesUnder(tmp_.path() / "data");
  }
  static Bytes newSave() {
    Bytes b(100000);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 7);
    return b;
  }
};

TEST_P(FaultyWrites, OldFileStaysWholeUnderEveryFault) {
  for (const Fault& fault : kFaults) {
    SCOPED_TRACE(fault.name);
    fresh();
    ASSERT_TRUE(store().writeAtomic("/slot/GameDataInfoOne.dat", bytesOf("the old save")).ok);
    FaultyFileStore faulty(store(), leftBehind());
    fault.arm(faulty);

    FileResult r = faulty.writeAtomic("/slot/GameDataInfoOne.dat", newSave());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, fault.failure) << r.error;
    EXPECT_FALSE(r.error.empty());

    EXPECT_EQ(textOf(*store().readAll("/slot/GameDataInfoOne.dat")), "the old save");
    std::set<std::string> names = everything();
    EXPECT_EQ(names.size(), fault.leavesTemporary ? 2u : 1u);
    // Whatever a crash left is out of the game's sight.
    EXPECT_EQ(*store().list("slot"), (std::vector<std::string>{"slot/GameDataInfoOne.dat"}));

    // The fault was used up: the next write goes through.
    ASSERT_TRUE(faulty.writeAtomic("/slot/GameDataInfoOne.dat", newSave()).ok);
    EXPECT_EQ(*store().readAll("/slot/GameDataInfoOne.dat"), newSave());
  }
}

TEST_P(FaultyWrites, CrashLeavesAPartialTemporaryThatIsNeverRenamed) {
  ASSERT_TRUE(store().writeAtomic("/GameDataInfo.dat", bytesOf("old")).ok);
  FaultyFileStore faulty(store(), leftBehind());
  faulty.crashWriteAfter(10);
  EXPECT_FALSE(faulty.writeAtomic("/GameDataInfo.dat", newSave()).ok);
  std::set<std::string> names = everything();
  names.erase("GameDataInfo.dat");
  ASSERT_EQ(names.size(), 1u);
  const std::string temp = *names.begin();
  EXPECT_EQ(temp.front(), '.');
  if (GetParam() == Kind::Disk) {
    EXPECT_EQ(fs::file_size(tmp_.path() / "data" / temp), 10u);
  }
  EXPECT_EQ(textOf(*store().readAll("/GameDataInfo.dat")), "old");
}

TEST_P(FaultyWrites, FaultOnANewFileLeavesNoFile) {
  for (const Fault& fault : kFaults) {
    SCOPED_TRACE(fault.name);
    fresh();
    FaultyFileStore faulty(store(), leftBehind());
    fault.arm(faulty);
    EXPECT_FALSE(faulty.writeAtomic("/GameDataInfoTwo.dat", newSave()).ok);
    EXPECT_TRUE(store().exists("/GameDataInfoTwo.dat").missing());
  }
}

TEST_P(FaultyWrites, ReadFaultStrikesOnce) {
  ASSERT_TRUE(store().writeAtomic("/a.dat", bytesOf("abc")).ok);
  FaultyFileStore faulty(store(), leftBehind());
  faulty.failNextRead();
  EXPECT_EQ(faulty.readAll("/a.dat").failure(), FileFailure::Read);
  EXPECT_EQ(textOf(*faulty.readAll("/a.dat")), "abc");
  faulty.failNextRead();
  EXPECT_EQ(faulty.open("/a.dat").failure(), FileFailure::Read);
  EXPECT_TRUE(faulty.open("/a.dat").ok());
}

INSTANTIATE_TEST_SUITE_P(Stores, FaultyWrites, testing::Values(Kind::Memory, Kind::Disk),
                         [](const auto& info) { return info.param == Kind::Memory ? "Memory" : "Disk"; });

// ---------------------------------------------------------------------------
// The disk store at its system-call boundary

// Fails one chosen step of the replacement; or, with dieAfter, lets that
// many bytes reach the disk and then fails every later call, as if the
// process had been killed there.
class ScriptedOps : public DiskOps {
 public:
  enum class Step { None, CreateTemp, Write, FsyncFile, CloseFile, Rename, FsyncFolder, Read, ReadShort };
  Step failStep = Step::None;
  std::optional<uint64_t> dieAfter;
  bool dead = false;
  uint64_t bytesWritten = 0;

  int openat(int dirFd, const char* path, int flags, mode_t mode) override {
    if (dead) return fail();
    if ((flags & O_CREAT) && failStep == Step::CreateTemp) return fail(EACCES);
    return DiskOps::openat(dirFd, path, flags, mode);
  }
  ssize_t write(int fd, const void* data, size_t n) override {
    if (dead) return fail();
    if (failStep == Step::Write && bytesWritten + n > 70000) return fail(ENOSPC);
    if (dieAfter && bytesWritten + n > *dieAfter) {
      size_t part = static_cast<size_t>(*dieAfter - bytesWritten);
      if (part > 0) DiskOps::write(fd, data, part);
      dead = true;
      return fail();
    }
    ssize_t r = DiskOps::write(fd, data, n);
    if (r > 0) bytesWritten += static_cast<uint64_t>(r);
    return r;
  }
  ssize_t pread(int fd, void* out, size_t n, off_t offset) override {
    if (dead || failStep == Step::Read) return fail();
    if (failStep == Step::ReadShort) return 0;
    return DiskOps::pread(fd, out, n, offset);
  }
  int fsync(int fd) override {
    if (dead) return fail();
    struct stat st {};
    const bool folder = DiskOps::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    if ((failStep == Step::FsyncFile && !folder) || (failStep == Step::FsyncFolder && folder)) return fail();
    return DiskOps::fsync(fd);
  }
  int close(int fd) override {
    int r = DiskOps::close(fd);
    if (dead) return fail();
    if (failStep == Step::CloseFile) return fail();
    return r;
  }
  int renameat(int fromDirFd, const char* from, int toDirFd, const char* to) override {
    if (dead || failStep == Step::Rename) return fail();
    return DiskOps::renameat(fromDirFd, from, toDirFd, to);
  }
  int unlinkat(int dirFd, const char* path, int flags) override {
    return dead ? fail() : DiskOps::unlinkat(dirFd, path, flags);
  }
  int mkdirat(int dirFd, const char* path, mode_t mode) override {
    return dead ? fail() : DiskOps::mkdirat(dirFd, path, mode);
  }

 private:
  static int fail(int err = EIO) {
    errno = err;
    return -1;
  }
};

Bytes bigSave() {
  Bytes b(150000);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 13 + 1);
  return b;
}

TEST(DiskFileStoreFaults, EveryFailedStepBeforeTheRenameKeepsTheOldFile) {
  using Step = ScriptedOps::Step;
  const std::pair<Step, FileFailure> cases[] = {
      {Step::CreateTemp, FileFailure::Create}, {Step::Write, FileFailure::Write},
      {Step::FsyncFile, FileFailure::Write},   {Step::CloseFile, FileFailure::Write},
      {Step::Rename, FileFailure::Replace},
  };
  for (auto [step, failure] : cases) {
    SCOPED_TRACE(static_cast<int>(step));
    TempFolder tmp;
    auto switched = std::make_shared<test::SwitchedOps>();
    DiskFileStore store(tmp.path(), switched);
    ASSERT_TRUE(store.writeAtomic("/GameDataInfoOne.dat", bytesOf("the old save")).ok);
    auto ops = std::make_shared<ScriptedOps>();
    ops->failStep = step;
    switched->use(ops);

    FileResult r = store.writeAtomic("/GameDataInfoOne.dat", bigSave());
    EXPECT_EQ(r.failure, failure) << r.error;

    switched->use(nullptr);
    EXPECT_EQ(textOf(*store.readAll("/GameDataInfoOne.dat")), "the old save");
    EXPECT_EQ(entriesUnder(tmp.path()), (std::set<std::string>{"GameDataInfoOne.dat"}));
  }
}

TEST(DiskFileStoreFaults, AFailureNamesTheFullPathAndTheSystemsReasonOnce) {
  using Step = ScriptedOps::Step;
  TempFolder tmp;
  const std::string path = (tmp.path() / "GameDataInfoOne.dat").string();
  const std::pair<Step, std::string> cases[] = {
      {Step::CreateTemp, "could not create \"" + path + "\": Permission denied"},
      // The disk full half-way through the file.
      {Step::Write, "could not write \"" + path + "\": No space left on device"},
      {Step::FsyncFile, "could not flush \"" + path + "\" to disk: Input/output error"},
  };
  for (const auto& [step, message] : cases) {
    SCOPED_TRACE(message);
    auto switched = std::make_shared<test::SwitchedOps>();
    DiskFileStore store(tmp.path(), switched);
    auto ops = std::make_shared<ScriptedOps>();
    ops->failStep = step;
    switched->use(ops);
    EXPECT_EQ(store.writeAtomic("/GameDataInfoOne.dat", bigSave()).error, message);
    EXPECT_EQ(store.pathOf("/GameDataInfoOne.dat"), path);
  }
}

TEST(DiskFileStore, OneLockOnAFolderAtATime) {
  TempFolder tmp;
  {
    DiskFileStore first(tmp.path());
    ASSERT_TRUE(first.lockFolder());
    // Another open of the folder: another game, in this process or not.
    DiskFileStore second(tmp.path());
    FileResult refused = second.lockFolder();
    EXPECT_EQ(refused.failure, FileFailure::Locked);
    EXPECT_EQ(refused.error, "the data folder \"" + tmp.path().string() + "\" is in use by another running game");
    // The game's files are still the first's to write.
    EXPECT_TRUE(first.writeAtomic("/a.dat", bytesOf("x")));
    EXPECT_EQ(*first.list(), std::vector<std::string>{"a.dat"});

    // Whatever is deleted in the folder while the first plays (an old
    // build's lock file, say), the lock holds.
    std::ofstream(tmp.path() / ".ferrowind.lock") << "";
    for (const auto& entry : fs::directory_iterator(tmp.path())) fs::remove_all(entry.path());
    EXPECT_TRUE(fs::is_empty(tmp.path()));
    DiskFileStore third(tmp.path());
    EXPECT_EQ(third.lockFolder().failure, FileFailure::Locked);
  }
  // The lock goes with the store that held it.
  DiskFileStore fourth(tmp.path());
  EXPECT_TRUE(fourth.lockFolder());
}

// The folder's lock cannot be taken: a folder that cannot be opened (another
// user's; the tests may run as root, for whom permissions do not hold), or
// a file system without locks.
TEST(DiskFileStoreFaults, ALockThatCannotBeTakenRefusesTheFolderOnlyWhereSavesCanBeWritten) {
  struct LockOps final : DiskOps {
    std::string folder;
    int openError = 0, flockError = 0, accessError = 0;
    // The folder is opened from the one it is in.
    int openat(int dirFd, const char* path, int flags, mode_t mode) override {
      return openError && fs::path(folder).filename() == path ? fail(openError)
                                                              : DiskOps::openat(dirFd, path, flags, mode);
    }
    int flock(int fd, int operation) override { return flockError ? fail(flockError) : DiskOps::flock(fd, operation); }
    int faccessat(int dirFd, const char* path, int mode, int flags) override {
      return accessError ? fail(accessError) : DiskOps::faccessat(dirFd, path, mode, flags);
    }
    static int fail(int err) {
      errno = err;
      return -1;
    }
  };
  struct Case {
    const char* what;
    int openError, flockError, accessError;
    FileFailure failure;
    const char* reason;
  };
  const Case cases[] = {
      {"the folder cannot be opened", EACCES, 0, 0, FileFailure::Lock, "Permission denied"},
      {"no locks on this file system", 0, ENOLCK, 0, FileFailure::Lock, "No locks available"},
      {"a read-only folder that cannot be opened", EACCES, 0, EROFS, FileFailure::None, ""},
      {"a read-only folder without locks", 0, ENOLCK, EROFS, FileFailure::None, ""},
  };
  TempFolder tmp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto ops = std::make_shared<LockOps>();
    ops->folder = tmp.path().string();
    ops->openError = c.openError;
    ops->flockError = c.flockError;
    ops->accessError = c.accessError;
    DiskFileStore store(tmp.path(), ops);
    FileResult r = store.lockFolder();
    EXPECT_EQ(r.failure, c.failure);
    if (c.failure != FileFailure::None) {
      EXPECT_EQ(r.error,
                "could not lock the data folder \"" + tmp.path().string() + "\" against a second game: " + c.reason);
    }
    // Nothing was left holding the folder.
    DiskFileStore next(tmp.path());
    EXPECT_TRUE(next.lockFolder());
  }
}

// The lock holds the folder, not its name. When the folder at the path is
// another (a second game may lock that one and play in it) the files must
// not go there; the folder itself, under its name again, takes them.
TEST(DiskFileStore, FilesGoOnlyToTheFolderItLocked) {
  for (const test::FolderChange& c : test::folderChanges()) {
    SCOPED_TRACE(c.what);
    TempFolder tmp;
    const fs::path folder = tmp.path() / "data";
    DiskFileStore store(folder);
    ASSERT_TRUE(store.lockFolder());
    ASSERT_TRUE(store.writeAtomic("a.dat", bytesOf("x")));
    c.change(folder);
    FileResult r = store.checkFolder();
    if (!c.reason) {
      EXPECT_TRUE(r) << r.error;
      continue;
    }
    EXPECT_EQ(r.failure, FileFailure::Moved);
    EXPECT_EQ(r.error, "the data folder \"" + folder.string() + "\"" + c.reason);
  }

  // The check goes through the store's system calls: one that fails leaves
  // the folder unproven, and no one's to write in.
  struct StatOps final : DiskOps {
    std::string folder;
    int fstatat(int dirFd, const char* path, struct stat* st, int flags) override {
      if (path != folder) return DiskOps::fstatat(dirFd, path, st, flags);
      errno = EIO;
      return -1;
    }
  };
  TempFolder tmp;
  auto ops = std::make_shared<StatOps>();
  ops->folder = tmp.path().string();
  DiskFileStore store(tmp.path(), ops);
  // Without the lock there is no folder to compare with.
  EXPECT_TRUE(store.checkFolder());
  ASSERT_TRUE(store.lockFolder());
  FileResult r = store.checkFolder();
  EXPECT_EQ(r.failure, FileFailure::Moved);
  EXPECT_EQ(r.error, "could not check that the data folder \"" + tmp.path().string() +
                         "\" is the one this game opened: Input/output error");
}

// What can become of the game's folder between two of its system calls. The
// game's folder is `folder`; another player's is `other`, and `aside` a name
// nobody uses.
struct FolderMove {
  const char* what;
  void (*apply)(const fs::path& folder, const fs::path& other, const fs::path& aside);
  // The locked folder is still somewhere its files can be written.
  bool keepsFolder;
};

const FolderMove kFolderMoves[] = {
    {"swapped with another player's folder",
     [](const fs::path& folder, const fs::path& other, const fs::path&) {
       if (::renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) != 0)
         throw std::runtime_error("renameat2: " + std::string(std::strerror(errno)));
     },
     true},
    {"renamed away", [](const fs::path& folder, const fs::path&, const fs::path& aside) { fs::rename(folder, aside); },
     true},
    {"renamed away twice",
     [](const fs::path& folder, const fs::path&, const fs::path& aside) {
       fs::rename(folder, aside.string() + "-1");
       fs::rename(aside.string() + "-1", aside);
     },
     true},
    {"renamed away and an empty folder made at its name",
     [](const fs::path& folder, const fs::path&, const fs::path& aside) {
       fs::rename(folder, aside);
       fs::create_directory(folder);
     },
     true},
    {"removed", [](const fs::path& folder, const fs::path&, const fs::path&) { fs::remove_all(folder); }, false},
};

// The real calls, numbered; before the one numbered `moveAt` the folder is
// moved.
class MovingOps final : public DiskOps {
 public:
  std::function<void()> move;
  std::optional<int> moveAt;
  int calls = 0;

  int openat(int dirFd, const char* path, int flags, mode_t mode) override {
    return step(), DiskOps::openat(dirFd, path, flags, mode);
  }
  ssize_t write(int fd, const void* data, size_t n) override { return step(), DiskOps::write(fd, data, n); }
  ssize_t pread(int fd, void* out, size_t n, off_t offset) override {
    return step(), DiskOps::pread(fd, out, n, offset);
  }
  int fstat(int fd, struct stat* st) override { return step(), DiskOps::fstat(fd, st); }
  int fstatat(int dirFd, const char* path, struct stat* st, int flags) override {
    return step(), DiskOps::fstatat(dirFd, path, st, flags);
  }
  int fsync(int fd) override { return step(), DiskOps::fsync(fd); }
  int close(int fd) override { return step(), DiskOps::close(fd); }
  int renameat(int fromDirFd, const char* from, int toDirFd, const char* to) override {
    return step(), DiskOps::renameat(fromDirFd, from, toDirFd, to);
  }
  int unlinkat(int dirFd, const char* path, int flags) override {
    return step(), DiskOps::unlinkat(dirFd, path, flags);
  }
  int mkdirat(int dirFd, const char* path, mode_t mode) override { return step(), DiskOps::mkdirat(dirFd, path, mode); }
  DIR* fdopendir(int fd) override { return step(), DiskOps::fdopendir(fd); }
  struct dirent* readdir(DIR* dir) override {
    return step(), DiskOps::readdir(dir);
  }
  int closedir(DIR* dir) override { return step(), DiskOps::closedir(dir); }

 private:
  void step() {
    if (moveAt && calls == *moveAt) move();
    ++calls;
  }
};

// What a run of the game does to its folder: a save's copy file, slot and
// account files, a file of the local services in a folder of their own, a
// damaged file kept aside, the account file deleted, the log started, the
// folder listed and read, and the dead runs' temporaries cleared. Whether
// every step succeeded.
bool aRunOfFiles(DiskFileStore& store) {
  bool ok = true;
  const auto check = [&](bool step) { ok = ok && step; };
  for (const char* name : {"GameDataInfoMain.dat", "GameDataInfoOne.dat", "GameDataInfo.dat"})
    check(store.writeAtomic(name, bytesOf(std::string("new ") + name)).ok);
  check(store.writeAtomic("localcloud/pvp/Ren.json", bytesOf("{\"battles\":3}")).ok);
  auto damaged = store.open("GameDataInfoTwo.dat");
  check(damaged.ok() && store
                            .writeAtomic("GameDataInfoTwo-damaged-1.dat",
                                         [&](ByteSink& sink) {
                                           Bytes all((*damaged)->length());
                                           return (*damaged)->read(all.data(), all.size()) && sink.write(all);
                                         })
                            .ok);
  check(store.remove("GameDataInfoB.dat").ok);
  const int log = store.openFresh("ferrowind.log", "ferrowind.prev.log").fd;
  check(log >= 0 && ::write(log, "[info] a line\n", 14) == 14);
  if (log >= 0) ::close(log);
  const auto names = store.list();
  check(names.ok() && !names->empty());
  check(store.exists("GameDataInfo.dat").there() && store.size("GameDataInfo.dat").ok());
  check(store.readAll("GameDataInfoOne.dat").ok());
  store.removeStaleTemporaries({"localcloud"});
  return ok;
}

// The folder renamed, swapped or removed before any one system call of a
// run: every byte goes to the folder the game locked, wherever it is now,
// or nowhere. Another player's folder swapped in keeps its bytes, a folder
// made at the name stays empty, the name is never made again, and the check
// before the next save says the folder moved.
TEST(DiskFileStore, EveryFileGoesToTheLockedFolderWhateverBecomesOfItsPath) {
  const std::map<std::string, std::string> mine = {
      {"GameDataInfoOne.dat", "my slot"},        {"GameDataInfoTwo.dat", "my damaged slot"},
      {"GameDataInfo.dat", "my account"},        {"GameDataInfoB.dat", "my account's backup"},
      {"ferrowind.log", "[info] my last run\n"},
  };
  const std::map<std::string, std::string> theirs = {
      {"GameDataInfoOne.dat", "their slot"},
      {"GameDataInfoTwo.dat", "their damaged slot"},
      {"GameDataInfoB.dat", "their account's backup"},
      {"ferrowind.log", "[info] their last run\n"},
      {"localcloud/profile.json", "{}"},
  };
  const auto fill = [](const fs::path& root, const std::map<std::string, std::string>& files) {
    for (const auto& [name, text] : files) {
      fs::create_directories((root / name).parent_path());
      std::ofstream(root / name, std::ios::binary) << text;
    }
  };
  // How many calls a run makes with its folder left alone.
  int calls = 0;
  // Memory-backed where there is such a folder: a run flushes often.
  const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  {
    TempFolder tmp(base);
    fill(tmp.path(), mine);
    auto switched = std::make_shared<test::SwitchedOps>();
    DiskFileStore store(tmp.path(), switched);
    ASSERT_TRUE(store.lockFolder());
    auto ops = std::make_shared<MovingOps>();
    switched->use(ops);
    ASSERT_TRUE(aRunOfFiles(store));
    calls = ops->calls;
  }
  ASSERT_GT(calls, 40);

  for (const FolderMove& m : kFolderMoves) {
    for (int at = 0; at < calls; ++at) {
      SCOPED_TRACE(std::string(m.what) + " before call " + std::to_string(at));
      TempFolder tmp(base);
      const fs::path folder = tmp.path() / "data", other = tmp.path() / "theirs", aside = tmp.path() / "aside";
      fill(folder, mine);
      fill(other, theirs);
      auto switched = std::make_shared<test::SwitchedOps>();
      DiskFileStore store(folder, switched);
      ASSERT_TRUE(store.lockFolder());
      auto ops = std::make_shared<MovingOps>();
      ops->move = [&] { m.apply(folder, other, aside); };
      ops->moveAt = at;
      switched->use(ops);

      const bool ok = aRunOfFiles(store);
      EXPECT_EQ(store.checkFolder().failure, FileFailure::Moved);
      const bool swapped = fs::exists(folder / "localcloud" / "profile.json");
      EXPECT_EQ(contentsOf(swapped ? folder : other), theirs);
      if (!swapped) {
        EXPECT_TRUE(contentsOf(folder).empty());
      }
      if (!m.keepsFolder) {
        EXPECT_FALSE(fs::exists(folder));
        continue;
      }
      // The game's own folder, under its new name, has every file of the run.
      EXPECT_TRUE(ok);
      const std::map<std::string, std::string> locked = contentsOf(swapped ? other : aside);
      const auto in = [&](const std::string& name) {
        auto it = locked.find(name);
        return it == locked.end() ? std::string("(none)") : it->second;
      };
      EXPECT_EQ(in("GameDataInfoOne.dat"), "new GameDataInfoOne.dat");
      EXPECT_EQ(in("localcloud/pvp/Ren.json"), "{\"battles\":3}");
      EXPECT_EQ(in("GameDataInfoTwo-damaged-1.dat"), "my damaged slot");
      EXPECT_EQ(in("ferrowind.log"), "[info] a line\n");
      EXPECT_EQ(in("ferrowind.prev.log"), "[info] my last run\n");
      EXPECT_EQ(locked.count("GameDataInfoB.dat"), 0u);
    }
  }
}

TEST(DiskFileStore, OnlyTheTemporariesOfEndedRunsAreRemoved) {
  TempFolder tmp;
  const fs::path root = tmp.path();
  // A process id that no process has.
  const std::string dead = "2147483646";
  const std::string alive = std::to_string(::getpid());
  const std::vector<std::string> stale = {
      ".GameDataInfoOne.dat.tmp-" + dead + "-0", ".GameDataInfo.dat.tmp-" + dead + "-17",
      "localcloud/.profile.json.tmp-" + dead + "-2", "localcloud/pvp/.Ren.json.tmp-" + dead + "-8"};
  const std::vector<std::string> kept = {
      "GameDataInfoOne.dat",
      ".GameDataInfoOne.dat.tmp-" + alive + "-3",  // a write in progress
      "GameDataInfoOne.dat.tmp-" + dead + "-1",    // not hidden: not ours
      ".GameDataInfoOne.dat.tmp-" + dead,          // no counter
      ".GameDataInfoOne.dat.tmp-x-1",
      ".tmp-" + dead + "-1",
      ".notes",
      "notes/.profile.json.tmp-" + dead + "-2",  // in a folder that is not the store's
  };
  fs::create_directories(root / "localcloud" / "pvp");
  fs::create_directories(root / "notes");
  fs::create_directories(root / (".GameDataInfoB.dat.tmp-" + dead + "-4"));  // a folder
  for (const std::string& n : stale) std::ofstream(root / n) << "partial";
  for (const std::string& n : kept) std::ofstream(root / n) << "keep";
  TempFolder outside;
  std::ofstream(outside.path() / (".GameDataInfoOne.dat.tmp-" + dead + "-9")) << "elsewhere";

  DiskFileStore store(root);
  const DiskFileStore::Cleared cleared = store.removeStaleTemporaries({"localcloud"});
  EXPECT_EQ(cleared.removed, (std::vector<std::string>{stale[1], stale[0], stale[2], stale[3]}));
  EXPECT_TRUE(cleared.problems.empty());
  EXPECT_EQ(entriesUnder(root), std::set<std::string>(kept.begin(), kept.end()));
  EXPECT_TRUE(fs::is_directory(root / (".GameDataInfoB.dat.tmp-" + dead + "-4")));
  EXPECT_EQ(entriesUnder(outside.path()).size(), 1u);
  EXPECT_TRUE(store.removeStaleTemporaries({"localcloud"}).removed.empty());
}

TEST(DiskFileStoreFaults, FolderFlushFailureIsReportedAfterTheReplace) {
  TempFolder tmp;
  auto switched = std::make_shared<test::SwitchedOps>();
  DiskFileStore store(tmp.path(), switched);
  ASSERT_TRUE(store.writeAtomic("/a.dat", bytesOf("old")).ok);
  auto ops = std::make_shared<ScriptedOps>();
  ops->failStep = ScriptedOps::Step::FsyncFolder;
  switched->use(ops);
  FileResult r = store.writeAtomic("/a.dat", bytesOf("new"));
  EXPECT_EQ(r.failure, FileFailure::Replace);
  EXPECT_NE(r.error.find("in place"), std::string::npos) << r.error;
  switched->use(nullptr);
  EXPECT_EQ(textOf(*store.readAll("/a.dat")), "new");
  EXPECT_EQ(entriesUnder(tmp.path()), (std::set<std::string>{"a.dat"}));
}

// Fails the first call of one kind with EIO.
class FailFirst final : public DiskOps {
 public:
  enum class Call { Rename, FolderFlush, Unlink };
  explicit FailFirst(Call call) : call_(call) {}

  int renameat(int fromDirFd, const char* from, int toDirFd, const char* to) override {
    return strike(Call::Rename) ? fail() : DiskOps::renameat(fromDirFd, from, toDirFd, to);
  }
  int fsync(int fd) override {
    struct stat st {};
    const bool folder = DiskOps::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    return folder && strike(Call::FolderFlush) ? fail() : DiskOps::fsync(fd);
  }
  int unlinkat(int dirFd, const char* path, int flags) override {
    return strike(Call::Unlink) ? fail() : DiskOps::unlinkat(dirFd, path, flags);
  }

 private:
  bool strike(Call call) {
    if (call != call_ || struck_) return false;
    struck_ = true;
    return true;
  }
  static int fail() {
    errno = EIO;
    return -1;
  }
  Call call_;
  bool struck_ = false;
};

// Steps whose failure loses nothing at once, but which a player or a
// developer needs to hear of: each is told, and what was there is kept.
TEST(DiskFileStoreFaults, FailuresOnTheWayAreToldAndKeepWhatWasThere) {
  using Call = FailFirst::Call;
  const std::string dead = ".a.dat.tmp-2147483646-0";  // a temporary of no running process
  struct Case {
    const char* what;
    Call call;
    // Runs the step in the folder and returns what it told.
    std::function<std::vector<std::string>(DiskFileStore&, const fs::path&)> run;
    std::string told;  // "@" is the folder
  };
  const auto freshLog = [](DiskFileStore& store, const fs::path& root) {
    std::ofstream(root / "ferrowind.log") << "[info] the last run\n";
    const DiskFileStore::FreshFile log = store.openFresh("ferrowind.log", "ferrowind.prev.log");
    EXPECT_GE(log.fd, 0);
    EXPECT_EQ(::write(log.fd, "[info] this run\n", 16), 16);
    ::close(log.fd);
    return log.problems;
  };
  const Case cases[] = {
      {"the last run's log moved aside", Call::Rename,
       [&](DiskFileStore& store, const fs::path& root) {
         auto told = freshLog(store, root);
         EXPECT_EQ(contentsOf(root),
                   (std::map<std::string, std::string>{{"ferrowind.log", "[info] the last run\n[info] this run\n"}}));
         return told;
       },
       "could not move the last run's log to \"@/ferrowind.prev.log\": Input/output error; this run's lines "
       "follow it in \"@/ferrowind.log\""},
      {"the folder flushed after the log's move", Call::FolderFlush,
       [&](DiskFileStore& store, const fs::path& root) {
         auto told = freshLog(store, root);
         EXPECT_EQ(contentsOf(root),
                   (std::map<std::string, std::string>{{"ferrowind.log", "[info] this run\n"},
                                                       {"ferrowind.prev.log", "[info] the last run\n"}}));
         return told;
       },
       "the last run's log is now \"@/ferrowind.prev.log\", but the folder could not be flushed to disk: "
       "Input/output error"},
      {"a stale temporary removed", Call::Unlink,
       [&](DiskFileStore& store, const fs::path& root) {
         std::ofstream(root / dead) << "partial";
         const DiskFileStore::Cleared cleared = store.removeStaleTemporaries();
         EXPECT_TRUE(cleared.removed.empty());
         EXPECT_TRUE(fs::exists(root / dead));
         return cleared.problems;
       },
       "could not remove \"@/" + dead + "\", a temporary an ended run left: Input/output error"},
      {"the folder flushed after a new folder is made in it", Call::FolderFlush,
       [&](DiskFileStore& store, const fs::path&) {
         const FileResult r = store.writeAtomic("localcloud/profile.json", bytesOf("{}"));
         EXPECT_EQ(r.failure, FileFailure::Replace);
         EXPECT_EQ(textOf(*store.readAll("localcloud/profile.json")), "{}");
         return std::vector<std::string>{r.error};
       },
       "the new \"@/localcloud/profile.json\" is in place, but its folder could not be flushed to disk: "
       "Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder tmp;
    auto switched = std::make_shared<test::SwitchedOps>();
    DiskFileStore store(tmp.path(), switched);
    switched->use(std::make_shared<FailFirst>(c.call));
    std::string told = c.told;
    for (size_t at = told.find('@'); at != std::string::npos; at = told.find('@', at))
      told.replace(at, 1, tmp.path().string());
    EXPECT_EQ(c.run(store, tmp.path()), std::vector<std::string>{told});
  }
}

TEST(DiskFileStoreFaults, ProcessDeathMidWriteLeavesTheOldFileForTheNextRun) {
  for (uint64_t cut : {0u, 1u, 65536u, 100000u}) {
    SCOPED_TRACE(cut);
    TempFolder tmp;
    {
      auto switched = std::make_shared<test::SwitchedOps>();
      DiskFileStore store(tmp.path(), switched);
      ASSERT_TRUE(store.writeAtomic("/GameDataInfoOne.dat", bytesOf("the old save")).ok);
      auto ops = std::make_shared<ScriptedOps>();
      ops->dieAfter = cut;
      switched->use(ops);
      EXPECT_FALSE(store.writeAtomic("/GameDataInfoOne.dat", bigSave()).ok);
      EXPECT_TRUE(ops->dead);
    }
    // The next run finds the old save whole beside the dead run's partial
    // temporary, and can save again.
    std::set<std::string> left = entriesUnder(tmp.path());
    ASSERT_EQ(left.size(), 2u);
    for (const std::string& n : left) {
      if (n != "GameDataInfoOne.dat") {
        EXPECT_EQ(fs::file_size(tmp.path() / n), cut);
      }
    }
    DiskFileStore next(tmp.path());
    EXPECT_EQ(textOf(*next.readAll("/GameDataInfoOne.dat")), "the old save");
    EXPECT_EQ(*next.list(), (std::vector<std::string>{"GameDataInfoOne.dat"}));
    ASSERT_TRUE(next.writeAtomic("/GameDataInfoOne.dat", bigSave()).ok);
    EXPECT_EQ(*next.readAll("/GameDataInfoOne.dat"), bigSave());
  }
}

TEST(DiskFileStoreFaults, ReadFailuresAreResults) {
  TempFolder tmp;
  auto switched = std::make_shared<test::SwitchedOps>();
  DiskFileStore store(tmp.path(), switched);
  ASSERT_TRUE(store.writeAtomic("/a.dat", bigSave()).ok);
  for (auto step : {ScriptedOps::Step::Read, ScriptedOps::Step::ReadShort}) {
    auto ops = std::make_shared<ScriptedOps>();
    ops->failStep = step;
    switched->use(ops);
    EXPECT_EQ(store.readAll("/a.dat").failure(), FileFailure::Read);
    auto src = store.open("/a.dat");
    ASSERT_TRUE(src.ok());
    uint8_t b = 0;
    EXPECT_FALSE((*src)->read(&b, 1));
    EXPECT_FALSE((*src)->ok());
    EXPECT_EQ((*src)->position(), 0u);
  }
}

TEST(DiskFileStore, FolderAndFileInTheWay) {
  TempFolder tmp;
  DiskFileStore store(tmp.path() / "deep" / "data");
  EXPECT_TRUE(fs::is_directory(tmp.path() / "deep" / "data"));
  ASSERT_TRUE(store.writeAtomic("/a.dat", bytesOf("x")).ok);
  EXPECT_EQ(store.writeAtomic("/a.dat/b.dat", bytesOf("x")).failure, FileFailure::Create);

  fs::create_directory(tmp.path() / "deep" / "data" / "folder");
  EXPECT_TRUE(store.exists("/folder").missing());
  EXPECT_EQ(store.readAll("/folder").failure(), FileFailure::Read);
  EXPECT_EQ(store.size("/folder").failure(), FileFailure::Read);
}

// ---------------------------------------------------------------------------
// Folders of the player's alone

using Seen = test::SeenAsOps::Seen;

// What a refusal must say: the folder, and how to make it the player's.
bool namesTheMend(const std::string& error, const fs::path& folder) {
  const std::string quoted = "'" + folder.string() + "'";
  return error.find("\"" + folder.string() + "\"") != std::string::npos &&
         (error.find("chmod 700 " + quoted) != std::string::npos ||
          error.find(" " + quoted + ")") != std::string::npos);
}

using Database = test::SeenAsOps::Database;

// The groups of a user database of the tests' own: the player's own, bob's
// own, one of the two of them, and a second group of the player's alone.
constexpr gid_t kOwnGroup = 4101, kBobsGroup = 4102, kSharedGroup = 4103, kSecondGroup = 4104;

// The player ("ren"), whose primary group lists no one, and bob; the
// process was given no group.
Database playerAndBob() {
  const uid_t player = ::geteuid();
  return Database{{DiskOps::User{"ren", player, kOwnGroup}, DiskOps::User{"bob", player + 1, kBobsGroup}},
                  {{kOwnGroup, {}}, {kBobsGroup, {}}, {kSharedGroup, {"ren", "bob"}}, {kSecondGroup, {"ren"}}},
                  true,
                  {},
                  {}};
}

// A folder as fstat shows it, in the database of playerAndBob() as the
// case changes it.
struct FolderSeen {
  const char* what;
  Seen seen;
  std::function<void(Database&)> change;
  // What a refusal says of it; null for a folder that is the player's alone.
  const char* said;
};

std::shared_ptr<test::SeenAsOps> showing(const std::string& name, const FolderSeen& c) {
  auto ops = std::make_shared<test::SeenAsOps>();
  ops->show(name, c.seen);
  Database database = playerAndBob();
  if (c.change) c.change(database);
  ops->useDatabase(std::move(database));
  return ops;
}

const FolderSeen kNotThePlayersAlone[] = {
    {"another user's", Seen{::geteuid() + 1, std::nullopt}, nullptr, "belongs to another user"},
    {"open to all with the sticky bit (1777)", Seen{std::nullopt, 01777}, nullptr,
     "may be written by other users (mode 1777)"},
    {"writable by others only (0703)", Seen{std::nullopt, 0703}, nullptr, "may be written by other users (mode 0703)"},
    {"writable by others and the player's own group (0777)", Seen{std::nullopt, 0777, kOwnGroup}, nullptr,
     "may be written by other users (mode 0777)"},
    {"writable by a group of the player and another user (0770)", Seen{std::nullopt, 0770, kSharedGroup}, nullptr,
     "(mode 0770: your group 4103 has another member, \"bob\")"},
    {"writable by another user's group that lists the player (0775)", Seen{std::nullopt, 0775, kBobsGroup},
     [](Database& d) { d.groups[kBobsGroup] = {"ren"}; },
     "(mode 0775: your group 4102 is the primary group of \"bob\" too)"},
    {"writable by another user's group (0775)", Seen{std::nullopt, 0775, kBobsGroup}, nullptr,
     "(mode 0775: group 4102 is not your own group)"},
    {"writable by a group that no one is in (2770)", Seen{std::nullopt, 02770, kSecondGroup},
     [](Database& d) { d.groups[kSecondGroup] = {}; }, "(mode 2770: group 4104 is not your own group)"},
    {"writable by a group the process was given that the group file does not list (2770)",
     Seen{std::nullopt, 02770, kSecondGroup},
     [](Database& d) {
       d.groups.erase(kSecondGroup);
       d.processGroups = {kSecondGroup};
     },
     "(mode 2770: the members of group 4104 could not be told: the group file does not list it)"},
    {"writable by the player's group that lists another user (0770)", Seen{std::nullopt, 0770, kOwnGroup},
     [](Database& d) {
       d.groups[kOwnGroup] = {"ren", "bob"};
     },
     "(mode 0770: your group 4101 has another member, \"bob\")"},
    {"writable by the player's group, another user's primary group too (0775)", Seen{std::nullopt, 0775, kOwnGroup},
     [](Database& d) { d.users[1].gid = kOwnGroup; },
     "(mode 0775: your group 4101 is the primary group of \"bob\" too)"},
    {"writable by the player's group, with an access list (0770)", Seen{std::nullopt, 0770, kOwnGroup, true}, nullptr,
     "(mode 0770: an access list may let others write)"},
    {"writable by the player's group, the user file unreadable (0770)", Seen{std::nullopt, 0770, kOwnGroup},
     [](Database& d) { d.usersReadable = false; }, "(mode 0770: who else has group 4101 could not be told"},
    {"writable by the player's group, the player not in the user file (0770)", Seen{std::nullopt, 0770, kOwnGroup},
     [](Database& d) { d.unlisted = {::geteuid()}; }, "the user file does not list you"},
    {"writable by a group the group database does not know (0770)", Seen{std::nullopt, 0770, kOwnGroup},
     [](Database& d) { d.groups.erase(kOwnGroup); },
     "(mode 0770: the members of group 4101 could not be told: the group file does not list it)"},
    {"writable by its group, the player not in the user database (0770)", Seen{std::nullopt, 0770, kOwnGroup},
     [](Database& d) { d.users.erase(d.users.begin()); }, "(mode 0770: your own group could not be told"},
};

// On systems that give each user a group of their own, a umask of 002
// makes every folder writable by that group; a second group that only the
// player is in shuts out others as well.
const FolderSeen kGroupsOfThePlayersAlone[] = {
    {"writable by the player's own group (0775)", Seen{std::nullopt, 0775, kOwnGroup}, nullptr, nullptr},
    {"writable by the player's own group, which lists the player (0770)", Seen{std::nullopt, 0770, kOwnGroup},
     [](Database& d) { d.groups[kOwnGroup] = {"ren"}; }, nullptr},
    {"writable by the player's own group, set-group-id (2775)", Seen{std::nullopt, 02775, kOwnGroup}, nullptr, nullptr},
    {"writable by a second group that lists the player alone (2770)", Seen{std::nullopt, 02770, kSecondGroup}, nullptr,
     nullptr},
    {"writable by a second group the process was given, which lists no one (0770)",
     Seen{std::nullopt, 0770, kSecondGroup},
     [](Database& d) {
       d.groups[kSecondGroup] = {};
       d.processGroups = {kOwnGroup, kSecondGroup};
     },
     nullptr},
};

// As ssh and gpg hold of their folders: a data folder that another user
// owns, or that others may write, is not used at all, and the refusal
// says which folder and how to mend it.
TEST(DiskFileStoreFolders, ADataFolderNotThePlayersAloneIsRefused) {
  for (const FolderSeen& c : kNotThePlayersAlone) {
    SCOPED_TRACE(c.what);
    TempFolder tmp;
    const fs::path data = tmp.path() / "data";
    fs::create_directory(data);
    DiskFileStore store(data, showing("data", c));
    EXPECT_EQ(store.folderError(), EPERM);
    EXPECT_TRUE(namesTheMend(store.folderRefusal(), data)) << store.folderRefusal();
    EXPECT_NE(store.folderRefusal().find(c.said), std::string::npos) << store.folderRefusal();
    const FileResult written = store.writeAtomic("GameDataInfoOne.dat", bytesOf("x"));
    EXPECT_NE(written.error.find(store.folderRefusal()), std::string::npos) << written.error;
    EXPECT_EQ(store.lockFolder().failure, FileFailure::Lock);
    EXPECT_LT(store.openFresh("ferrowind.log", "ferrowind.prev.log").fd, 0);
    EXPECT_FALSE(store.openFolder("localcloud/store"));
    EXPECT_TRUE(fs::is_empty(data));
  }
  // The message's mode is the folder's whole, sticky bit included.
  TempFolder tmp;
  auto ops = std::make_shared<test::SeenAsOps>();
  ops->show("data", Seen{std::nullopt, 01777});
  fs::create_directory(tmp.path() / "data");
  EXPECT_NE(DiskFileStore(tmp.path() / "data", ops).folderRefusal().find("(mode 1777)"), std::string::npos);
}

// A folder inside the data folder that is not the player's alone is
// refused on every way in, named with its mend; nothing is written into
// it or through it, and what is in it is left as it is.
TEST(DiskFileStoreFolders, AFolderInsideNotThePlayersAloneIsRefusedOnEveryWayIn) {
  for (const FolderSeen& c : kNotThePlayersAlone) {
    SCOPED_TRACE(c.what);
    TempFolder tmp;
    const fs::path cloud = tmp.path() / "localcloud";
    fs::create_directories(cloud / "pvp");
    std::ofstream(cloud / "profile.json") << "theirs";
    std::ofstream(cloud / ".profile.json.tmp-999999999-0") << "stale";
    DiskFileStore store(tmp.path(), showing("localcloud", c));
    ASSERT_EQ(store.folderError(), 0);
    const auto before = contentsOf(tmp.path());
    const auto refused = [&](const std::string& error) {
      return namesTheMend(error, cloud) && error.find(c.said) != std::string::npos;
    };
    EXPECT_TRUE(refused(store.writeAtomic("localcloud/profile.json", bytesOf("mine")).error));
    EXPECT_TRUE(refused(store.writeAtomic("localcloud/savedgames/u1/a.save", bytesOf("mine")).error));
    EXPECT_TRUE(refused(store.readAll("localcloud/profile.json").error()));
    EXPECT_TRUE(refused(store.open("localcloud/profile.json").error()));
    EXPECT_TRUE(refused(store.size("localcloud/profile.json").error()));
    EXPECT_TRUE(refused(store.list("localcloud").error()));
    EXPECT_TRUE(refused(store.remove("localcloud/profile.json").error));
    const Presence looked = store.exists("localcloud/profile.json");
    EXPECT_TRUE(looked.unknown() && refused(looked.error())) << looked.error();
    const FileValue<int> folder = store.openFolder("localcloud/store");
    EXPECT_TRUE(!folder && refused(folder.error()));
    const DiskFileStore::Cleared cleared = store.removeStaleTemporaries({"localcloud"});
    EXPECT_TRUE(cleared.removed.empty());
    ASSERT_EQ(cleared.problems.size(), 1u);
    EXPECT_TRUE(refused(cleared.problems[0])) << cleared.problems[0];
    EXPECT_EQ(contentsOf(tmp.path()), before);
    EXPECT_FALSE(fs::exists(cloud / "store"));
    EXPECT_FALSE(fs::exists(cloud / "savedgames"));
    // The folders beside it are the player's still.
    EXPECT_TRUE(store.writeAtomic("GameDataInfoOne.dat", bytesOf("x")).ok);
  }

  // Deeper down, the temporaries' sweep passes over such a folder too.
  TempFolder tmp;
  fs::create_directories(tmp.path() / "localcloud" / "pvp");
  std::ofstream(tmp.path() / "localcloud" / "pvp" / ".a.json.tmp-999999999-0") << "stale";
  auto ops = std::make_shared<test::SeenAsOps>();
  ops->show("pvp", Seen{std::nullopt, 0777});
  DiskFileStore store(tmp.path(), ops);
  const DiskFileStore::Cleared cleared = store.removeStaleTemporaries({"localcloud"});
  EXPECT_TRUE(cleared.removed.empty());
  ASSERT_EQ(cleared.problems.size(), 1u);
  EXPECT_TRUE(namesTheMend(cleared.problems[0], tmp.path() / "localcloud" / "pvp")) << cleared.problems[0];
  EXPECT_TRUE(fs::exists(tmp.path() / "localcloud" / "pvp" / ".a.json.tmp-999999999-0"));
}

// Write by a group that only the player is in leaves a folder the
// player's: the data folder, localcloud/ and the folders of the record
// store are used as the player's own are.
TEST(DiskFileStoreFolders, FoldersOfAGroupOnlyThePlayerIsInAreUsed) {
  for (const FolderSeen& c : kGroupsOfThePlayersAlone) {
    for (const char* folder : {"data", "localcloud", "pvp", "store"}) {
      SCOPED_TRACE(std::string(c.what) + ": " + folder);
      TempFolder tmp;
      const fs::path data = tmp.path() / "data";
      fs::create_directories(data / "localcloud" / "pvp");
      fs::create_directories(data / "localcloud" / "store");
      std::ofstream(data / "localcloud" / "pvp" / ".a.json.tmp-999999999-0") << "stale";
      DiskFileStore store(data, showing(folder, c));
      ASSERT_EQ(store.folderRefusal(), "");
      EXPECT_TRUE(store.lockFolder());
      EXPECT_TRUE(store.writeAtomic("GameDataInfoOne.dat", bytesOf("x")).ok);
      const FileResult written = store.writeAtomic("localcloud/pvp/a.json", bytesOf("{}"));
      EXPECT_TRUE(written.ok) << written.error;
      EXPECT_EQ(textOf(*store.readAll("localcloud/pvp/a.json")), "{}");
      const FileValue<int> opened = store.openFolder("localcloud/store");
      ASSERT_TRUE(opened) << opened.error();
      ::close(*opened);
      const DiskFileStore::Cleared cleared = store.removeStaleTemporaries({"localcloud"});
      EXPECT_TRUE(cleared.problems.empty()) << cleared.problems[0];
      EXPECT_EQ(cleared.removed, std::vector<std::string>{"localcloud/pvp/.a.json.tmp-999999999-0"});
    }
  }
}

// The data folder opened to others while the store uses it, each way a
// start refuses it: from the next operation on, every one is refused with
// the reason a start would give and nothing is written, read or made;
// once the folder is the player's alone again, the store goes on.
TEST(DiskFileStoreFolders, ADataFolderOpenedToOthersWhileInUseIsRefusedFromTheNextOperation) {
  for (const FolderSeen& c : kNotThePlayersAlone) {
    SCOPED_TRACE(c.what);
    TempFolder tmp;
    const fs::path data = tmp.path() / "data";
    fs::create_directories(data / "localcloud");
    std::ofstream(data / ".GameDataInfoOne.dat.tmp-999999999-0") << "stale";
    auto ops = std::make_shared<test::SeenAsOps>();
    ops->useDatabase(playerAndBob());
    DiskFileStore store(data, ops);
    ASSERT_TRUE(store.lockFolder());
    ASSERT_TRUE(store.writeAtomic("GameDataInfoOne.dat", bytesOf("mine")).ok);
    ASSERT_TRUE(store.checkFolder());

    ops->show("data", c.seen);
    Database changed = playerAndBob();
    if (c.change) c.change(changed);
    ops->useDatabase(changed);
    const std::string start = DiskFileStore(data, ops).folderRefusal();
    ASSERT_NE(start.find(c.said), std::string::npos) << start;
    const auto before = contentsOf(data);
    const auto refused = [&](const std::string& error) {
      return error.find("the data folder is not used: " + start) != std::string::npos;
    };
    const FileResult checked = store.checkFolder();
    EXPECT_TRUE(refused(checked.error)) << checked.error;
    EXPECT_TRUE(refused(store.writeAtomic("GameDataInfoOne.dat", bytesOf("theirs")).error));
    EXPECT_TRUE(refused(store.writeAtomic("localcloud/profile.json", bytesOf("theirs")).error));
    EXPECT_TRUE(refused(store.readAll("GameDataInfoOne.dat").error()));
    EXPECT_TRUE(refused(store.open("GameDataInfoOne.dat").error()));
    EXPECT_TRUE(refused(store.size("GameDataInfoOne.dat").error()));
    EXPECT_TRUE(refused(store.nameCount("GameDataInfoOne.dat").error()));
    EXPECT_TRUE(refused(store.list().error()));
    EXPECT_TRUE(refused(store.list("localcloud").error()));
    EXPECT_TRUE(refused(store.remove("GameDataInfoOne.dat").error));
    EXPECT_TRUE(refused(store.rename("GameDataInfoOne.dat", "GameDataInfoOne-kept.dat").error));
    const Presence looked = store.exists("GameDataInfoOne.dat");
    EXPECT_TRUE(looked.unknown() && refused(looked.error())) << looked.error();
    const FileValue<int> folder = store.openFolder("localcloud/store");
    EXPECT_TRUE(!folder && refused(folder.error()));
    EXPECT_LT(store.openFresh("ferrowind.log", "ferrowind.prev.log").fd, 0);
    const DiskFileStore::Cleared cleared = store.removeStaleTemporaries({"localcloud"});
    EXPECT_TRUE(cleared.removed.empty());
    ASSERT_EQ(cleared.problems.size(), 1u);
    EXPECT_TRUE(refused(cleared.problems[0])) << cleared.problems[0];
    EXPECT_EQ(contentsOf(data), before);
    EXPECT_FALSE(fs::exists(data / "localcloud" / "store"));

    // The player's alone again.
    ops->show("data", Seen{});
    ops->useDatabase(playerAndBob());
    EXPECT_TRUE(store.checkFolder());
    const FileResult again = store.writeAtomic("GameDataInfoOne.dat", bytesOf("again"));
    EXPECT_TRUE(again.ok) << again.error;
    EXPECT_EQ(textOf(*store.readAll("GameDataInfoOne.dat")), "again");
  }
}

// An operation judges every folder on its way, the data folder first, by
// one look at the user and group files, however many folders it goes
// through and however many trees the sweep of temporaries walks.
TEST(DiskFileStoreFolders, EachOperationLooksAtTheUserAndGroupFilesOnce) {
  using File = DiskOps::DatabaseFile;
  TempFolder tmp;
  const fs::path data = tmp.path() / "data";
  fs::create_directories(data / "localcloud" / "savedgames" / "u1");
  fs::create_directories(data / "logs");
  auto ops = std::make_shared<test::SeenAsOps>();
  ops->useDatabase(playerAndBob());
  for (const char* folder : {"data", "localcloud", "savedgames", "u1", "logs"})
    ops->show(folder, Seen{std::nullopt, 0770, kOwnGroup});
  DiskFileStore store(data, ops);
  ASSERT_EQ(store.folderRefusal(), "");
  const std::string deep = "localcloud/savedgames/u1/a.save";
  ASSERT_TRUE(store.writeAtomic(deep, bytesOf("mine")));
  ASSERT_TRUE(store.writeAtomic("GameDataInfoOne.dat", bytesOf("mine")));
  std::ofstream(data / "localcloud" / "savedgames" / "u1" / ".a.save.tmp-999999999-0") << "stale";
  const auto closed = [](int fd) { return fd >= 0 && ::close(fd) == 0; };
  const std::pair<const char*, std::function<bool()>> operations[] = {
      {"readAll", [&] { return store.readAll(deep).ok(); }},
      {"open", [&] { return store.open(deep).ok(); }},
      {"exists", [&] { return store.exists(deep).there(); }},
      {"size", [&] { return store.size(deep).ok(); }},
      {"isLink", [&] { return !store.isLink(deep); }},
      {"nameCount", [&] { return store.nameCount(deep).ok(); }},
      {"list", [&] { return store.list("localcloud/savedgames/u1").ok(); }},
      {"writeAtomic", [&] { return store.writeAtomic("localcloud/savedgames/u1/b.save", bytesOf("b")).ok; }},
      {"remove", [&] { return store.remove("localcloud/savedgames/u1/b.save").ok; }},
      {"rename", [&] { return store.rename("GameDataInfoOne.dat", "GameDataInfoTwo.dat").ok; }},
      {"checkFolder", [&] { return store.checkFolder().ok; }},
      {"openFolder",
       [&] {
         const FileValue<int> fd = store.openFolder("localcloud/store");
         return fd && closed(*fd);
       }},
      {"openFresh", [&] { return closed(store.openFresh("logs/ferrowind.log", "ferrowind.prev.log").fd); }},
      {"removeStaleTemporaries",
       [&] {
         const DiskFileStore::Cleared cleared = store.removeStaleTemporaries({"localcloud", "logs"});
         return cleared.problems.empty() && cleared.removed.size() == 1;
       }},
  };
  for (const auto& [what, run] : operations) {
    SCOPED_TRACE(what);
    const int users = ops->stamps(File::Users), groups = ops->stamps(File::Groups);
    EXPECT_TRUE(run());
    EXPECT_EQ(ops->stamps(File::Users) - users, 1);
    EXPECT_EQ(ops->stamps(File::Groups) - groups, 1);
  }
}

// The user and group files a test writes, as the store reads the system's:
// the player (by the name and primary group the user database gives) and
// bob, whose primary group is another unless a test gives him the
// player's. Bob's group and a second one are groups the process was not
// given, so only the files say who is in them.
struct WrittenDatabases {
  explicit WrittenDatabases(const fs::path& folder) : userFile(folder / "passwd"), groupFile(folder / "group") {
    const struct passwd* me = ::getpwuid(::geteuid());
    if (!me) return;
    player = me->pw_name;
    own = me->pw_gid;
    std::vector<gid_t> given(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
    given.resize(static_cast<size_t>(std::max(::getgroups(static_cast<int>(given.size()), given.data()), 0)));
    const auto notGiven = [&](gid_t gid) {
      while (gid == own || std::find(given.begin(), given.end(), gid) != given.end()) ++gid;
      return gid;
    };
    bobs = notGiven(own + 1);
    second = notGiven(bobs + 1);
    users(bobs);
  }
  // As the system's tools write them: a new file put in the old one's
  // place.
  static void replace(const fs::path& file, const std::string& text) {
    const fs::path written = file.string() + "+";
    std::ofstream(written) << text;
    fs::rename(written, file);
  }
  void users(gid_t bobs) const {
    replace(userFile, player + ":x:" + std::to_string(::geteuid()) + ":" + std::to_string(own) + "::/:/bin/sh\n" +
                          "bob:x:" + std::to_string(::geteuid() + 1) + ":" + std::to_string(bobs) + "::/:/bin/sh\n");
  }
  void groups(const std::string& text) const { replace(groupFile, text); }
  // Every entry's "@" is the player's gid, "+" bob's, "&" the second.
  std::string entries(std::string text) const {
    for (size_t at; (at = text.find_first_of("@+&")) != std::string::npos;)
      text.replace(at, 1, std::to_string(text[at] == '@' ? own : text[at] == '+' ? bobs : second));
    return text;
  }
  std::shared_ptr<test::SeenAsOps> ops() const { return std::make_shared<test::SeenAsOps>(userFile, groupFile); }

  fs::path userFile, groupFile;
  std::string player;  // empty when the user database has no entry for the player
  gid_t own = 0, bobs = 0, second = 0;
};

// A gid may have several entries in the group file (groupadd -o), and each
// may list members: the store reads every one, as the system grants the
// group to every member of each. A group of the player's alone is used,
// the player's primary group or a second one that lists the player.
TEST(DiskFileStoreFolders, EveryEntryOfTheGroupFileWithTheFoldersGidIsJudged) {
  TempFolder tmp;
  const WrittenDatabases written(tmp.path());
  if (written.player.empty()) GTEST_SKIP() << "the user database has no entry for this user";
  const std::string me = written.player;
  struct Case {
    const char* what;
    std::string groupFile;  // as WrittenDatabases::entries() reads it
    const char* said;       // what the refusal says, as entries() reads it; null for a folder that is used
    bool second = false;    // the folder's group is "&", not the player's primary "@"
  };
  const Case cases[] = {
      {"one entry that lists no one", "own:x:@:\n", nullptr},
      {"one entry that lists the player alone", "own:x:@:" + me + "\n", nullptr},
      {"two entries, each of the player's alone", "own:x:@:\nother:x:@:" + me + "\n", nullptr},
      {"another gid's entry lists another user", "own:x:@:\nstaff:x:+:bob," + me + "\n", nullptr},
      {"one entry that lists another user", "own:x:@:" + me + ",bob\n", "your group @ has another member, \"bob\")"},
      {"a clean first entry and a second that lists another user", "own:x:@:\nother:x:@:bob\n",
       "your group @ has another member, \"bob\" (in its entry \"other\"))"},
      {"the second entry, after another gid's", "staff:x:+:\nown:x:@:" + me + "\nother:x:@:" + me + ",carol\n",
       "your group @ has another member, \"carol\" (in its entry \"other\"))"},
      {"no entry of the gid", "staff:x:+:" + me + "\n",
       "the members of group @ could not be told: the group file does not list it)"},
      {"a second group that lists the player alone", "own:x:@:\nsecond:x:&:" + me + "\n", nullptr, true},
      {"a second group whose second entry lists the player", "second:x:&:\nother:x:&:" + me + "\n", nullptr, true},
      {"a second group that lists the player and another user", "second:x:&:bob," + me + "\n",
       "your group & has another member, \"bob\")", true},
      {"a second group whose second entry lists another user", "second:x:&:" + me + "\nother:x:&:bob\n",
       "your group & has another member, \"bob\" (in its entry \"other\"))", true},
      {"a second group that lists no one", "own:x:@:\nsecond:x:&:\n", "group & is not your own group)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    written.groups(written.entries(c.groupFile));
    const fs::path data = tmp.path() / "data";
    fs::create_directories(data / "localcloud");
    auto ops = written.ops();
    ops->show("localcloud", Seen{std::nullopt, 0770, c.second ? written.second : written.own});
    DiskFileStore store(data, ops);
    ASSERT_EQ(store.folderRefusal(), "");
    const FileResult put = store.writeAtomic("localcloud/profile.json", bytesOf("mine"));
    if (!c.said) {
      EXPECT_TRUE(put.ok) << put.error;
    } else {
      EXPECT_TRUE(namesTheMend(put.error, data / "localcloud")) << put.error;
      EXPECT_NE(put.error.find("(mode 0770: " + written.entries(c.said)), std::string::npos) << put.error;
      EXPECT_FALSE(fs::exists(data / "localcloud" / "profile.json"));
    }
    fs::remove_all(data);
  }

  // A group file that cannot be read tells no one's membership.
  fs::remove(written.groupFile);
  fs::create_directory(tmp.path() / "data");
  auto ops = written.ops();
  ops->show("data", Seen{std::nullopt, 0770, written.own});
  DiskFileStore store(tmp.path() / "data", ops);
  EXPECT_NE(store.folderRefusal().find("could not be told: the group file could not be read)"), std::string::npos)
      << store.folderRefusal();
}

// What the user and group files say of a folder's group is read once and
// kept while the folder's owner, group and mode stay as they were and the
// two files are the ones it was read from, not at every file operation:
// another user given the group, listed in its entry (gpasswd -a), in a
// second entry of its gid (groupadd -o) or as his primary group (usermod
// -g), is refused from the next operation; a change of the folder's group
// or mode decides again. So for the player's primary group as for a second
// group that only the player is in.
TEST(DiskFileStoreFolders, AFoldersGroupIsJudgedOnceWhileItAndTheUserAndGroupFilesStay) {
  TempFolder tmp;
  const WrittenDatabases written(tmp.path());
  if (written.player.empty()) GTEST_SKIP() << "the user database has no entry for this user";
  const std::string me = written.player;
  struct Group {
    const char* what;
    gid_t gid;
    std::string alone, listed;  // the group file with the player alone in it, with bob listed beside the player
  };
  const Group groups[] = {
      {"the player's primary group", written.own, "own:x:@:\n", "own:x:@:" + me + ",bob\n"},
      {"a second group", written.second, "own:x:@:\nsecond:x:&:" + me + "\n", "own:x:@:\nsecond:x:&:" + me + ",bob\n"},
  };
  for (const Group& g : groups) {
    SCOPED_TRACE(g.what);
    written.groups(written.entries(g.alone));
    written.users(written.bobs);
    const fs::path data = tmp.path() / "data";
    fs::create_directories(data / "localcloud");
    auto ops = written.ops();
    ops->show("localcloud", Seen{std::nullopt, 0770, g.gid});
    DiskFileStore store(data, ops);
    ASSERT_TRUE(store.writeAtomic("localcloud/profile.json", bytesOf("mine")).ok);
    const auto kept = [&](int times) {
      const int lookups = ops->lookups();
      for (int i = 0; i < times; ++i)
        if (!store.readAll("localcloud/profile.json").ok()) return false;
      return ops->lookups() == lookups;
    };
    EXPECT_GT(ops->lookups(), 0);
    EXPECT_TRUE(kept(20));

    const std::string group = std::to_string(g.gid);
    const auto said = [&]() { return store.readAll("localcloud/profile.json").error(); };
    // Bob listed in the group's entry: nothing of his goes in.
    written.groups(written.entries(g.listed));
    const std::string listed = "(mode 0770: your group " + group + " has another member, \"bob\")";
    EXPECT_NE(said().find(listed), std::string::npos) << said();
    EXPECT_NE(store.writeAtomic("localcloud/planted.json", bytesOf("bob's")).error.find(listed), std::string::npos);
    EXPECT_FALSE(fs::exists(data / "localcloud" / "planted.json"));
    written.groups(written.entries(g.alone));
    EXPECT_EQ(said(), "");
    // Bob joins in a second entry of the gid.
    written.groups(written.entries(g.alone) + "other:x:" + group + ":bob\n");
    const std::string joined =
        "(mode 0770: your group " + group + " has another member, \"bob\" (in its entry \"other\"))";
    EXPECT_NE(said().find(joined), std::string::npos) << said();
    // A mode without write by the group needs no verdict; with it, the
    // files are read again.
    ops->show("localcloud", Seen{std::nullopt, 0700, g.gid});
    EXPECT_EQ(said(), "");
    ops->show("localcloud", Seen{std::nullopt, 0775, g.gid});
    EXPECT_NE(said().find("(mode 0775: your group " + group + " has another member, \"bob\""), std::string::npos)
        << said();
    ops->show("localcloud", Seen{std::nullopt, 0770, g.gid});
    // Bob leaves: the folder is the player's again, and its verdict kept.
    written.groups(written.entries(g.alone));
    EXPECT_EQ(said(), "");
    EXPECT_TRUE(kept(5));
    // Bob given the group as his primary one.
    written.users(g.gid);
    EXPECT_NE(said().find("(mode 0770: your group " + group + " is the primary group of \"bob\" too)"),
              std::string::npos)
        << said();
    written.users(written.bobs);
    EXPECT_EQ(said(), "");
    EXPECT_TRUE(kept(5));
    // A group of the folder's that the player is not in.
    ops->show("localcloud", Seen{std::nullopt, 0770, written.bobs});
    EXPECT_NE(said().find("(mode 0770: group " + std::to_string(written.bobs) + " is not your own group)"),
              std::string::npos)
        << said();
    ops->show("localcloud", Seen{std::nullopt, 0770, g.gid});
    EXPECT_EQ(said(), "");
    fs::remove_all(data);
  }
}

// What is kept holds only while each of the two files is, to stat, the
// one it was read from: any of its fields changed alone decides again at
// the next operation, and while a file cannot be looked at nothing is
// kept; for the player's primary group as for a second one of the
// player's alone.
TEST(DiskFileStoreFolders, AnyChangeOfTheUserOrGroupFileDecidesAgain) {
  using File = DiskOps::DatabaseFile;
  struct Change {
    const char* what;
    void (*change)(struct stat&);
  };
  const Change changes[] = {
      {"another device", [](struct stat& st) { ++st.st_dev; }},
      {"another inode", [](struct stat& st) { ++st.st_ino; }},
      {"another size", [](struct stat& st) { ++st.st_size; }},
      {"modified a second later", [](struct stat& st) { ++st.st_mtim.tv_sec; }},
      {"modified a nanosecond later", [](struct stat& st) { ++st.st_mtim.tv_nsec; }},
      {"changed a second later", [](struct stat& st) { ++st.st_ctim.tv_sec; }},
      {"changed a nanosecond later", [](struct stat& st) { ++st.st_ctim.tv_nsec; }},
  };
  for (const gid_t group : {kOwnGroup, kSecondGroup}) {
    SCOPED_TRACE(group == kOwnGroup ? "the player's primary group" : "a second group");
    const FolderSeen alone{"", Seen{std::nullopt, 0770, group}, nullptr, nullptr};
    for (const File file : {File::Users, File::Groups}) {
      for (const Change& c : changes) {
        SCOPED_TRACE(std::string(file == File::Users ? "the user file: " : "the group file: ") + c.what);
        TempFolder tmp;
        fs::create_directories(tmp.path() / "localcloud");
        auto ops = showing("localcloud", alone);
        DiskFileStore store(tmp.path(), ops);
        ASSERT_TRUE(store.writeAtomic("localcloud/profile.json", bytesOf("mine")).ok);
        const int judged = ops->lookups();
        ASSERT_TRUE(store.readAll("localcloud/profile.json").ok());
        EXPECT_EQ(ops->lookups(), judged);
        ops->stampAs([&](File which, struct stat& st) {
          if (which == file) c.change(st);
          return 0;
        });
        ASSERT_TRUE(store.readAll("localcloud/profile.json").ok());
        const int again = ops->lookups();
        EXPECT_GT(again, judged);
        ASSERT_TRUE(store.readAll("localcloud/profile.json").ok());
        EXPECT_EQ(ops->lookups(), again);
      }
      SCOPED_TRACE(file == File::Users ? "the user file cannot be looked at" : "the group file cannot be looked at");
      TempFolder tmp;
      fs::create_directories(tmp.path() / "localcloud");
      auto ops = showing("localcloud", alone);
      ops->stampAs([&](File which, struct stat&) { return which == file ? EACCES : 0; });
      DiskFileStore store(tmp.path(), ops);
      ASSERT_TRUE(store.writeAtomic("localcloud/profile.json", bytesOf("mine")).ok);
      for (int i = 0; i < 3; ++i) {
        const int before = ops->lookups();
        ASSERT_TRUE(store.readAll("localcloud/profile.json").ok());
        EXPECT_GT(ops->lookups(), before);
      }
    }
  }
}

// What the store makes is the player's alone whatever the umask lets
// through, the data folder's missing parents too; what was above the data
// folder already is not its business, open to all or not.
TEST(DiskFileStoreFolders, TheFoldersTheStoreMakesAreThePlayersAlone) {
  struct OpenUmask {
    mode_t before = ::umask(0);
    ~OpenUmask() { ::umask(before); }
  };
  TempFolder tmp;
  const OpenUmask open;
  fs::create_directory(tmp.path() / "shared");
  fs::permissions(tmp.path() / "shared", fs::perms(01777));
  const fs::path data = tmp.path() / "shared" / "above" / "deeper" / "data";
  DiskFileStore store(data);
  EXPECT_EQ(store.folderRefusal(), "");
  ASSERT_TRUE(store.writeAtomic("localcloud/savedgames/u1/a.save", bytesOf("x")).ok);
  const FileValue<int> opened = store.openFolder("localcloud/store");
  ASSERT_TRUE(opened) << opened.error();
  ::close(*opened);
  const auto modeOf = [](const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
  };
  for (const fs::path& made :
       {tmp.path() / "shared" / "above", tmp.path() / "shared" / "above" / "deeper", data, data / "localcloud",
        data / "localcloud/savedgames", data / "localcloud/savedgames/u1", data / "localcloud/store"})
    EXPECT_EQ(modeOf(made), 0700u) << made;
  EXPECT_EQ(modeOf(tmp.path() / "shared"), 01777u);

  // However many are missing, each is made.
  fs::path deep = tmp.path() / "deep";
  for (int level = 0; level < 60; ++level) deep /= "f" + std::to_string(level);
  DiskFileStore deeper(deep);
  EXPECT_EQ(deeper.folderError(), 0);
  EXPECT_EQ(modeOf(deep), 0700u);
}

// Real owners, where the test may hand a folder to another user (nobody).
TEST(DiskFileStoreFolders, FoldersOfAnotherUserAreRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the super-user can give a folder to another user";
  constexpr uid_t nobody = 65534;
  TempFolder tmp;
  const fs::path data = tmp.path() / "data";
  fs::create_directories(data / "localcloud");
  ASSERT_EQ(::chown((data / "localcloud").c_str(), nobody, nobody), 0);
  {
    DiskFileStore store(data);
    ASSERT_EQ(store.folderRefusal(), "");
    const FileResult written = store.writeAtomic("localcloud/profile.json", bytesOf("mine"));
    EXPECT_TRUE(namesTheMend(written.error, data / "localcloud")) << written.error;
    EXPECT_NE(written.error.find("(uid 65534)"), std::string::npos) << written.error;
  }
  EXPECT_TRUE(fs::is_empty(data / "localcloud"));
  ASSERT_EQ(::chown(data.c_str(), nobody, nobody), 0);
  DiskFileStore store(data);
  EXPECT_TRUE(namesTheMend(store.folderRefusal(), data)) << store.folderRefusal();

  // That user's link as the data folder: not followed, and where it leads
  // is not made.
  const fs::path link = tmp.path() / "link";
  fs::create_directory_symlink(tmp.path() / "away" / "data", link);
  ASSERT_EQ(::lchown(link.c_str(), nobody, nobody), 0);
  DiskFileStore linked(link);
  EXPECT_EQ(linked.folderError(), EPERM);
  EXPECT_NE(linked.folderRefusal().find("\"" + link.string() + "\" is a symbolic link of another user's (uid 65534)"),
            std::string::npos)
      << linked.folderRefusal();
  EXPECT_FALSE(fs::exists(tmp.path() / "away"));
}

// The data folder named through symbolic links: the player's and root's
// are followed, a relative one from the folder it lies in; another user's,
// anywhere on the way, is refused with its name, and nothing is made or
// written where it leads, since that user chooses where.
TEST(DiskFileStoreFolders, ADataFolderPathThroughAnotherUsersLinkIsRefused) {
  const uid_t player = ::geteuid(), other = player + 1;
  struct Link {
    const char* name;
    const char* target;  // "@" is the test's folder
    uid_t owner;
  };
  struct Case {
    const char* what;
    std::vector<Link> links;
    const char* named;    // the data folder, in the test's folder
    const char* refused;  // the link the refusal names; null when the links lead to real/data
  };
  const Case cases[] = {
      {"the player's link", {{"mine", "real/data", player}}, "mine", nullptr},
      {"root's link", {{"roots", "real/data", 0}}, "roots", nullptr},
      {"the player's link, relative and through ..", {{"mine", "real/../real/./data", player}}, "mine", nullptr},
      {"the player's link on the way", {{"mine", "real", player}}, "mine/data", nullptr},
      {"the player's link to root's", {{"mine", "hop", player}, {"hop", "@/real/data", 0}}, "mine", nullptr},
      {"another user's link", {{"theirs", "away/data", other}}, "theirs", "theirs"},
      {"another user's link on the way", {{"theirs", "away", other}}, "theirs/data", "theirs"},
      {"another user's link behind the player's",
       {{"mine", "hop", player}, {"hop", "@/away/data", other}},
       "mine",
       "hop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder tmp;
    fs::create_directories(tmp.path() / "real" / "data");
    auto ops = std::make_shared<test::SeenAsOps>();
    for (const Link& link : c.links) {
      std::string target = link.target;
      if (target[0] == '@') target.replace(0, 1, tmp.path().string());
      fs::create_directory_symlink(target, tmp.path() / link.name);
      ops->show(link.name, Seen{link.owner, std::nullopt});
    }
    DiskFileStore store(tmp.path() / c.named, ops);
    if (!c.refused) {
      ASSERT_EQ(store.folderRefusal(), "");
      ASSERT_TRUE(store.writeAtomic("GameDataInfoOne.dat", bytesOf("mine")).ok);
      EXPECT_EQ(contentsOf(tmp.path() / "real"),
                (std::map<std::string, std::string>{{"data/GameDataInfoOne.dat", "mine"}}));
      continue;
    }
    EXPECT_EQ(store.folderError(), EPERM);
    const std::string named = "\"" + (tmp.path() / c.refused).string() +
                              "\" is a symbolic link of another user's (uid " + std::to_string(other) + ")";
    EXPECT_NE(store.folderRefusal().find(named), std::string::npos) << store.folderRefusal();
    EXPECT_NE(store.writeAtomic("GameDataInfoOne.dat", bytesOf("mine")).error.find(named), std::string::npos);
    EXPECT_FALSE(store.lockFolder());
    EXPECT_FALSE(fs::exists(tmp.path() / "away"));
    EXPECT_TRUE(contentsOf(tmp.path()).empty());
  }

  // Links that lead round in a circle end the walk as the system would.
  TempFolder tmp;
  fs::create_directory_symlink(tmp.path() / "b", tmp.path() / "a");
  fs::create_directory_symlink(tmp.path() / "a", tmp.path() / "b");
  DiskFileStore circle(tmp.path() / "a");
  EXPECT_EQ(circle.folderError(), ELOOP);
  EXPECT_EQ(circle.folderRefusal(), "");
}

// A store that makes nothing finds the data folder by the game's own walk
// (".." taken by the path's text, the player's links followed); a folder
// missing on the way is ENOENT, and nothing is made.
TEST(DiskFileStoreFolders, AStoreThatMakesNothingFindsTheFolderByTheGamesWalk) {
  TempFolder tmp;
  fs::create_directories(tmp.path() / "deep" / "a");
  fs::create_directories(tmp.path() / "deep" / "y");
  fs::create_directories(tmp.path() / "x");
  fs::create_directory_symlink(tmp.path() / "deep" / "a", tmp.path() / "toa");
  constexpr auto leave = DiskFileStore::Missing::Leave;
  DiskFileStore x(tmp.path() / "toa" / ".." / "x", nullptr, leave);
  ASSERT_EQ(x.folderError(), 0);
  ASSERT_TRUE(x.writeAtomic("GameDataInfoOne.dat", bytesOf("x")).ok);
  EXPECT_TRUE(fs::exists(tmp.path() / "x" / "GameDataInfoOne.dat"));
  for (const fs::path& missing : {tmp.path() / "toa" / ".." / "y", tmp.path() / "x" / "a" / "b"}) {
    SCOPED_TRACE(missing);
    DiskFileStore store(missing, nullptr, leave);
    EXPECT_EQ(store.folderError(), ENOENT);
    EXPECT_FALSE(store.writeAtomic("GameDataInfoOne.dat", bytesOf("x")).ok);
  }
  EXPECT_FALSE(fs::exists(tmp.path() / "y"));
  EXPECT_FALSE(fs::exists(tmp.path() / "x" / "a"));
  // The game's own store makes what is missing.
  DiskFileStore game(tmp.path() / "toa" / ".." / "y");
  EXPECT_EQ(game.folderError(), 0);
  EXPECT_TRUE(fs::is_directory(tmp.path() / "y"));
}

// The link is swapped for one leading elsewhere (another user's, where the
// test may make one) just after the store has seen whose it is: the store
// follows the link it saw, never the one put in its place.
TEST(DiskFileStoreFolders, ALinkSwappedOnceItsOwnerWasSeenIsNotFollowed) {
  struct SwapsTheLink final : DiskOps {
    fs::path link, elsewhere;
    int linkFd = -1;
    bool swapped = false;
    int openat(int dirFd, const char* path, int flags, mode_t mode) override {
      const int fd = DiskOps::openat(dirFd, path, flags, mode);
      if (fd >= 0 && link.filename() == path) linkFd = fd;
      return fd;
    }
    int fstat(int fd, struct stat* st) override {
      const int r = DiskOps::fstat(fd, st);
      if (fd == linkFd && !swapped) {
        swapped = true;
        const fs::path next = link.string() + ".next";
        fs::create_directory_symlink(elsewhere, next);
        if (::geteuid() == 0) {
          EXPECT_EQ(::lchown(next.c_str(), 65534, 65534), 0);
        }
        fs::rename(next, link);
      }
      return r;
    }
  };
  TempFolder tmp;
  fs::create_directories(tmp.path() / "mine");
  fs::create_directories(tmp.path() / "theirs");
  auto ops = std::make_shared<SwapsTheLink>();
  ops->link = tmp.path() / "link";
  ops->elsewhere = tmp.path() / "theirs";
  fs::create_directory_symlink(tmp.path() / "mine", ops->link);
  DiskFileStore store(ops->link, ops);
  ASSERT_TRUE(ops->swapped);
  ASSERT_EQ(store.folderRefusal(), "");
  ASSERT_TRUE(store.writeAtomic("GameDataInfoOne.dat", bytesOf("mine")).ok);
  EXPECT_TRUE(fs::exists(tmp.path() / "mine" / "GameDataInfoOne.dat"));
  EXPECT_TRUE(fs::is_empty(tmp.path() / "theirs"));
}

// Real groups, where the test may give a folder to any group: one that the
// player is not in is refused; the player's primary group, or a second
// group that lists the player, is used while no entry of it in the group
// file lists anyone else, and refused once one does. The user and group
// files are the test's own, so what they say is known here rather than
// worked out again.
TEST(DiskFileStoreFolders, AFolderOfARealGroupIsJudgedByItsEntriesInTheGroupFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the super-user can give a folder to any group";
  constexpr gid_t nogroup = 65534;
  TempFolder tmp;
  const fs::path data = tmp.path() / "data";
  fs::create_directories(data / "localcloud");
  ASSERT_EQ(::chown(data.c_str(), 0, nogroup), 0);
  ASSERT_EQ(::chmod(data.c_str(), 0770), 0);
  {
    DiskFileStore store(data);
    EXPECT_TRUE(namesTheMend(store.folderRefusal(), data)) << store.folderRefusal();
    EXPECT_NE(store.folderRefusal().find("(mode 0770: group 65534 is not your own group)"), std::string::npos)
        << store.folderRefusal();
  }
  const WrittenDatabases written(tmp.path());
  ASSERT_FALSE(written.player.empty());
  const std::string me = written.player;
  struct Group {
    gid_t gid;
    std::string alone, joined;  // the group file with the player alone in it, with bob too
  };
  const Group groups[] = {
      {written.own, "own:x:@:\n", "own:x:@:\nother:x:@:bob\n"},
      {written.second, "own:x:@:\nsecond:x:&:" + me + "\n", "own:x:@:\nsecond:x:&:bob," + me + "\n"},
  };
  for (const auto& [gid, alone, joined] : groups) {
    SCOPED_TRACE(gid == written.own ? "the player's primary group" : "a second group");
    for (const fs::path& folder : {data, data / "localcloud"}) {
      ASSERT_EQ(::chown(folder.c_str(), 0, gid), 0);
      ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);
    }
    written.groups(written.entries(alone));
    {
      DiskFileStore store(data, written.ops());
      EXPECT_EQ(store.folderRefusal(), "");
      const FileResult put = store.writeAtomic("localcloud/profile.json", bytesOf("mine"));
      EXPECT_TRUE(put.ok) << put.error;
    }
    written.groups(written.entries(joined));
    DiskFileStore store(data, written.ops());
    EXPECT_NE(
        store.folderRefusal().find("(mode 2775: your group " + std::to_string(gid) + " has another member, \"bob\""),
        std::string::npos)
        << store.folderRefusal();
  }
}

// A real access list that lets another user write: the group bits show
// its mask, so the folder's group being the player's own says nothing.
TEST(DiskFileStoreFolders, AFolderWhoseAccessListLetsAnotherUserWriteIsRefused) {
  TempFolder tmp;
  const fs::path data = tmp.path() / "data";
  fs::create_directories(data / "localcloud");
  // The system's form of an access list: a version, then entries of a tag,
  // the permissions and an id, in the order of their tags.
  struct Entry {
    uint16_t tag, perm;
    uint32_t id;
  };
  struct List {
    uint32_t version = 2;
    Entry entries[5];
  };
  constexpr uint32_t noId = UINT32_MAX;
  const List list{2, {{0x01, 7, noId}, {0x02, 7, 65534}, {0x04, 5, noId}, {0x10, 7, noId}, {0x20, 0, noId}}};
  static_assert(sizeof(List) == 44);
  const auto giveTheList = [&](const fs::path& folder) {
    if (::setxattr(folder.c_str(), "system.posix_acl_access", &list, sizeof list, 0) != 0) return false;
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && (st.st_mode & 0777) == 0770;
  };
  if (!giveTheList(data / "localcloud")) GTEST_SKIP() << "no access lists here: " << std::strerror(errno);
  {
    DiskFileStore store(data);
    ASSERT_EQ(store.folderRefusal(), "");
    const FileResult written = store.writeAtomic("localcloud/profile.json", bytesOf("mine"));
    EXPECT_TRUE(namesTheMend(written.error, data / "localcloud")) << written.error;
    EXPECT_NE(written.error.find("(mode 0770: an access list may let others write)"), std::string::npos)
        << written.error;
  }
  // The data folder given the list while a store uses it: the next write
  // is refused as a start is, until the list is gone.
  DiskFileStore inUse(data);
  ASSERT_TRUE(inUse.writeAtomic("GameDataInfoOne.dat", bytesOf("mine")).ok);
  ASSERT_TRUE(giveTheList(data));
  DiskFileStore store(data);
  EXPECT_NE(store.folderRefusal().find("(mode 0770: an access list may let others write)"), std::string::npos)
      << store.folderRefusal();
  const FileResult refused = inUse.writeAtomic("GameDataInfoOne.dat", bytesOf("theirs"));
  EXPECT_NE(refused.error.find("the data folder is not used: " + store.folderRefusal()), std::string::npos)
      << refused.error;
  EXPECT_TRUE(fs::is_empty(data / "localcloud"));
  EXPECT_EQ(textOf(*readFileAt(data / "GameDataInfoOne.dat", 100)), "mine");
  ASSERT_EQ(::removexattr(data.c_str(), "system.posix_acl_access"), 0) << std::strerror(errno);
  ASSERT_EQ(::chmod(data.c_str(), 0700), 0);
  EXPECT_TRUE(inUse.writeAtomic("GameDataInfoOne.dat", bytesOf("again")).ok);
}

// A file named by a path tells its device and inode from the descriptor
// its bytes were read through: another file put at the path as the read
// ends is not taken for it.
TEST(DiskFileStorePaths, AFileReadByPathIsToldByTheDescriptorItWasReadThrough) {
  struct SwapsAfterTheRead final : DiskOps {
    fs::path path, other;
    int close(int fd) override {
      if (!other.empty()) fs::rename(std::exchange(other, {}), path);
      return DiskOps::close(fd);
    }
  };
  TempFolder tmp;
  const fs::path path = tmp.path() / "FILE.dat";
  std::ofstream(path) << "read";
  std::ofstream(tmp.path() / "other.dat") << "put there after";
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  auto ops = std::make_shared<SwapsAfterTheRead>();
  ops->path = path;
  ops->other = tmp.path() / "other.dat";
  struct stat seen {};
  const FileValue<Bytes> bytes = readFileAt(path, 1 << 20, ops, &seen);
  ASSERT_TRUE(bytes) << bytes.error();
  EXPECT_EQ(textOf(*bytes), "read");
  EXPECT_EQ(seen.st_dev, before.st_dev);
  EXPECT_EQ(seen.st_ino, before.st_ino);
  struct stat now {};
  ASSERT_EQ(::stat(path.c_str(), &now), 0);
  EXPECT_NE(now.st_ino, before.st_ino);
}

// On disk a move is a rename of a regular file of the data folder itself:
// the file keeps one name, and a symbolic link is told, never moved.
TEST(DiskFileStore, AMoveRenamesARegularFileOfTheFolderItself) {
  TempFolder tmp;
  const fs::path data = tmp.path() / "data";
  DiskFileStore store(data);
  ASSERT_TRUE(store.writeAtomic("a.dat", bytesOf("x")).ok);
  struct stat before {};
  ASSERT_EQ(::stat((data / "a.dat").c_str(), &before), 0);
  ASSERT_TRUE(store.rename("a.dat", "b.dat").ok);
  struct stat after {};
  ASSERT_EQ(::stat((data / "b.dat").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 1u);
  EXPECT_FALSE(fs::exists(data / "a.dat"));
  fs::create_symlink(data / "b.dat", data / "link.dat");
  EXPECT_TRUE(store.isLink("link.dat"));
  EXPECT_FALSE(store.isLink("b.dat"));
  EXPECT_FALSE(store.isLink("missing.dat"));
  EXPECT_FALSE(store.rename("link.dat", "c.dat").ok);
  EXPECT_TRUE(fs::is_symlink(data / "link.dat"));
  ASSERT_TRUE(store.writeAtomic("sub/d.dat", bytesOf("x")).ok);
  EXPECT_FALSE(store.rename("sub/d.dat", "e.dat").ok);
  EXPECT_FALSE(store.rename("b.dat", "sub/e.dat").ok);
  for (const char* name : {"c.dat", "e.dat", "sub/e.dat"}) EXPECT_FALSE(fs::exists(data / name)) << name;
  EXPECT_TRUE(fs::exists(data / "sub" / "d.dat"));
}

TEST(DiskFileStore, SourceReadsAcrossItsBuffer) {
  TempFolder tmp;
  DiskFileStore store(tmp.path());
  const Bytes data = bigSave();
  ASSERT_TRUE(store.writeAtomic("/big.dat", data).ok);
  auto src = store.open("/big.dat");
  ASSERT_TRUE(src.ok());
  Bytes back;
  // Small pieces, a piece larger than the buffer, then small pieces again.
  for (size_t size : {3u, 65535u, 7u, 70000u, 1u}) {
    Bytes piece(size);
    ASSERT_TRUE((*src)->read(piece.data(), size));
    back.insert(back.end(), piece.begin(), piece.end());
  }
  Bytes rest((*src)->remaining());
  ASSERT_TRUE((*src)->read(rest.data(), rest.size()));
  back.insert(back.end(), rest.begin(), rest.end());
  EXPECT_EQ(back, data);
}

TEST(DiskFileStore, DefaultDataFolder) {
  struct Case {
    std::map<std::string, std::string> env;
    const char* expected;  // nullptr: an error
  };
  const Case cases[] = {
      {{{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/p"}}, "/x/data/ferrowind"},
      {{{"HOME", "/home/p"}}, "/home/p/.local/share/ferrowind"},
      {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}}, "/home/p/.local/share/ferrowind"},
      {{{"XDG_DATA_HOME", "relative"}, {"HOME", "/home/p"}}, "/home/p/.local/share/ferrowind"},
      {{}, nullptr},
      {{{"HOME", "relative"}}, nullptr},
  };
  for (const Case& c : cases) {
    const auto valueOf = [&](const char* key) {
      const auto it = c.env.find(key);
      return it == c.env.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    const test::EnvironmentVariable xdg("XDG_DATA_HOME", valueOf("XDG_DATA_HOME"));
    const test::EnvironmentVariable home("HOME", valueOf("HOME"));
    auto folder = DiskFileStore::defaultDataFolder();
    if (c.expected) {
      ASSERT_TRUE(folder.ok()) << folder.error();
      EXPECT_EQ(folder->string(), c.expected);
    } else {
      ASSERT_FALSE(folder.ok());
      EXPECT_NE(folder.error().find("HOME"), std::string::npos);
    }
  }
}

// ---------------------------------------------------------------------------
// Byte streams

TEST(ByteStreams, SourceReadsAreBoundedByWhatRemains) {
  MemorySource s(bytesOf("abcdef"));
  char buf[8] = {};
  ASSERT_TRUE(s.read(buf, 2));
  EXPECT_FALSE(s.seek(7));
  EXPECT_FALSE(s.ok());  // the failure sticks
  EXPECT_FALSE(s.read(buf, 1));

  MemorySource t(bytesOf("abcdef"));
  ASSERT_TRUE(t.skip(4));
  EXPECT_FALSE(t.read(buf, 3));
  EXPECT_EQ(t.position(), 4u);
  EXPECT_NE(t.error().find("3 bytes wanted at 4, 2 left"), std::string::npos) << t.error();

  MemorySource u(bytesOf("abcdef"));
  EXPECT_FALSE(u.readAt(UINT64_MAX, buf, 1));
  MemorySource v(bytesOf("abcdef"));
  EXPECT_FALSE(v.skip(UINT64_MAX));
  MemorySource w(bytesOf("ab"));
  ASSERT_TRUE(w.seek(2));
  EXPECT_TRUE(w.read(buf, 0));
  EXPECT_EQ(w.remaining(), 0u);
}

TEST(ByteStreams, SinkFailureSticks) {
  TempFolder tmp;
  DiskFileStore store(tmp.path());
  FaultyFileStore faulty(store);
  faulty.failWriteAfter(4);
  auto w = faulty.beginWrite("/a.dat");
  ASSERT_TRUE(w.ok());
  ByteSink& sink = (*w)->sink();
  EXPECT_TRUE(sink.write(bytesOf("abc")));
  EXPECT_FALSE(sink.write(bytesOf("de")));
  EXPECT_FALSE(sink.put('f'));
  EXPECT_FALSE(sink.ok());
  EXPECT_EQ(sink.written(), 3u);
  EXPECT_EQ((*w)->commit().failure, FileFailure::Write);
}

}  // namespace
}  // namespace fw
