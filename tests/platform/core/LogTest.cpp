#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Platform.h"
#include "platform/files/DiskFileStore.h"
#include "support/SeenAsOps.h"

namespace fw {
namespace {

TEST(Log, CaptureKeepsLinesWithTheirLevels) {
  Log log = Log::capture();
  log.error("Saved OnQuit");
  log.info("Loaded game");
  log.warning("slow frame");
  std::vector<LogLine> lines = log.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  EXPECT_EQ(lines[0].text, "Saved OnQuit");
  EXPECT_EQ(lines[2].level, LogLevel::Warning);

  EXPECT_TRUE(log.contains("OnQuit"));
  EXPECT_TRUE(log.contains("Saved OnQuit", LogLevel::Error));
  EXPECT_FALSE(log.contains("Saved OnQuit", LogLevel::Info));
  EXPECT_FALSE(log.contains("Saved OnPause"));
  log.clear();
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(log.contains("Loaded game"));
}

TEST(Log, StderrLogWritesLinesAndCapturesNothing) {
  Log log;
  testing::internal::CaptureStderr();
  log.error("Console Visible");
  log.info("Quit");
  std::string out = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, "[error] Console Visible\n[info] Quit\n");
  EXPECT_TRUE(log.lines().empty());
}

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("fw-log-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    file.path = dir / "run.log";
  }
  // The file as the data folder opens it for a run: the last run's moved
  // to run.prev.log.
  LogFile opened(std::string_view name = "run.log") {
    LogFile f = file;
    DiskFileStore folder(dir);
    const DiskFileStore::FreshFile fresh = folder.openFresh(name, "run.prev.log");
    f.fd = fresh.fd;
    f.openError = fresh.openError;
    return f;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string read(const std::filesystem::path& p) const {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path dir;
  LogFile file;
};

TEST_F(LogFileTest, EveryLineGoesToTheFileAndOnlyFailuresToStderr) {
  std::ofstream(file.path) << "[info] the last run\n";
  std::ofstream(dir / "run.prev.log") << "[info] the run before\n";
  testing::internal::CaptureStderr();
  {
    Log log(opened());
    log.error("Console Visible");
    log.failure("Saving GameDataInfoOne.dat failed: disk full");
    log.info("Quit");
    EXPECT_TRUE(log.lines().empty());
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] Saving GameDataInfoOne.dat failed: disk full\n");
  EXPECT_EQ(read(file.path),
            "[error] Console Visible\n[error] Saving GameDataInfoOne.dat failed: disk full\n[info] Quit\n");
  // Only the last run is kept.
  EXPECT_EQ(read(dir / "run.prev.log"), "[info] the last run\n");

  file.verbose = true;
  testing::internal::CaptureStderr();
  {
    Log log(opened());
    log.error("Console Visible");
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] Console Visible\n");
}

TEST_F(LogFileTest, TheFileStopsAtItsCapWithALineThatSaysSo) {
  file.capBytes = 40;
  testing::internal::CaptureStderr();
  {
    Log log(opened());
    log.info("0123456789");          // 18 bytes with "[info] " and the newline
    log.info("0123456789");          // 36
    log.info("0123456789");          // would pass 40: the note instead
    log.failure("a later failure");  // on the terminal only
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] a later failure\n");
  EXPECT_EQ(read(file.path),
            "[info] 0123456789\n[info] 0123456789\n"
            "[info] The log reached its size cap of 40 bytes; the run's later lines are left out.\n");
}

TEST_F(LogFileTest, AFileThatCannotBeWrittenIsSaidOnceAndFailuresStillShow) {
  file.path = dir / "missing" / "run.log";
  testing::internal::CaptureStderr();
  {
    Log log(opened("missing/run.log"));
    log.error("Console Visible");
    log.failure("Saving failed");
  }
  const std::string terminal = testing::internal::GetCapturedStderr();
  EXPECT_NE(terminal.find("The log file " + file.path.string() + " cannot be written"), std::string::npos) << terminal;
  EXPECT_EQ(terminal.find("Console Visible"), std::string::npos) << terminal;
  EXPECT_NE(terminal.find("[error] Saving failed\n"), std::string::npos) << terminal;
}

// A desktop run whose last run's log cannot be moved aside (a folder has
// the name): the last run's lines stay, this run's follow them, and the
// log says why. Nothing is lost, so the terminal hears nothing of it.
TEST_F(LogFileTest, ALastRunsLogThatCannotBeMovedAsideIsKeptAndTheLogSaysWhy) {
  std::ofstream(dir / Platform::kLogFileName) << "[info] the last run\n";
  std::filesystem::create_directories(dir / Platform::kPreviousLogFileName / "kept");
  Platform::DesktopOptions desktop;
  desktop.dataDir = dir;
  testing::internal::CaptureStderr();
  { Platform::forDesktop(desktop).log->info("this run"); }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  const std::string log = read(dir / Platform::kLogFileName);
  EXPECT_EQ(log.rfind("[info] the last run\n[warning] The log: could not move the last run's log to \"" +
                          (dir / Platform::kPreviousLogFileName).string() + "\": Is a directory; this run's lines " +
                          "follow it in \"" + (dir / Platform::kLogFileName).string() + "\"\n",
                      0),
            0u)
      << log;
  EXPECT_NE(log.find("[info] this run\n"), std::string::npos) << log;
}

// Whatever is at the log's name when the last run's log cannot be moved
// aside, only a regular file of the player's with no other name is written
// (appended to); anything else is left as it is, the run's lines go to a
// new file beside it, and the log says which and why. A file outside the
// folder that a link leads to never grows.
TEST_F(LogFileTest, TheLogIsWrittenOnlyIntoAFileOfThePlayersWithNoOtherName) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void(const fs::path& log, const fs::path& outside)> prepare;
    bool moveBlocked = true;    // a folder at ferrowind.prev.log
    bool anotherOwner = false;  // fstat shows ferrowind.log as another user's
    const char* linesIn;        // the file this run's lines reach
    const char* lastRun;        // where the summary says the last run's are
    const char* refusedFor;     // why ferrowind.log is not written; "" when it is
  };
  const auto lastRunsLog = [](const fs::path& log, const fs::path&) { std::ofstream(log) << "[info] the last run\n"; };
  const auto hardLink = [](const fs::path& log, const fs::path& outside) { fs::create_hard_link(outside, log); };
  const std::vector<Case> cases = {
      {"the last run's own log", lastRunsLog, true, false, "ferrowind.log", "ferrowind.log", ""},
      {"a hard link to a file outside", hardLink, true, false, "ferrowind.1.log", "ferrowind.log",
       "it has another name as well (a hard link)"},
      {"a symbolic link to a file outside",
       [](const fs::path& log, const fs::path& outside) { fs::create_symlink(outside, log); }, true, false,
       "ferrowind.1.log", "ferrowind.log", "it is a symbolic link"},
      {"a pipe nobody reads", [](const fs::path& log, const fs::path&) { ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0); },
       true, false, "ferrowind.1.log", "ferrowind.log", "it is not a regular file"},
      {"a folder", [](const fs::path& log, const fs::path&) { fs::create_directories(log / "kept"); }, true, false,
       "ferrowind.1.log", "ferrowind.log", "it is a folder"},
      {"another user's file", lastRunsLog, true, true, "ferrowind.1.log", "ferrowind.log",
       "it belongs to another user"},
      {"a hard link, with the first name beside it taken",
       [&](const fs::path& log, const fs::path& outside) {
         hardLink(log, outside);
         fs::create_symlink(outside, log.parent_path() / "ferrowind.1.log");
       },
       true, false, "ferrowind.2.log", "ferrowind.log", "it has another name as well"},
      // Moved aside, a link is only a name: the new log is a file of its own.
      {"a hard link that can be moved aside", hardLink, false, false, "ferrowind.log", "ferrowind.prev.log", ""},
  };
  const std::string outsideText = "[info] not the log\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    const fs::path data = dir / "data";
    fs::create_directories(data);
    const fs::path outside = dir / "outside";
    std::ofstream(outside) << outsideText;
    c.prepare(data / Platform::kLogFileName, outside);
    if (c.moveBlocked) fs::create_directories(data / Platform::kPreviousLogFileName / "kept");
    auto ops = std::make_shared<test::SeenAsOps>();
    if (c.anotherOwner) ops->show(Platform::kLogFileName, test::SeenAsOps::Seen{::geteuid() + 1, std::nullopt});
    DiskFileStore folder(data, ops);
    const DiskFileStore::FreshFile fresh = folder.openFresh(Platform::kLogFileName, Platform::kPreviousLogFileName);
    ASSERT_GE(fresh.fd, 0) << fresh.openError;
    EXPECT_EQ(fresh.name, c.linesIn);
    EXPECT_EQ(fresh.lastRun, c.lastRun);
    if (*c.refusedFor) {
      EXPECT_NE(
          fresh.refused.find("\"" + (data / Platform::kLogFileName).string() + "\" is not written: " + c.refusedFor),
          std::string::npos)
          << fresh.refused;
      EXPECT_NE(fresh.refused.find("; this run's lines go to \"" + (data / c.linesIn).string() + "\""),
                std::string::npos)
          << fresh.refused;
    } else {
      EXPECT_EQ(fresh.refused, "");
    }
    // Where the last run's log stays, the move's problem does not claim
    // that this run's lines follow it when they do not.
    if (c.moveBlocked) {
      ASSERT_EQ(fresh.problems.size(), 1u);
      EXPECT_NE(fresh.problems[0].find(*c.refusedFor ? "; it stays in \"" : "; this run's lines follow it in \""),
                std::string::npos)
          << fresh.problems[0];
    }
    LogFile f;
    f.path = data / fresh.name;
    f.fd = fresh.fd;
    { Log(f).info("this run"); }
    const std::string written = read(data / c.linesIn);
    EXPECT_EQ(written.substr(written.size() - std::min<size_t>(written.size(), 16)), "[info] this run\n") << written;
    EXPECT_EQ(read(outside), outsideText);
    struct stat st {};
    ASSERT_EQ(::stat((data / c.linesIn).c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 1u);
  }
}

