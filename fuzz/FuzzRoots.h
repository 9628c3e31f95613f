// The root classes the fuzz target and its seed writer share.
#pragma once

#include <cstdint>

#include "platform/savefile/Schema.h"
#include "records/SaveData.h"
#include "tests/platform/savefile/TestSchema.h"

namespace fw {

inline constexpr uint8_t FuzzRootCount = 3;

inline const ClassInfo& fuzzRoot(uint8_t selector) {
  switch (selector % FuzzRootCount) {
    case 0: return SaveData::classInfo();
    case 1: return testschema::Crate::classInfo();
    default: return testschema::Node::classInfo();
  }
}

}  // namespace fw
