// The process's open-file limit: raised at start to what the system allows,
// and shared between the game's files and the local PVP store's
// connections.
#pragma once

#include <cstdint>
#include <string>

namespace fw {

struct OpenFiles {
  uint64_t limit = 0;  // the descriptors the process may now hold
  // What the local PVP store may take of them (LocalPvpServer).
  unsigned pvpConnections = 0;
  // For the terminal when the limit is too low for both; empty otherwise.
  std::string warning;
};

// Raises the soft open-file limit to the hard one (as far as the system
// lets it) and splits the result.
OpenFiles raiseOpenFileLimit();
// The split of `limit` descriptors.
OpenFiles splitOpenFiles(uint64_t limit);

}  // namespace fw
