/*
 * Turns each message into a line with its level in brackets and sends it to a file, stderr or
 * both, or keeps it in memory when capturing. Every message passes through write(), which holds
 * the mutex while it calls writeFile(); writeFile() takes no lock itself, so it must not be called
 * without it. The file constructor takes over the descriptor, and the destructor closes it through
 * the stream.
 */
#include "platform/core/Log.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fw {

const char* logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

Log::Log(const LogFile& file)
    : sink_(Sink::File), path_(file.path), lastRun_(file.lastRun), capBytes_(file.capBytes), verbose_(file.verbose) {
  int why = file.openError;
  if (file.fd >= 0) {
    file_ = ::fdopen(file.fd, "w");
    if (!file_) {
      // Saved before close(), which may overwrite errno.
      why = errno;
      ::close(file.fd);
    }
  }
  if (!file_) {
    const std::string line = "[error] The log file " + file.path.string() + " cannot be written (" +
                             std::strerror(why ? why : EBADF) + "); the log goes nowhere.\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
}

Log::~Log() {
  if (file_) std::fclose(file_);
}

void Log::writeFile(const std::string& line) {
  if (!file_ || fileBytes_ >= capBytes_) return;
  // With a cap of 100 and 90 bytes written, a 20-byte line is replaced by the notice, which comes
  // on top of the cap. Setting the count to the cap then makes the check above drop every later
  // line, even a short one.
  if (fileBytes_ + line.size() > capBytes_) {
    const std::string full = "[info] The log reached its size cap of " + std::to_string(capBytes_) +
                             " bytes; the run's later lines are left out.\n";
    std::fwrite(full.data(), 1, full.size(), file_);
    fileBytes_ = capBytes_;
  } else {
    std::fwrite(line.data(), 1, line.size(), file_);
    fileBytes_ += line.size();
  }
  // Each line reaches the file at once, so a crash loses none.
  std::fflush(file_);
}

void Log::write(LogLevel level, std::string_view text, bool failure, bool told) {
  // A failure counts as told whatever the caller passed, so captured lines and stderr agree.
  told = told || failure;
  std::lock_guard lock(mutex_);
  if (sink_ == Sink::Capture) {
    lines_.push_back(LogLine{level, std::string(text), failure, told});
    return;
  }
  std::string line = std::string("[") + logLevelName(level) + "] ";
  line.append(text);
  line += '\n';
  if (sink_ == Sink::File) writeFile(line);
  // One fwrite per line, so lines from two threads never interleave.
  if (sink_ == Sink::Stderr || told || verbose_) std::fwrite(line.data(), 1, line.size(), stderr);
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
