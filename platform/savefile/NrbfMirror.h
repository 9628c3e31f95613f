// C# source of the record classes and enumerations reachable from a root
// class, from the member tables: the classes an ordinary BinaryFormatter
// needs to read and write the same streams (global namespace, serializable
// classes of public fields in stored order, int enumerations). The Mono
// cross-tests and the save benchmark compile it.
#pragma once

#include <string>
#include <vector>

#include "platform/savefile/Schema.h"

namespace fw {

struct MirrorOptions {
  // Members left out, as "Class.member": an older version of the classes.
  std::vector<std::string> without;
};

std::string csharpMirror(const ClassInfo& rootClass, const MirrorOptions& options = {});

}  // namespace fw
