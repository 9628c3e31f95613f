/*
 * Walks a record graph by its member tables and prints it as text, then compares two graphs by
 * comparing their texts. Dumper goes depth-first and keeps a map from address to label, which
 * turns a second meeting into a "ref" line and so also ends cycles. The single-value functions
 * below it show exact bits and escape texts, so that values which differ also print differently.
 * firstDifference dumps both graphs in full and looks for the first character that is not the
 * same.
 */
#include "platform/savefile/RecordDump.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace fw {

namespace {

// NaN and the infinities are spelled out because printf's own wording for them varies between
// platforms. The exponent letter is raised, so 1e20 with 17 digits prints as 1E+20.
std::string general(double v, int digits) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.*g", digits, v);
  for (char* p = buf; *p; ++p)
    if (*p == 'e') *p = 'E';
  return buf;
}

const char* kindName(DateKind k) {
  switch (k) {
    case DateKind::Unspecified: return "Unspecified";
    case DateKind::Utc: return "Utc";
    case DateKind::Local: return "Local";
    case DateKind::LocalAmbiguousDst: return "LocalAmbiguousDst";
  }
  return "?";
}

void hex16(std::string& out, uint32_t unit) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "\\u%04X", unit & 0xFFFFu);
  out += buf;
}

class Dumper {
 public:
  std::string out;

  void root(const ClassInfo& c, const void* r) {
    // The counter starts at 0, so the root gets label 1, which the fixed "#1 " below relies on. It
    // is entered before the walk so that a member pointing back prints "ref #1".
    labels_[r] = ++next_;
    out += "#1 ";
    out += c.name;
    out += '\n';
    std::string path;
    members(c, r, path);
  }

 private:
  void line(const std::string& path, const std::string& value) {
    out += path;
    out += " = ";
    out += value;
    out += '\n';
  }

  // The label of a newly met object, or 0 when it was met before (and the
  // "ref" line is printed already).
  int first(const std::string& path, const void* p) {
    auto [it, fresh] = labels_.try_emplace(p, 0);
    if (!fresh) {
      line(path, "ref #" + std::to_string(it->second));
      return 0;
    }
    // Labels begin at 1, which leaves 0 free to mean "met before". The label is in the map before
    // the caller goes into the contents, so an object that holds itself is not walked again.
    it->second = ++next_;
    return it->second;
  }

  // The prefix is empty only at the root, whose members therefore have no leading dot.
  void members(const ClassInfo& c, const void* r, std::string& prefix) {
    for (const MemberInfo& m : c.members) {
      std::string path = prefix.empty() ? std::string(m.name) : prefix + "." + std::string(m.name);
      value(m, r, path);
    }
  }

  // Calls itself through members() and value(), so the call stack grows with the nesting of the
  // records.
  void record(const ClassInfo& c, const std::shared_ptr<void>& r, std::string& path) {
    if (!r) return line(path, "null");
    int n = first(path, r.get());
    if (!n) return;
    line(path, std::string(c.name) + " #" + std::to_string(n));
    members(c, r.get(), path);
  }

  // The label belongs to the store, so two members sharing one store print it once. `entry` turns
  // one element into its text.
  template <class T, class F>
  void array(const Array<T>& a, const char* type, std::string& path, F entry) {
    if (a.isNull()) return line(path, "null");
    int n = first(path, a.store().get());
    if (!n) return;
    line(path, std::string(type) + "[" + std::to_string(a.Length()) + "] #" + std::to_string(n));
    for (int32_t i = 0; i < a.Length(); ++i) line(path + "[" + std::to_string(i) + "]", entry(a[i]));
  }

  void value(const MemberInfo& m, const void* o, std::string& path) {
    switch (m.kind) {
      case MemberKind::Bool: return line(path, m.field<bool>(o) ? "bool true" : "bool false");
      case MemberKind::Int32: return line(path, "int " + std::to_string(m.field<int32_t>(o)));
      case MemberKind::Single: return line(path, dumpFloat(m.field<float>(o)));
      case MemberKind::Double: return line(path, dumpDouble(m.field<double>(o)));
      case MemberKind::DateTime: {
        const DateTime& d = m.field<DateTime>(o);
        return line(path, "DateTime ticks=" + std::to_string(d.ticks) + " kind=" + kindName(d.kind));
      }
      case MemberKind::String: return line(path, dumpText(m.field<String>(o)));
      case MemberKind::Enum: {
        const EnumInfo& e = *m.enumInfo();
        int32_t v = m.getEnum(o);
        std::string s = std::string(e.name) + " " + std::to_string(v);
        // The name is added only if the table has one; an unlisted number still prints, by itself.
        if (!e.valueName(v).empty()) s += " " + std::string(e.valueName(v));
        return line(path, s);
      }
      case MemberKind::Record: {
        const ClassInfo& c = *m.recordClass();
        return record(c, c.getRef(m.address(const_cast<void*>(o))), path);
      }
      case MemberKind::RecordArray: {
        const ClassInfo& c = *m.recordClass();
        std::shared_ptr<void> s = c.getArray(m.address(const_cast<void*>(o)));
        if (!s) return line(path, "null");
        int n = first(path, s.get());
        if (!n) return;
        int32_t len = c.arrayLength(s.get());
        line(path, std::string(c.name) + "[" + std::to_string(len) + "] #" + std::to_string(n));
        for (int32_t i = 0; i < len; ++i) {
          std::string p = path + "[" + std::to_string(i) + "]";
          record(c, c.arrayGet(s.get(), i), p);
        }
        return;
      }
      case MemberKind::RecordList: {
        const ClassInfo& c = *m.recordClass();
        std::shared_ptr<void> s = c.getList(m.address(const_cast<void*>(o)));
        if (!s) return line(path, "null");
        int n = first(path, s.get());
        if (!n) return;
        int32_t count = c.listCount(s.get());
        // The capacity is part of the line, so two lists with the same entries but different
        // capacity count as different. Spare places are not printed.
        line(path, "List<" + std::string(c.name) + "> count=" + std::to_string(count) +
                       " capacity=" + std::to_string(c.listCapacity(s.get())) + " #" + std::to_string(n));
        for (int32_t i = 0; i < count; ++i) {
          std::string p = path + "[" + std::to_string(i) + "]";
          record(c, c.listGet(s.get(), i), p);
        }
        return;
      }
      case MemberKind::BoolArray:
        return array(m.field<Array<bool>>(o), "bool", path, [](bool v) { return v ? "bool true" : "bool false"; });
      case MemberKind::Int32Array:
        return array(m.field<Array<int32_t>>(o), "int", path, [](int32_t v) { return "int " + std::to_string(v); });
      case MemberKind::SingleArray: return array(m.field<Array<float>>(o), "float", path, dumpFloat);
      case MemberKind::DoubleArray: return array(m.field<Array<double>>(o), "double", path, dumpDouble);
      case MemberKind::StringArray: return array(m.field<Array<String>>(o), "string", path, dumpText);
    }
  }

