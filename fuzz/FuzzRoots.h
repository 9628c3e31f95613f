// The root classes the fuzz target and its seed writer share: the save
// record, the test classes (one of every member kind, and one that can reach
// itself), then every record class the save record reaches, so that each
// class's code is reached by inputs of its own size rather than only
// through a whole save.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/savefile/Schema.h"
#include "records/SaveData.h"
#include "tests/platform/savefile/TestSchema.h"

namespace fw {

inline std::vector<const ClassInfo*> makeFuzzRoots() {
  std::vector<const ClassInfo*> roots{&SaveData::classInfo(), &testschema::Crate::classInfo(),
                                      &testschema::Node::classInfo()};
  // In the order the save record's members first reach them.
  for (size_t i = 0; i < roots.size(); ++i) {
    if (i == 1) i = 3;  // the test classes' own records stay theirs
    if (i >= roots.size()) break;
    for (const MemberInfo& m : roots[i]->members) {
      if (!m.recordClass) continue;
      const ClassInfo* c = m.recordClass();
      bool known = false;
      for (const ClassInfo* r : roots) known = known || r == c;
      if (!known) roots.push_back(c);
    }
  }
  return roots;
}

// The roots, built once for the process; the selector byte picks one.
inline const std::vector<const ClassInfo*>& fuzzRoots() {
  static const std::vector<const ClassInfo*> roots = makeFuzzRoots();
  return roots;
}

inline const ClassInfo& fuzzRoot(uint8_t selector) { return *fuzzRoots()[selector % fuzzRoots().size()]; }

}  // namespace fw
