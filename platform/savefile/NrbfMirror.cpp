#include "platform/savefile/NrbfMirror.h"

#include <algorithm>
#include <unordered_set>

namespace fw {

namespace {

// The primitive kinds and their arrays are named as in C# already.
std::string typeOf(const MemberInfo& m) {
  switch (m.kind) {
    case MemberKind::Enum: return std::string(m.enumInfo()->name);
    case MemberKind::Record: return std::string(m.recordClass()->name);
    case MemberKind::RecordArray: return std::string(m.recordClass()->name) + "[]";
    case MemberKind::RecordList: return "List<" + std::string(m.recordClass()->name) + ">";
    default: return memberKindName(m.kind);
  }
}

}  // namespace

std::string csharpMirror(const ClassInfo& rootClass, const MirrorOptions& options) {
  std::vector<const ClassInfo*> classes{&rootClass};
  std::vector<const EnumInfo*> enums;
  std::unordered_set<const void*> seen{&rootClass};
  for (size_t i = 0; i < classes.size(); ++i)
    for (const MemberInfo& m : classes[i]->members) {
      if (m.kind == MemberKind::Enum) {
        if (seen.insert(m.enumInfo()).second) enums.push_back(m.enumInfo());
      } else if (m.recordClass && seen.insert(m.recordClass()).second) {
        classes.push_back(m.recordClass());
      }
    }

  std::string s =
      "// Generated from the member tables by `ferrowind-save csharp`; do not edit.\n"
      "using System;\nusing System.Collections.Generic;\n\n";
  for (const ClassInfo* c : classes) {
    s += "[Serializable]\npublic class " + std::string(c->name) + " {\n";
    for (const MemberInfo& m : c->members) {
      std::string full = std::string(c->name) + "." + std::string(m.name);
      if (std::find(options.without.begin(), options.without.end(), full) != options.without.end()) continue;
      // '@' keeps a member named like a C# keyword a plain field name.
      s += "  public " + typeOf(m) + " @" + std::string(m.name) + ";\n";
    }
    s += "}\n\n";
  }
  for (const EnumInfo* e : enums) {
    s += "public enum " + std::string(e->name) + " : int {";
    for (size_t i = 0; i < e->values.size(); ++i) s += (i ? ", @" : " @") + std::string(e->values[i]);
    s += " }\n\n";
  }
  return s;
}

}  // namespace fw