  std::unordered_map<const void*, int> labels_;
  int next_ = 0;
};

}  // namespace

// The bits tell apart what the number hides: two NaNs with different payloads both read "NaN".
// Nine digits are enough to give back any finite float; -2 prints as "float -2 0xC0000000".
std::string dumpFloat(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08" PRIX32, bits);
  return "float " + general(v, 9) + " " + hex;
}

// Same scheme as dumpFloat, with the 17 digits a double needs to be read back exactly.
std::string dumpDouble(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  char hex[24];
  std::snprintf(hex, sizeof hex, "0x%016" PRIX64, bits);
  return "double " + general(v, 17) + " " + hex;
}

std::string dumpText(const String& s) {
  // A null text prints bare, while an empty one prints as string "", so the two stay apart.
  if (s.isNull()) return "null";
  std::string out = "string \"";
  const std::string& t = s.str();
  // The loop header does not advance i; each path below moves it by what it used up.
  for (size_t i = 0; i < t.size();) {
    auto c = static_cast<unsigned char>(t[i]);
    if (c < 0x80) {
      ++i;
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (c < 0x20 || c == 0x7F) hex16(out, c);
          else out += static_cast<char>(c);
      }
      continue;
    }
    // A UTF-8 sequence: its length, its smallest code point, and the bits
    // of the lead byte.
    size_t len = c >= 0xF0 ? (c < 0xF5 ? 4 : 0) : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    // Each later byte adds six bits. C3 84 starts with 3, then (3 << 6) | 4 gives 0xC4. For a
    // length of 0 the value does not matter, as ok is false at once.
    uint32_t cp = len == 4 ? (c & 0x07u) : len == 3 ? (c & 0x0Fu) : (c & 0x1Fu);
    // A sequence cut off by the end of the text fails here, before any byte past the end is read.
    bool ok = len > 0 && i + len <= t.size();
    for (size_t k = 1; ok && k < len; ++k) {
      auto d = static_cast<unsigned char>(t[i + k]);
      if ((d & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (d & 0x3Fu);
    }
    // Refuses longer forms than needed, values past 0x10FFFF and lone surrogates: E0 80 80 decodes
    // to 0, which is below 0x800. Two-byte forms need no test, since their lead byte starts at C2.
    if (ok &&
        ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    // Only the one byte is given up and decoding starts again at the next, so C3 followed by A
    // prints \xC3 and then a normal A.
    if (!ok) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
      ++i;
      continue;
    }
    // Split into a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper bits give D83D and
    // lower ten bits DE00.
    if (cp >= 0x10000) {
      hex16(out, 0xD800 + ((cp - 0x10000) >> 10));
      hex16(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      hex16(out, cp);
    }
    i += len;
  }
  out += '"';
  return out;
}

std::string dump(const ClassInfo& rootClass, const void* root) {
  Dumper d;
  d.root(rootClass, root);
  // The move is needed because a member of a local object is otherwise copied on return.
  return std::move(d.out);
}

std::optional<std::string> firstDifference(const ClassInfo& rootClass, const void* a, const void* b) {
  std::string da = dump(rootClass, a), db = dump(rootClass, b);
  if (da == db) return std::nullopt;
  size_t i = 0, lineNo = 1, start = 0;
  // Up to i both texts are equal, so `start`, the beginning of the current line, holds for both.
  // Line breaks inside texts are escaped and do not upset the count.
  for (; i < da.size() && i < db.size() && da[i] == db[i]; ++i)
    if (da[i] == '\n') ++lineNo, start = i + 1;
  auto lineAt = [&](const std::string& s) {
    // One dump can stop where the other goes on; the shorter one then has no line here.
    if (start >= s.size()) return std::string("(end)");
    size_t e = s.find('\n', start);
    return s.substr(start, e == std::string::npos ? std::string::npos : e - start);
  };
  return "line " + std::to_string(lineNo) + ":\n  " + lineAt(da) + "\n  " + lineAt(db);
}

}  // namespace fw
