// A stand-in for a program the game starts (the web page's opener) that
// writes down what it was started with, a line each: its number of
// arguments, its first argument, its soft open-file limit and its blocked
// signals (SigBlk, as /proc shows them, read by the program the script
// becomes: a shell blocks signals of its own while it waits for a child).
// It writes into a FIFO, so reading the record waits for the program
// without sleeping. It finds its own tools on the system's path, whatever
// path the game gave it.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace fw::test {

class RecordingProgram {
 public:
  // `name` is the program's file name in its own folder().
  explicit RecordingProgram(const std::string& name = "program")
      : record_(folder_.path() / "record"), path_(folder_.path() / name) {
    if (::mkfifo(record_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    std::ofstream script(path_);
    script << "#!/bin/sh\nPATH=/usr/bin:/bin\nexec > '" << record_.string()
           << "'\nprintf '%s\\n' \"$#\" \"$1\"\nulimit -Sn\n"
           << "exec sed -n 's/^SigBlk:[[:space:]]*//p' /proc/self/status\n";
    script.close();
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
  }

  const std::filesystem::path& path() const { return path_; }
  const std::filesystem::path& folder() const { return folder_.path(); }

  // The lines of one start of the program, once it has ended. Call only
  // after the program was started: opening the FIFO waits for it.
  std::vector<std::string> record() const {
    std::ifstream in(record_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  TempFolder folder_;
  std::filesystem::path record_, path_;
};

}  // namespace fw::test
