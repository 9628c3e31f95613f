// Filling a record from a live game and loading one into it, as a
// character save and a slot load do, without the files.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/SaveLoadController.h"
#include "platform/savefile/Nrbf.h"
#include "platform/savefile/RecordDump.h"
#include "records/SaveData.h"
#include "shell/Game.h"

namespace fw::test {

inline Ref<SaveData> fillRecord(Game& game) {
  SaveLoadController& s = game.saveLoadController();
  Ref<SaveData> d = New<SaveData>();
  s.saveGameController(*d);
  s.saveBattleController(*d);
  s.saveStatsController(*d);
  s.saveInvController(*d);
  s.saveMapController(*d);
  s.saveSkillController(*d);
  s.saveQuestController(*d);
  s.saveSupplyController(*d);
  s.saveEquipController(*d);
  s.savePassiveController(*d);
  return d;
}

// The ten loaders in order; the migration is left to the caller.
inline void loadRecord(Game& game, SaveData& d) {
  SaveLoadController& s = game.saveLoadController();
  s.loadGameController(d);
  s.loadBattleController(d);
  s.loadStatsController(d);
  s.loadInvController(d);
  s.loadMapController(d);
  s.loadSkillController(d);
  s.loadQuestController(d);
  s.loadSupplyController(d);
  s.loadEquipController(d);
  s.loadPassiceController(d);
}

// What a second game's login works out anew: the boosts' times left, which
// it resumes and counts down, the game speed, set from its sources, and the
// pets' exploring times, scaled to that speed at the first battle.
inline const std::set<std::string_view> kRecomputedAtLogin = {
    "offline", "speedUpTimeProgressRAD", "speedUpTimeProgressRADExp", "gameSpeed", "exploringTimes"};

// A dump's text without the lines of the named members.
inline std::string withoutLines(const std::string& text, const std::set<std::string_view>& skip) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    size_t nameEnd = line.find_first_of(".[ ");
    if (!skip.contains(std::string_view(line).substr(0, nameEnd))) out += line + "\n";
    at = end + 1;
  }
  return out;
}

// A dump of `d` without the lines of the named members.
inline std::string dumpWithout(const SaveData& d, const std::set<std::string_view>& skip) {
  return withoutLines(dump(d), skip);
}

// The first line where two dumps differ, both versions; empty when they
// are the same.
inline std::string firstDifference(const std::string& a, const std::string& b) {
  size_t at = 0, lineStart = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) {
    if (a[at] == '\n') lineStart = at + 1;
    ++at;
  }
  if (at == a.size() && at == b.size()) return {};
  return "  " + a.substr(lineStart, a.find('\n', lineStart) - lineStart) + "\n  " +
         b.substr(lineStart, b.find('\n', lineStart) - lineStart);
}

// The save stream of `d` with the named members back at their defaults:
// a comparison of whole records as fast as a save, where a dump would cost
// ten times as much. Plain and plain-array members only.
inline std::vector<uint8_t> bytesWithout(SaveData d, const std::set<std::string_view>& skip) {
  for (const MemberInfo& m : SaveData::classInfo().members) {
    if (!skip.contains(m.name)) continue;
    switch (m.kind) {
      case MemberKind::Bool: m.field<bool>(&d) = false; break;
      case MemberKind::Int32: m.field<int32_t>(&d) = 0; break;
      case MemberKind::Single: m.field<float>(&d) = 0; break;
      case MemberKind::Double: m.field<double>(&d) = 0; break;
      case MemberKind::DateTime: m.field<DateTime>(&d) = {}; break;
      case MemberKind::SingleArray: m.field<Array<float>>(&d) = {}; break;
      default: ADD_FAILURE() << m.name << " is not a plain member"; break;
    }
  }
  return writeRoot(d);
}

// The first line where the records of two save streams differ.
inline std::string firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a == b) return {};
  Ref<SaveData> ra = readRoot<SaveData>(a).value, rb = readRoot<SaveData>(b).value;
  if (!ra || !rb) return "a stream that does not read";
  return firstDifference(dump(*ra), dump(*rb));
}

inline void expectSameText(const std::string& a, const std::string& b) {
  if (std::string d = firstDifference(a, b); !d.empty()) ADD_FAILURE() << "first difference:\n" << d;
}

// Each line that differs, both sides, for texts of the same shape.
inline std::vector<std::string> differingLines(const std::string& a, const std::string& b) {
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
  for (size_t i = 0; i < la.size() && i < lb.size(); ++i)
    if (la[i] != lb[i]) out.push_back(la[i] + "  |  " + lb[i]);
  if (la.size() != lb.size()) out.push_back("line counts differ");
  return out;
}

}  // namespace fw::test
