/*
 * Builds the schema table once, on the first call, and hands out that same table afterwards.
 */
#include "app/save_tool/Schemas.h"

#include "tests/nrbf/TestSchema.h"

namespace fw {

const std::vector<SaveSchema>& saveSchemas() {
  static const std::vector<SaveSchema> s{
      {"test", []() -> const ClassInfo& { return testschema::Crate::classInfo(); }},
  };
  return s;
}

}  // namespace fw
