// The save tool run in-process with arguments, as main() runs it: what it
// says and returns for inputs and outputs that are not what they should be.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/save_tool/SaveTool.h"
#include "platform/files/FileStore.h"
#include "platform/savefile/Nrbf.h"
#include "platform/savefile/NrbfSample.h"
#include "records/SaveData.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// Refuses to open one path, as a file without read permission would (the
// tests may run as root, for whom permissions do not hold).
class NoEntry final : public DiskOps {
 public:
  explicit NoEntry(std::string path) : path_(std::move(path)) {}
  int open(const char* path, int flags, mode_t mode) override {
    if (path_ == path) {
      errno = EACCES;
      return -1;
    }
    return DiskOps::open(path, flags, mode);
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
      {"input not a save", {"check", "@/keep.txt"}, 1, "@/keep.txt: does not read: "},
      {"bytes after the stream (check)", {"check", "@/trailed.dat"}, 1, trailed},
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
  ASSERT_EQ(runSaveTool({"check", copy}, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("reads as SaveData"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find(copy + ": reads as SaveData (" + std::to_string(saveBytes) + " bytes)"), std::string::npos)
      << out.str();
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

}  // namespace
}  // namespace fw
