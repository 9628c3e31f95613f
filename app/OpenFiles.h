// The process's open-file limit: raised at start to what the system allows,
// and shared between the game's files and the local PVP store's
// connections. The limit the game was given is kept for the programs it
// starts.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace fw {

struct OpenFiles {
  uint64_t limit = 0;  // the descriptors the process may now hold
  // The soft limit the process was started with: a program the game starts
  // gets it back, since programs that wait with select() cannot take a
  // descriptor numbered 1024 or more. None when it could not be read.
  std::optional<uint64_t> given;
  // What the local PVP store may take of them (LocalPvpServer).
  unsigned pvpConnections = 0;
  // For the terminal when the limit is too low for both; empty otherwise.
  std::string warning;
};

// A soft and a hard open-file limit; kUnlimited for none.
struct FileLimit {
  static constexpr uint64_t kUnlimited = UINT64_MAX;
  uint64_t soft = 0;
  uint64_t hard = 0;
};

// The system's calls for the limit, replaceable in tests: get and set
// return false with errno set as getrlimit and setrlimit do, and `most` is
// the most descriptors the system gives a process whatever its hard limit
// says (Linux's fs.nr_open), or none when it cannot be read.
struct FileLimitCalls {
  std::function<bool(FileLimit&)> get;
  std::function<bool(const FileLimit&)> set;
  std::function<std::optional<uint64_t>()> most;

  static FileLimitCalls system();
};

// Raises the soft open-file limit to the hard one (to the system's most
// when the hard limit is unlimited) as far as the system lets it, and
// splits the result.
OpenFiles raiseOpenFileLimit(const FileLimitCalls& calls = FileLimitCalls::system());
// The split of `limit` descriptors.
OpenFiles splitOpenFiles(uint64_t limit);

}  // namespace fw
