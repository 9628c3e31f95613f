// A canonical text of a record graph, read from the member tables, and
// deep equality built on it.
//
// One member a line, "path = value", depth-first in member order:
//
//   #1 SaveData
//   heroStats = UnitStats #2
//   heroStats.bHP = double 100 0x4059000000000000
//   heroStats.scaledMPEFF = float[3] #3
//   heroStats.scaledMPEFF[0] = float 1.5 0x3FC00000
//   enemyStats = ref #2
//   equipInv = List<EquipItem> count=1 capacity=4 #4
//   equipInv[0].equipname = string "Sword \"of\" \u00C4"
//   lastSave = DateTime ticks=638000000000000000 kind=Local
//   rarityType = RarityType 2 Rare
//
// An array, list or record gets a label #n the first time the walk meets it
// and is printed there; every later meeting prints "ref #n". So two dumps are
// equal exactly when the graphs hold equal values with the same sharing.
// Floats print as %.9g, doubles as %.17g (exponent "E"), both followed by
// their bits; a text prints quoted with \" \\ \n \r \t escaped and every
// other character outside printable ASCII as \uXXXX (UTF-16 units; a byte
// that is not UTF-8 as \xNN). The Mono cross-test prints the same format.
#pragma once

#include <optional>
#include <string>

#include "platform/savefile/Schema.h"

namespace fw {

std::string dump(const ClassInfo& rootClass, const void* root);

template <class T>
std::string dump(const T& root) {
  return dump(T::classInfo(), &root);
}

// Null when the two graphs are equal member by member (floats by their
// bits, date-times with their kind) with the same sharing; else the first
// line where their dumps differ, with both versions.
std::optional<std::string> firstDifference(const ClassInfo& rootClass, const void* a, const void* b);

template <class T>
bool deepEqual(const T& a, const T& b, std::string* why = nullptr) {
  std::optional<std::string> d = firstDifference(T::classInfo(), &a, &b);
  if (d && why) *why = *d;
  return !d;
}

// Pieces of the format, for tools that print single values.
std::string dumpFloat(float v);
std::string dumpDouble(double v);
std::string dumpText(const String& s);

}  // namespace fw
