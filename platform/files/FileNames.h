// What the stores of platform/files share about names: how a message shows
// a name and a system error, and how temporaries are named. Only the
// folder's own files use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace fw::files {

constexpr size_t kMaxNameLength = 1024;

std::string errnoText(int err);

// A name as it may appear in a message: quoted, with anything unprintable
// shown as \xNN, and cut short when longer than any path the player could
// want to read whole.
std::string describeName(std::string_view name);

// "a/b/c.dat" -> "a/b/" and "c.dat"; "c.dat" -> "" and "c.dat".
std::pair<std::string, std::string> splitFolder(const std::string& name);

std::string tempNameFor(const std::string& name, uint64_t pid, uint64_t counter);

// The process id in a file name that tempNameFor made (".<name>.tmp-<pid>-<n>"
// in one folder), or none for any other name.
std::optional<uint64_t> temporaryPid(std::string_view file);

}  // namespace fw::files
