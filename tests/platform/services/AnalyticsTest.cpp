/*
 * Checks two receivers of analytics events: one writes each event as a line of JSON through a
 * FileStore, the other keeps events in memory. The file tests send events and then read the store
 * back with linesOf, so they judge the stored bytes and not the calls. The rollover test puts a
 * FaultyFileStore in front of the memory store, so that a write can fail while the memory store
 * still shows what was kept.
 */
#include "platform/services/Analytics.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/files/MemoryFileStore.h"
#include "support/FaultyFileStore.h"

namespace fw {
namespace {

// Splits the file at each newline and parses the pieces as JSON. A file that can't be read gives
// an empty list, as an empty file does. Text after the last newline is not parsed but fails the
// expectation: for "{}\n{" the loop ends with start at 3 while the size is 4.
std::vector<nlohmann::json> linesOf(FileStore& files, const char* name) {
  std::vector<nlohmann::json> out;
  FileValue<Bytes> bytes = files.readAll(name);
  if (!bytes) return out;
  std::string text(bytes->begin(), bytes->end());
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    out.push_back(nlohmann::json::parse(text.substr(start, end - start)));
  }
  EXPECT_EQ(start, text.size()) << "a line without its newline";
  return out;
}

TEST(FileAnalytics, EachStandardEventIsOneJsonLine) {
  MemoryFileStore files;
  int64_t now = 1000;
  // Each reading moves the clock on by one, so the times 1000 to 1005 below also show that it is
  // read once for each event.
  FileAnalytics analytics(files, nullptr, [&] { return now++; });
  analytics.gameStart();
  analytics.levelStart("Ascend Start", 3);
  analytics.levelComplete("Unlocked Slot 3");
  analytics.gameOver();
  analytics.tutorialStart();
  analytics.tutorialStep(5);

  using nlohmann::json;
  EXPECT_EQ(linesOf(files, FileAnalytics::kFile),
            (std::vector<json>{
                json{{"event", "game_start"}, {"time", 1000}},
                json{{"event", "level_start"}, {"name", "Ascend Start"}, {"index", 3}, {"time", 1001}},
                json{{"event", "level_complete"}, {"name", "Unlocked Slot 3"}, {"time", 1002}},
                json{{"event", "game_over"}, {"time", 1003}},
                json{{"event", "tutorial_start"}, {"time", 1004}},
                json{{"event", "tutorial_step"}, {"step", 5}, {"time", 1005}},
            }));
}

TEST(FileAnalytics, AFullFileRollsOverAndAFailedWriteOnlyLogs) {
  MemoryFileStore memory;
  FaultyFileStore files(memory);
  Log log = Log::capture();
  FileAnalytics analytics(files, &log, [] { return int64_t{0}; });
  std::string longName(1000, 'n');
  size_t sent = 0;
  while (!memory.exists(FileAnalytics::kOldFile).there()) {
    analytics.levelComplete(longName);
    ++sent;
    // Ends the loop with a failure if the file never rolls over.
    ASSERT_LT(sent, 1000u);
  }
  size_t old = linesOf(memory, FileAnalytics::kOldFile).size();
  // The rollover may neither lose nor repeat an event, the one that set it off included, so the
  // two files together hold as many lines as were sent.
  EXPECT_EQ(old + linesOf(memory, FileAnalytics::kFile).size(), sent);
  EXPECT_LE(memory.size(FileAnalytics::kOldFile).value(), FileAnalytics::kMaxFileBytes);

  size_t before = linesOf(memory, FileAnalytics::kFile).size();
  files.failNextReplace();
  analytics.tutorialStep(1);
  EXPECT_TRUE(log.contains("Analytics", LogLevel::Error));
  EXPECT_EQ(linesOf(memory, FileAnalytics::kFile).size(), before);
  analytics.tutorialStep(2);
  // One line more, not two: the event whose write failed is dropped and not written again with the
  // next one.
  EXPECT_EQ(linesOf(memory, FileAnalytics::kFile).size(), before + 1);
}

TEST(RecordingAnalytics, KeepsTheEventsInOrder) {
  RecordingAnalytics analytics;
  analytics.gameOver();
  analytics.levelComplete("Ascend End", 0);
  // An index of 0 that was passed stays 0, while an event without an index holds nullopt.
  EXPECT_EQ(analytics.events(), (std::vector<AnalyticsEvent>{{AnalyticsEventKind::GameOver, "", std::nullopt},
                                                             {AnalyticsEventKind::LevelComplete, "Ascend End", 0}}));
}

}  // namespace
}  // namespace fw
