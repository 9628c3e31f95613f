#include "platform/core/Log.h"

#include <cstdio>

namespace fw {

const char* logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::write(LogLevel level, std::string_view text) {
  if (sink_ == Sink::Stderr) {
    // One fwrite per line, so lines from two threads never interleave.
    std::string line = std::string("[") + logLevelName(level) + "] ";
    line.append(text);
    line += '\n';
    std::lock_guard lock(mutex_);
    std::fwrite(line.data(), 1, line.size(), stderr);
    return;
  }
  std::lock_guard lock(mutex_);
  lines_.push_back(LogLine{level, std::string(text)});
}

std::vector<LogLine> Log::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool Log::contains(std::string_view text) const {
  std::lock_guard lock(mutex_);
  for (const LogLine& l : lines_)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

bool Log::contains(std::string_view text, LogLevel level) const {
  std::lock_guard lock(mutex_);
  for (const LogLine& l : lines_)
    if (l.level == level && l.text.find(text) != std::string::npos) return true;
  return false;
}

void Log::clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace fw
