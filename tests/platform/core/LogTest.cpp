#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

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
