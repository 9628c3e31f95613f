// The root classes ferrowind-save can read files as.
#pragma once

#include <string_view>
#include <vector>

#include "platform/Schema.h"

namespace fw {

struct SaveSchema {
  std::string_view name;
  const ClassInfo& (*root)();
};

// The first is the default.
const std::vector<SaveSchema>& saveSchemas();

}  // namespace fw
