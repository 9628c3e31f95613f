// What a memory store's files are, seen whole by the test that holds them.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/files/MemoryFileStore.h"

namespace fw {

// Every name the memory files hold, the temporaries of writes among them,
// sorted.
inline std::vector<std::string> allNames(MemoryFiles& files) {
  std::lock_guard lock(files.mutex);
  std::vector<std::string> names;
  for (const auto& entry : files.files) names.push_back(entry.first);
  return names;
}

}  // namespace fw
