// The `ferrowind-save` program: looks into save files, and puts a kept one
// back as a slot's character. main() only hands over its arguments, so
// tests run the whole tool in-process.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class DiskOps;

// No save comes anywhere near this; a bigger input is refused unread.
inline constexpr uint64_t kMaxSaveToolInputBytes = 256ull << 20;

// Exit codes: 0 done (and for --help), 1 when a file does not read or
// cannot be written (for dump and roundtrip, bytes after the stream's end
// included; check passes those with a warning, as the game loads such a
// file), when check finds the game would not use it, or when restore
// refuses or cannot finish (the slot is then as it was), 2 on a wrong
// command line. `ops` replaces the system calls (tests).
int runSaveTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                std::shared_ptr<DiskOps> ops = nullptr);

}  // namespace fw
