// The analytics service's standard events, with the game's own level names
// and tutorial steps.
//
// Contents
//   AnalyticsEvent ..... one event
//   Analytics .......... the interface
//   FileAnalytics ...... the desktop layer: JSON lines in a file of the data folder
//   RecordingAnalytics . keeps the events in memory (the scratch set's)
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fw {

class FileStore;
class Log;

enum class AnalyticsEventKind : uint8_t { GameStart, GameOver, LevelStart, LevelComplete, TutorialStart, TutorialStep };

// "game_start", "game_over", "level_start", "level_complete",
// "tutorial_start", "tutorial_step".
const char* analyticsEventName(AnalyticsEventKind kind);

struct AnalyticsEvent {
  AnalyticsEventKind kind = AnalyticsEventKind::GameStart;
  std::string name;              // a level's name; may be empty
  std::optional<int32_t> index;  // a level's index, or the tutorial step
  friend bool operator==(const AnalyticsEvent&, const AnalyticsEvent&) = default;
};

class Analytics {
 public:
  virtual ~Analytics() = default;

  // Main thread. Sending never fails as far as the game can tell.
  virtual void send(const AnalyticsEvent& event) = 0;

  void gameStart() { send({AnalyticsEventKind::GameStart, {}, std::nullopt}); }
  void gameOver(std::string name = {}) { send({AnalyticsEventKind::GameOver, std::move(name), std::nullopt}); }
  void levelStart(std::string name, std::optional<int32_t> index = std::nullopt) {
    send({AnalyticsEventKind::LevelStart, std::move(name), index});
  }
  void levelComplete(std::string name, std::optional<int32_t> index = std::nullopt) {
    send({AnalyticsEventKind::LevelComplete, std::move(name), index});
  }
  void tutorialStart() { send({AnalyticsEventKind::TutorialStart, {}, std::nullopt}); }
  void tutorialStep(int32_t step) { send({AnalyticsEventKind::TutorialStep, {}, step}); }
};

// Appends each event as one JSON line to localcloud/analytics.jsonl, for
// example {"event":"level_complete","name":"Ascend End","index":2,"time":1700000000000}
// ("time": milliseconds since 1970, UTC). When the file passes its limit it
// becomes analytics.1.jsonl (replacing the older one) and a new file starts.
// A failed write is logged and the event dropped.
class FileAnalytics final : public Analytics {
 public:
  static constexpr const char* kFile = "localcloud/analytics.jsonl";
  static constexpr const char* kOldFile = "localcloud/analytics.1.jsonl";
  static constexpr size_t kMaxFileBytes = 256u << 10;

  // `nowMs` gives the time of an event (the system clock when null).
  FileAnalytics(FileStore& files, Log* log = nullptr, std::function<int64_t()> nowMs = nullptr);

  void send(const AnalyticsEvent& event) override;

 private:
  FileStore& files_;
  Log* log_;
  std::function<int64_t()> nowMs_;
};

class RecordingAnalytics final : public Analytics {
 public:
  void send(const AnalyticsEvent& event) override { events_.push_back(event); }
  const std::vector<AnalyticsEvent>& events() const { return events_; }
  void clear() { events_.clear(); }

 private:
  std::vector<AnalyticsEvent> events_;
};

}  // namespace fw
