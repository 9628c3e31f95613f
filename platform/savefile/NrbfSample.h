// Filled record graphs of any class, from the member tables, for the codec's
// tests, seeds and benchmarks: every member set to a value that tells it
// from its neighbours, with shared arrays and records, null runs, spare list
// capacity, every date-time kind and odd floats (NaN, -0, infinities,
// subnormals) when asked.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/savefile/Schema.h"

namespace fw {

struct SampleShape {
  uint32_t seed = 1;
  int32_t arrayLength = 5;  // arrays the walk creates; constructed ones keep their length
  int32_t listCount = 5;
  int32_t listSpare = 3;  // capacity beyond the count
  bool holes = true;      // now and then a null member, entry or text
  bool share = true;      // now and then an array or record held twice
  bool oddFloats = true;
  int32_t longNullRun = 0;  // > 0: the first record array made holds this many nulls in a row
  int32_t maxDepth = 6;     // records nested deeper stay null
  int32_t maxFilled = -1;   // >= 0: array entries past this many keep their default (small streams)
  int32_t onlyMember = -1;  // >= 0: of the root record, only the member with this index is filled
};

// A constructed record of class c with every member filled.
std::shared_ptr<void> makeSample(const ClassInfo& c, const SampleShape& shape = {});

template <class T>
Ref<T> makeSample(const SampleShape& shape = {}) {
  return std::static_pointer_cast<T>(makeSample(T::classInfo(), shape));
}

}  // namespace fw
