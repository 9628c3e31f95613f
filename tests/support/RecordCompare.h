// Comparing saved records as their dumps, line by line: the round-trip test
// and the journey both ask whether a second game resumed what the first saved.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "records/SaveData.h"

namespace fw::test {

// What a game's login works out anew rather than resuming: the boosts'
// times left, which it resumes and counts down, the game speed, set from
// its sources, and the pets' exploring times, scaled to that speed at the
// first battle.
extern const std::set<std::string_view> kRecomputedAtLogin;

// A dump's text without the lines of the named members.
std::string withoutLines(const std::string& text, const std::set<std::string_view>& skip);
// A dump of `d` without the lines of the named members.
std::string dumpWithout(const SaveData& d, const std::set<std::string_view>& skip);
// The first line where the two texts differ, both sides, or empty when equal.
std::string firstDifference(const std::string& a, const std::string& b);
// A test failure naming the first difference, if any.
void expectSameText(const std::string& a, const std::string& b);
// Each line that differs, both sides, for texts of the same shape.
std::vector<std::string> differingLines(const std::string& a, const std::string& b);

}  // namespace fw::test
