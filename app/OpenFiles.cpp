/*
 * Raises the process's soft descriptor limit as far as it can and works out how many connections
 * that leaves the local PVP store. The raising reaches the system through FileLimitCalls alone,
 * while the split is plain arithmetic on one number. A failed read or raise is no error here: the
 * split then rests on a smaller figure, and a warning text is filled in when the store's share
 * falls short.
 */
#include "app/OpenFiles.h"

#include <sys/resource.h>

#include <fstream>

#include "platform/services/LocalPvpServer.h"

namespace fw {

namespace {

uint64_t fromRlim(rlim_t n) { return n == RLIM_INFINITY ? FileLimit::kUnlimited : static_cast<uint64_t>(n); }
rlim_t toRlim(uint64_t n) { return n == FileLimit::kUnlimited ? RLIM_INFINITY : static_cast<rlim_t>(n); }

}  // namespace

FileLimitCalls FileLimitCalls::system() {
  FileLimitCalls calls;
  calls.get = [](FileLimit& limit) {
    rlimit now{};
    if (::getrlimit(RLIMIT_NOFILE, &now) != 0) return false;
    limit = FileLimit{fromRlim(now.rlim_cur), fromRlim(now.rlim_max)};
    return true;
  };
  calls.set = [](const FileLimit& limit) {
    const rlimit to{toRlim(limit.soft), toRlim(limit.hard)};
    return ::setrlimit(RLIMIT_NOFILE, &to) == 0;
  };
  calls.most = []() -> std::optional<uint64_t> {
    std::ifstream in("/proc/sys/fs/nr_open");
    uint64_t most = 0;
    if (in >> most && most > 0) return most;
    return std::nullopt;
  };
  return calls;
}

OpenFiles splitOpenFiles(uint64_t limit) {
  OpenFiles files;
  files.limit = limit;
  files.pvpConnections = LocalPvpServer::connectionLimitFor(limit);
  if (files.pvpConnections < LocalPvpServer::kConnectionLimit) {
    files.warning = "the open-file limit is " + std::to_string(limit) + ", too low for the game's files and " +
                    std::to_string(LocalPvpServer::kConnectionLimit) +
                    " connections of the local PVP store: the store takes at most " +
                    std::to_string(files.pvpConnections) + " (raise the limit with ulimit -Hn)";
  }
  return files;
}

OpenFiles raiseOpenFileLimit(const FileLimitCalls& calls) {
  FileLimit now;
  // With no readable limit the split counts on kDescriptorsForTheGame alone, and `given` stays
  // empty.
  if (!calls.get(now)) return splitOpenFiles(LocalPvpServer::kDescriptorsForTheGame);
  const uint64_t given = now.soft;
  if (now.soft != now.hard) {
    FileLimit raised = now;
    raised.soft = now.hard;
    // `now` changes only after a set has succeeded, so the split never counts on refused
    // descriptors. With soft 1024, hard unlimited and most 1048576, a refused first set leads to a
    // second one asking for soft 1048576.
    if (calls.set(raised)) {
      now = raised;
    } else if (now.hard == FileLimit::kUnlimited) {
      // An unlimited hard limit still leaves the system's own bound, and
      // Linux refuses a soft limit above it.
      if (const std::optional<uint64_t> most = calls.most(); most && *most > now.soft) {
        raised.soft = *most;
        if (calls.set(raised)) now = raised;
      }
    }
  }
  OpenFiles files = splitOpenFiles(now.soft);
  files.given = given;
  return files;
}

}  // namespace fw