// The desktop run tells the player where this run's lines went instead.
TEST_F(LogFileTest, ARunWhoseLogIsNotWrittenSaysWhereItsLinesGo) {
  std::ofstream(dir / "outside") << "theirs";
  const std::filesystem::path data = dir / "data";
  std::filesystem::create_directories(data / Platform::kPreviousLogFileName / "kept");
  std::filesystem::create_hard_link(dir / "outside", data / Platform::kLogFileName);
  Platform::DesktopOptions desktop;
  desktop.dataDir = data;
  testing::internal::CaptureStderr();
  {
    Platform p = Platform::forDesktop(desktop);
    EXPECT_EQ(p.log->filePath(), data / "ferrowind.1.log");
    EXPECT_EQ(p.log->lastRunPath(), data / Platform::kLogFileName);
  }
  const std::string terminal = testing::internal::GetCapturedStderr();
  EXPECT_NE(terminal.find("[info] The log: \"" + (data / Platform::kLogFileName).string() + "\" is not written"),
            std::string::npos)
      << terminal;
  EXPECT_NE(terminal.find("this run's lines go to \"" + (data / "ferrowind.1.log").string() + "\"\n"),
            std::string::npos)
      << terminal;
  EXPECT_NE(read(data / "ferrowind.1.log").find("is not written"), std::string::npos);
  EXPECT_EQ(read(dir / "outside"), "theirs");
}

TEST(Log, LinesFromManyThreadsArriveWholeAndInOrderPerThread) {
  Log log = Log::capture();
  constexpr int kThreads = 6, kLines = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&log, t] {
      for (int i = 0; i < kLines; ++i) log.info(std::to_string(t) + ":" + std::to_string(i));
    });
  for (auto& th : threads) th.join();
  std::vector<LogLine> lines = log.lines();
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
  std::vector<int> next(kThreads, 0);
  for (const LogLine& l : lines) {
    size_t colon = l.text.find(':');
    ASSERT_NE(colon, std::string::npos);
    int t = std::stoi(l.text.substr(0, colon));
    EXPECT_EQ(std::stoi(l.text.substr(colon + 1)), next[t]++);
  }
}

}  // namespace
}  // namespace fw
