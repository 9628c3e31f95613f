// Test helpers that walk member tables: fill a record with distinct values
// and compare two records member by member, floats by their bits.
#pragma once

#include <memory>
#include <string>

#include "platform/savefile/Schema.h"

namespace fw::test {

// Fills every member of `record` with values that differ from member to
// member and include the awkward cases (negative zero, denormals, extremes,
// escapes and non-ASCII text, null strings). Arrays get three entries, the
// middle entry of a record array null; nested records are filled in turn.
void fillRecord(void* record, const ClassInfo& c, uint32_t seed = 1);

template <class T>
Ref<T> filled(uint32_t seed = 1) {
  Ref<T> r = std::static_pointer_cast<T>(T::classInfo().newBlank());
  fillRecord(r.get(), T::classInfo(), seed);
  return r;
}

// "" when the two records hold the same values (nested records and arrays
// compared by content, floats and doubles by bits), else the path of the
// first difference, e.g. "PvpStats.SkillActive[2].critMulti".
std::string recordDifference(const void* a, const void* b, const ClassInfo& c);

template <class T>
std::string recordDifference(const Ref<T>& a, const Ref<T>& b) {
  return recordDifference(a.get(), b.get(), T::classInfo());
}

}  // namespace fw::test
