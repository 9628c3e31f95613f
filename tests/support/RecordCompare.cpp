/*
 * Filters and compares dumps as plain text, one line at a time. A record is turned into text by
 * dump, the lines of members to be ignored are dropped, and two such texts are then compared
 * either up to their first mismatch or position by position. The functions share no state;
 * expectSameText alone reports to the test framework, and its failure does not end the test.
 */
#include "support/RecordCompare.h"

#include <gtest/gtest.h>

#include "platform/savefile/RecordDump.h"

namespace fw::test {

const std::set<std::string_view> kRecomputedAtLogin = {"offline", "speedUpTimeProgressRAD", "speedUpTimeProgressRADExp",
                                                       "gameSpeed", "exploringTimes"};

std::string withoutLines(const std::string& text, const std::set<std::string_view>& skip) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    // The member's name ends at the first dot, bracket or space: skipping "offline" drops
    // "offline.x" and "offline[0]" but keeps "offlineTime". A line with none of the three is all
    // name.
    size_t nameEnd = line.find_first_of(".[ ");
    if (!skip.contains(std::string_view(line).substr(0, nameEnd))) out += line + "\n";
    at = end + 1;
  }
  return out;
}

std::string dumpWithout(const SaveData& d, const std::set<std::string_view>& skip) {
  return withoutLines(dump(d), skip);
}

std::string firstDifference(const std::string& a, const std::string& b) {
  size_t at = 0, lineStart = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) {
    // Trails the scan, so that "a\nbc" and "a\nbd", which part at index 3, are shown from index 2
    // as "bc" and "bd".
    if (a[at] == '\n') lineStart = at + 1;
    ++at;
  }
  if (at == a.size() && at == b.size()) return {};
  return "  " + a.substr(lineStart, a.find('\n', lineStart) - lineStart) + "\n  " +
         b.substr(lineStart, b.find('\n', lineStart) - lineStart);
}

void expectSameText(const std::string& a, const std::string& b) {
  const std::string diff = firstDifference(a, b);
  if (!diff.empty()) ADD_FAILURE() << "first difference:\n" << diff;
}

}  // namespace fw::test
namespace fw::test {
std::vector<std::string> differingLines(const std::string& a, const std::string& b) {
  auto lines = [](const std::string& t) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < t.size()) {
      size_t end = t.find('\n', at);
      if (end == std::string::npos) end = t.size();
      out.push_back(t.substr(at, end - at));
      at = end + 1;
    }
    return out;
  };
  std::vector<std::string> la = lines(a), lb = lines(b), out;
  // Lines are paired by position, so one inserted line makes those after it differ too.
  for (size_t i = 0; i < la.size() && i < lb.size(); ++i)
    if (la[i] != lb[i]) out.push_back(la[i] + "  |  " + lb[i]);
  if (la.size() != lb.size()) out.push_back("line counts differ");
  return out;
}
}  // namespace fw::test
