// Names that protocols, drivers and file endings compare without regard to
// case: ASCII letters match in either case, every other byte (UTF-8
// included) only itself, whatever the process locale.
#pragma once

#include <string_view>

namespace fw {

constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool sameCaseless(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  return true;
}

constexpr bool endsWithCaseless(std::string_view text, std::string_view ending) {
  return text.size() >= ending.size() && sameCaseless(text.substr(text.size() - ending.size()), ending);
}

}  // namespace fw
