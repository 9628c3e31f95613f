/*
 * Supplies the text side of the member tables: kind and type names, enum value names, member
 * lookup by name, and the throws for a null handle or a bad index. FW_ENUM's function passes the
 * enum's name and its written list through parse once, and valueName then answers from the stored
 * pieces. Lookups report a miss as an empty view, null or -1 and leave it to the caller to act on
 * it.
 */
#include "platform/savefile/Schema.h"

#include <stdexcept>
#include <string>

namespace fw {

void throwNullHandle(const char* what) { throw HandleError(std::string("null handle: ") + what); }

void throwIndex(int32_t index, int32_t length) {
  throw HandleError("index " + std::to_string(index) + " outside length " + std::to_string(length));
}

const char* memberKindName(MemberKind k) {
  switch (k) {
    case MemberKind::Bool: return "bool";
    case MemberKind::Int32: return "int";
    case MemberKind::Single: return "float";
    case MemberKind::Double: return "double";
    case MemberKind::DateTime: return "DateTime";
    case MemberKind::String: return "string";
    case MemberKind::Enum: return "enum";
    case MemberKind::Record: return "record";
    case MemberKind::BoolArray: return "bool[]";
    case MemberKind::Int32Array: return "int[]";
    case MemberKind::SingleArray: return "float[]";
    case MemberKind::DoubleArray: return "double[]";
    case MemberKind::StringArray: return "string[]";
    case MemberKind::RecordArray: return "record[]";
    case MemberKind::RecordList: return "list";
  }
  // The switch has no default case, so a compiler can warn when a new kind is left out; this
  // covers a value outside the enumerators.
  return "?";
}

std::string memberTypeName(const MemberInfo& m) {
  switch (m.kind) {
    case MemberKind::Enum: return std::string(m.enumInfo()->name);
    case MemberKind::Record: return std::string(m.recordClass()->name);
    case MemberKind::RecordArray: return std::string(m.recordClass()->name) + "[]";
    case MemberKind::RecordList: return "list of " + std::string(m.recordClass()->name);
    default: return memberKindName(m.kind);
  }
}

static std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\n' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The pieces are views into list, not copies, so its characters must outlive the result; the
// string literals from FW_ENUM do. "Idle, Run," gives Idle as 0 and Run as 1, and the trailing
// comma adds nothing.
EnumInfo EnumInfo::parse(std::string_view name, std::string_view list) {
  EnumInfo e;
  e.name = name;
  while (!list.empty()) {
    size_t comma = list.find(',');
    std::string_view item = trim(list.substr(0, comma));
    if (item.find('=') != std::string_view::npos)
      throw std::logic_error("FW_ENUM takes implicit values only: " + std::string(name));
    if (!item.empty()) e.values.push_back(item);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return e;
}

std::string_view EnumInfo::valueName(int32_t v) const {
  if (v < 0 || v >= count()) return {};
  return values[static_cast<size_t>(v)];
}

const MemberInfo* ClassInfo::find(std::string_view memberName) const {
  int32_t i = indexOf(memberName);
  return i < 0 ? nullptr : &members[static_cast<size_t>(i)];
}

// A linear scan in stored order: if two members shared a name, the first would win.
int32_t ClassInfo::indexOf(std::string_view memberName) const {
  for (size_t i = 0; i < members.size(); ++i)
    if (members[i].name == memberName) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace fw
