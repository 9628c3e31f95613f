// Small record classes that together hold every member kind, for the save
// codec's tests (and the save tool's --schema test).
#pragma once

#include "platform/savefile/Schema.h"

namespace fw::testschema {

FW_ENUM(Tone, Low, Mid, High);
FW_ENUM(Grade, A, B, C, D);
// The same members as Grade under another name: stored as its own enum.
FW_ENUM(Rank, A, B, C, D);

struct Gem {
  String name;
  int32_t power = 0;
  Tone tone = Tone::Low;
  float weight = 0;
  static const ClassInfo& classInfo() {
    static const ClassInfo c = ClassInfo::of<Gem>(
        "Gem", {FW_FIELD(Gem, name), FW_FIELD(Gem, power), FW_FIELD(Gem, tone), FW_FIELD(Gem, weight)});
    return c;
  }
};

struct Part {
  int32_t id = 0;
  Rank rank = Rank::A;
  DateTime made;
  static const ClassInfo& classInfo() {
    static const ClassInfo c =
        ClassInfo::of<Part>("Part", {FW_FIELD(Part, id), FW_FIELD(Part, rank), FW_FIELD(Part, made)});
    return c;
  }
};

struct Stats {
  Stats() : dmg(Array<double>::New(3)), eff(Array<float>::New(2)) {}
  explicit Stats(Blank) {}
  double hp = 0;
  Array<double> dmg;
  Array<float> eff;
  Grade grade = Grade::A;
  Array<Ref<Gem>> slots;
  static const ClassInfo& classInfo() {
    static const ClassInfo c =
        ClassInfo::of<Stats>("Stats", {FW_FIELD(Stats, hp), FW_FIELD(Stats, dmg), FW_FIELD(Stats, eff),
                                       FW_FIELD(Stats, grade), FW_FIELD(Stats, slots)});
    return c;
  }
};

// The root: one member of every kind, two lists of one type and one of
// another, and arrays the constructor sizes.
struct Crate {
  Crate() : counts(Array<int32_t>::New(4)), names(Array<String>::New(3)), gems(Array<Ref<Gem>>::New(4)) {}
  explicit Crate(Blank) {}
  bool flag = false;
  int32_t count = 0;
  float ratio = 0;
  double amount = 0;
  DateTime stamp;
  String label;
  String note;
  Tone tone = Tone::Low;
  Grade grade = Grade::A;
  Rank rank = Rank::A;
  Ref<Gem> gem;
  Ref<Gem> spareGem;
  Ref<Stats> stats;
  Array<bool> flags;
  Array<int32_t> counts;
  Array<float> ratios;
  Array<double> amounts;
  Array<String> names;
  Array<Ref<Gem>> gems;
  List<Ref<Gem>> bag;
  List<Ref<Gem>> stash;
  List<Ref<Part>> parts;
  Array<int32_t> countsAgain;
  Array<Ref<Stats>> allStats;
  static const ClassInfo& classInfo() {
    static const ClassInfo c = ClassInfo::of<Crate>(
        "Crate",
        {FW_FIELD(Crate, flag),    FW_FIELD(Crate, count), FW_FIELD(Crate, ratio),       FW_FIELD(Crate, amount),
         FW_FIELD(Crate, stamp),   FW_FIELD(Crate, label), FW_FIELD(Crate, note),        FW_FIELD(Crate, tone),
         FW_FIELD(Crate, grade),   FW_FIELD(Crate, rank),  FW_FIELD(Crate, gem),         FW_FIELD(Crate, spareGem),
         FW_FIELD(Crate, stats),   FW_FIELD(Crate, flags), FW_FIELD(Crate, counts),      FW_FIELD(Crate, ratios),
         FW_FIELD(Crate, amounts), FW_FIELD(Crate, names), FW_FIELD(Crate, gems),        FW_FIELD(Crate, bag),
         FW_FIELD(Crate, stash),   FW_FIELD(Crate, parts), FW_FIELD(Crate, countsAgain), FW_FIELD(Crate, allStats)});
    return c;
  }
};

// A class that can reach itself, so a stream could hold chains and rings.
struct Node {
  int32_t value = 0;
  Ref<Node> next;
  Array<Ref<Node>> kids;
  static const ClassInfo& classInfo() {
    static const ClassInfo c =
        ClassInfo::of<Node>("Node", {FW_FIELD(Node, value), FW_FIELD(Node, next), FW_FIELD(Node, kids)});
    return c;
  }
};

}  // namespace fw::testschema
