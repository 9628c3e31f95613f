#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/core/Platform.h"
#include "platform/files/FileStore.h"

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
