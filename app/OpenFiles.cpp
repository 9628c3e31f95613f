#include "app/OpenFiles.h"

#include <sys/resource.h>

#include "platform/services/PvpStore.h"

namespace fw {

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

OpenFiles raiseOpenFileLimit() {
  rlimit now{};
  if (::getrlimit(RLIMIT_NOFILE, &now) != 0) return splitOpenFiles(LocalPvpServer::kDescriptorsForTheGame);
  if (now.rlim_cur != now.rlim_max) {
    rlimit raised = now;
    raised.rlim_cur = now.rlim_max;
    // An unlimited hard limit is still bounded by the system's own.
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) now = raised;
  }
  const uint64_t limit = now.rlim_cur == RLIM_INFINITY ? UINT64_MAX : static_cast<uint64_t>(now.rlim_cur);
  return splitOpenFiles(limit);
}

}  // namespace fw
