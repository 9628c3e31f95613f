/*
 * Builds the texts and names the stores share: quoted names and system errors for messages, and
 * the dotted names that temporaries carry beside their targets. tempNameFor writes the form that
 * temporaryPid takes apart again, so the two must change together. No function here keeps state
 * between calls.
 */
#include "platform/files/FileNames.h"

#include <algorithm>
#include <system_error>

#include "platform/files/FileStore.h"

namespace fw::files {

namespace {

// Nineteen digits reach at most 9999999999999999999, which fits in 64 bits, so std::stoull in
// temporaryPid cannot overflow.
bool allDigits(std::string_view s) {
  return !s.empty() && s.size() <= 19 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

std::string describeName(std::string_view name) {
  static const char hex[] = "0123456789abcdef";
  std::string out = "\"";
  size_t shown = 0;
  for (char c : name) {
    if (++shown > kMaxNameLength) {
      out += "...";
      break;
    }
    // A plain char may be negative, and its shifted value would then index before hex; byte 0xC3
    // is shown as \xc3.
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7f || c == '"' || c == '\\') {
      out += "\\x";
      out += hex[u >> 4];
      out += hex[u & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::pair<std::string, std::string> splitFolder(const std::string& name) {
  size_t slash = name.rfind('/');
  if (slash == std::string::npos) return {"", name};
  return {name.substr(0, slash + 1), name.substr(slash + 1)};
}

std::string tempNameFor(const std::string& name, uint64_t pid, uint64_t counter) {
  auto [folder, base] = splitFolder(name);
  return folder + "." + base + ".tmp-" + std::to_string(pid) + "-" + std::to_string(counter);
}

std::optional<uint64_t> temporaryPid(std::string_view file) {
  const size_t at = file.rfind(".tmp-");
  if (file.size() < 2 || file.front() != '.' || at == std::string_view::npos || at < 2) return std::nullopt;
  // For ".save.dat.tmp-12-3", `at` is 9, so the base is the 8 characters "save.dat" and the rest
  // is "12-3".
  const std::string_view base = file.substr(1, at - 1);
  if (base.find('/') != std::string_view::npos || !FileStore::normalizeName(base)) return std::nullopt;
  const std::string_view rest = file.substr(at + 5);
  const size_t dash = rest.find('-');
  if (dash == std::string_view::npos || !allDigits(rest.substr(0, dash)) || !allDigits(rest.substr(dash + 1)))
    return std::nullopt;
  return std::stoull(std::string(rest.substr(0, dash)));
}

}  // namespace fw::files
