// The developer's debug log. The app writes it to stderr; tests capture the
// lines and look for the ones the game must write. Safe to call from any
// thread (sign-in completions log from a worker).
#pragma once

#include <cstdint>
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
};

class Log {
 public:
  enum class Sink : uint8_t { Stderr, Capture };

  explicit Log(Sink sink = Sink::Stderr) : sink_(sink) {}
  static Log capture() { return Log(Sink::Capture); }

  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void write(LogLevel level, std::string_view text);

  // Captured lines (a stderr log captures nothing).
  std::vector<LogLine> lines() const;
  // Whether a captured line holds the text, at any level or at one level.
  bool contains(std::string_view text) const;
  bool contains(std::string_view text, LogLevel level) const;
  void clear();

 private:
  Sink sink_;
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

}  // namespace fw
