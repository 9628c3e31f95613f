// The developer's debug log. Tests capture the lines and look for the ones
// the game must write. A desktop run writes every line to a log file in its
// data folder and only the failures to stderr, so the terminal shows what
// went wrong and not the developer's running commentary. Safe to call from
// any thread (sign-in completions log from a worker).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

enum class LogLevel : uint8_t { Info, Warning, Error };

const char* logLevelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
  // Something went wrong that the player should hear of (a save or a file
  // that failed), not one of the developer's lines.
  bool failure = false;
  // On the terminal as well: a failure, or something the player should know
  // that did not go wrong (where a file was kept).
  bool told = false;
};

// Where a desktop run's log goes.
struct LogFile {
  static constexpr uint64_t kDefaultCapBytes = 1 << 20;

  // This run's lines go to the open file `fd`, which the log takes over
  // (the data folder opens its own files); `path` names it in messages.
  // Without a descriptor, `openError` is why it could not be opened.
  std::filesystem::path path;
  int fd = -1;
  int openError = 0;
  // Where the last run's lines are, for the run's summary: the last run's
  // own file when they were moved there, `path` when this run's follow
  // them, or another file that this run does not write.
  std::filesystem::path lastRun;
  // The file stops growing at this size: one more line says so and the
  // run's later lines are left out of it (failures still reach stderr).
  uint64_t capBytes = kDefaultCapBytes;
  // Every line on stderr as well, not only the failures.
  bool verbose = false;
};

class Log {
 public:
  enum class Sink : uint8_t { Stderr, Capture, File };

  // Stderr: every line there. Capture: kept for lines() and contains().
  explicit Log(Sink sink = Sink::Stderr) : sink_(sink) {}
  static Log capture() { return Log(Sink::Capture); }
  // A file that cannot be opened is said once on stderr; the run goes on
  // with failures on stderr only.
  explicit Log(const LogFile& file);
  ~Log();

  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  // An error the player should hear of, on the terminal as well.
  void failure(std::string_view text) { write(LogLevel::Error, text, true); }
  // News for the player that is no failure, on the terminal as well.
  void notice(std::string_view text) { write(LogLevel::Info, text, false, true); }
  void write(LogLevel level, std::string_view text, bool failure = false, bool told = false);

  // Captured lines (the other sinks capture nothing).
  std::vector<LogLine> lines() const;
  // Whether a captured line holds the text, at any level or at one level.
  bool contains(std::string_view text) const;
  bool contains(std::string_view text, LogLevel level) const;
  void clear();
  // A file log whose file could not be opened: it writes to stderr only.
  bool fileFailed() const { return sink_ == Sink::File && !file_; }
  // A file log's LogFile::path and LogFile::lastRun (empty for the others).
  const std::filesystem::path& filePath() const { return path_; }
  const std::filesystem::path& lastRunPath() const { return lastRun_; }

 private:
  void writeFile(const std::string& line);

  Sink sink_;
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
  std::FILE* file_ = nullptr;
  std::filesystem::path path_, lastRun_;
  uint64_t fileBytes_ = 0;
  uint64_t capBytes_ = 0;
  bool verbose_ = false;
};

}  // namespace fw
