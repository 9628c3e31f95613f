/*
 * Turns each analytics event into one JSON line and adds it to a file by reading the whole file,
 * appending the line and writing everything back. A file that would grow past its limit is first
 * copied to a second file. Every storage failure ends the call early with a log entry.
 */
#include "platform/services/Analytics.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <utility>

#include "platform/core/Log.h"
#include "platform/files/FileStore.h"

namespace fw {

const char* analyticsEventName(AnalyticsEventKind kind) {
  switch (kind) {
    case AnalyticsEventKind::GameStart: return "game_start";
    case AnalyticsEventKind::GameOver: return "game_over";
    case AnalyticsEventKind::LevelStart: return "level_start";
    case AnalyticsEventKind::LevelComplete: return "level_complete";
    case AnalyticsEventKind::TutorialStart: return "tutorial_start";
    case AnalyticsEventKind::TutorialStep: return "tutorial_step";
  }
  return "unknown";
}

FileAnalytics::FileAnalytics(FileStore& files, Log* log, std::function<int64_t()> nowMs)
    : files_(files), log_(log), nowMs_(std::move(nowMs)) {
  if (!nowMs_) {
    nowMs_ = [] {
      using namespace std::chrono;
      return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    };
  }
}

void FileAnalytics::send(const AnalyticsEvent& event) {
  nlohmann::json line{{"event", analyticsEventName(event.kind)}};
  if (!event.name.empty()) line["name"] = event.name;
  // The number's key depends on the kind: a tutorial step 3 is written as "step":3, a level's
  // index 3 as "index":3.
  if (event.index) line[event.kind == AnalyticsEventKind::TutorialStep ? "step" : "index"] = *event.index;
  line["time"] = nowMs_();
  // Invalid UTF-8 in a name is replaced rather than thrown about.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

  // The file store replaces files whole, so an append rewrites the file;
  // events are rare and the file is kept small.
  Bytes bytes;
  // A missing file simply leaves the bytes empty. Any other read failure must stop here, or the
  // write below would replace events that could not be read.
  if (FileValue<Bytes> old = files_.readAll(kFile)) {
    bytes = std::move(*old);
  } else if (old.failure() != FileFailure::NotFound) {
    if (log_) log_->error("Analytics: " + old.error());
    return;
  }
  // An empty file is never rolled, so a single line longer than the limit is still written.
  if (!bytes.empty() && bytes.size() + text.size() > kMaxFileBytes) {
    if (FileResult rolled = files_.writeAtomic(kOldFile, bytes); !rolled) {
      if (log_) log_->failure("Analytics: " + rolled.error);
      return;
    }
    bytes.clear();
  }
  bytes.insert(bytes.end(), text.begin(), text.end());
  if (FileResult written = files_.writeAtomic(kFile, bytes); !written) {
    if (log_) log_->failure("Analytics: " + written.error);
  }
}

}  // namespace fw
