/*
 * Builds repeatable test records and finds where two records part ways, driven by the ClassInfo
 * member tables instead of per-class code. Filling threads one counter by reference through
 * members, arrays and nested records, so the values depend on just the seed and the table order.
 * Comparing walks the same tables in the same order and passes a growing path down. An empty
 * string means equal, and the first non-empty result ends the walk.
 */
#include "records/RecordTestKit.h"

#include <cstring>
#include <limits>

namespace fw::test {

namespace {

// A running counter that turns each draw into a value of the wanted type. Bool, number and text
// draws each use up one count, so adding or reordering members shifts the values of those that
// follow.
struct Filler {
  uint32_t n;

  uint32_t next() { return n++; }

  bool flag() { return next() % 2 == 0; }
  int32_t integer() {
    // Slot 0 alone gets the counter added, so a draw of 6 gives 7 + 6 = 13. The extremes stay as
    // they are, since adding to the maximum would overflow.
    static const int32_t pool[] = {
        7, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 0, 123456789};
    uint32_t i = next();
    return pool[i % 6] + static_cast<int32_t>(i % 6 == 0 ? i : 0);
  }
  float single() {
    static const float pool[] = {0.1f,
                                 -0.0f,
                                 std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::max(),
                                 16777216.0f,
                                 1.17549435e-38f,
                                 -3.4028235e38f,
                                 0.446f};
    uint32_t i = next();
    // The cycle is nine long over eight pool entries, and the ninth draw is computed: 8 gives
    // about 2.96, 17 about 6.29. The test for 8 also keeps the index inside the pool.
    return i % 9 == 8 ? static_cast<float>(i) * 0.37f : pool[i % 9];
  }
  double real() {
    static const double pool[] = {0.1,
                                  -0.0,
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::max(),
                                  1e21,
                                  123456789012345680.0,
                                  1.0 / 3.0,
                                  -2.5e-300};
    uint32_t i = next();
    return i % 9 == 8 ? static_cast<double>(i) * 1.37 : pool[i % 9];
  }
  String text() {
    // The Ü literal is split before "ber" because b and e are hex digits and would otherwise be
    // read as part of the \x9C escape.
    static const char* pool[] = {"Normal Hit",
                                 "quote \" backslash \\ newline \n tab \t",
                                 "",
                                 "\xC3\x9C"
                                 "ber \xE2\x9C\x93",
                                 nullptr,
                                 "\x01 control"};
    return String(pool[next() % 6]);
  }
};

template <class T, class F>
void fillArray(Array<T>& a, F value) {
  a = Array<T>::New(3);
  for (T& e : a) e = value();
}

// Writes members in table order. The record must be an object of the class that c describes,
// because field<T> is chosen from the member kind alone.
void fill(void* record, const ClassInfo& c, Filler& f) {
  for (const MemberInfo& m : c.members) {
    void* at = m.address(record);
    switch (m.kind) {
      case MemberKind::Bool: m.field<bool>(record) = f.flag(); break;
      case MemberKind::Int32: m.field<int32_t>(record) = f.integer(); break;
      case MemberKind::Single: m.field<float>(record) = f.single(); break;
      case MemberKind::Double: m.field<double>(record) = f.real(); break;
      case MemberKind::DateTime:
        // Adding the count to a fixed base makes successive draws differ by single units, which
        // only an exact comparison tells apart.
        m.field<DateTime>(record) = DateTime{637'000'000'000'000'000LL + f.next(), DateKind::Local};
        break;
      case MemberKind::String: m.field<String>(record) = f.text(); break;
      // The modulo keeps the number below the count of enum values, so the enum needs at least
      // one.
      case MemberKind::Enum: m.setEnum(record, static_cast<int32_t>(f.next() % m.enumInfo()->values.size())); break;
      case MemberKind::Record: {
        const ClassInfo& rc = *m.recordClass();
        std::shared_ptr<void> r = rc.newBlank();
        // The recursion stops only at classes with no record members, so a class that contains
        // itself, directly or through others, would never finish.
        fill(r.get(), rc, f);
        rc.setRef(at, r);
        break;
      }
      case MemberKind::BoolArray: fillArray(m.field<Array<bool>>(record), [&] { return f.flag(); }); break;
      case MemberKind::Int32Array: fillArray(m.field<Array<int32_t>>(record), [&] { return f.integer(); }); break;
      case MemberKind::SingleArray: fillArray(m.field<Array<float>>(record), [&] { return f.single(); }); break;
      case MemberKind::DoubleArray: fillArray(m.field<Array<double>>(record), [&] { return f.real(); }); break;
      case MemberKind::StringArray: fillArray(m.field<Array<String>>(record), [&] { return f.text(); }); break;
      case MemberKind::RecordArray:
      case MemberKind::RecordList: {
        const ClassInfo& rc = *m.recordClass();
        const bool list = m.kind == MemberKind::RecordList;
        std::shared_ptr<void> store = list ? rc.newList(4) : rc.newArray(3);
        for (int32_t i = 0; i < 3; ++i) {
          std::shared_ptr<void> r;
          // Only arrays get the null middle entry; a list receives three filled records. The
          // skipped entry draws nothing from the counter.
          if (i != 1 || list) {
            r = rc.newBlank();
            fill(r.get(), rc, f);
          }
          if (list) rc.listAdd(store.get(), r);
          else rc.arraySet(store.get(), i, r);
        }
        if (list) rc.setList(at, store);
        else rc.setArray(at, store);
        break;
      }
    }
  }
}

template <class T>
bool sameBits(T a, T b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// These overloads let arrayDifference pick the comparison by element type. Whether a null string
// equals an empty one is up to String's operator==.
bool same(const String& a, const String& b) { return a == b; }
bool same(bool a, bool b) { return a == b; }
bool same(int32_t a, int32_t b) { return a == b; }
bool same(float a, float b) { return sameBits(a, b); }
bool same(double a, double b) { return sameBits(a, b); }

template <class T>
std::string arrayDifference(const Array<T>& a, const Array<T>& b, const std::string& path) {
  if (a.isNull() != b.isNull()) return path + " (null in one)";
  // Nullness already matches here, so one check covers both arrays, and Length is not asked of a
  // null one.
  if (a.isNull()) return "";
  if (a.Length() != b.Length()) return path + " (length)";
  for (int32_t i = 0; i < a.Length(); ++i)
    if (!same(a[i], b[i])) return path + "[" + std::to_string(i) + "]";
  return "";
}

std::string difference(const void* a, const void* b, const ClassInfo& c, const std::string& path) {
  // Two nulls count as equal, which the null middle entries of record arrays rely on.
  if (!a || !b) return (a || b) ? path + " (null in one)" : "";
  for (const MemberInfo& m : c.members) {
    const std::string p = path + "." + std::string(m.name);
    // The cast is there because address takes a mutable pointer; the records are only read through
    // it.
    void* aa = m.address(const_cast<void*>(a));
    void* ba = m.address(const_cast<void*>(b));
    std::string d;
    switch (m.kind) {
      case MemberKind::Bool: d = same(m.field<bool>(a), m.field<bool>(b)) ? "" : p; break;
      case MemberKind::Int32: d = same(m.field<int32_t>(a), m.field<int32_t>(b)) ? "" : p; break;
      case MemberKind::Single: d = same(m.field<float>(a), m.field<float>(b)) ? "" : p; break;
      case MemberKind::Double: d = same(m.field<double>(a), m.field<double>(b)) ? "" : p; break;
      case MemberKind::DateTime: d = m.field<DateTime>(a).identical(m.field<DateTime>(b)) ? "" : p; break;
      case MemberKind::String: d = same(m.field<String>(a), m.field<String>(b)) ? "" : p; break;
      case MemberKind::Enum: d = m.getEnum(a) == m.getEnum(b) ? "" : p; break;
      case MemberKind::Record: {
        const ClassInfo& rc = *m.recordClass();
        d = difference(rc.getRef(aa).get(), rc.getRef(ba).get(), rc, p);
        break;
      }
      case MemberKind::BoolArray: d = arrayDifference(m.field<Array<bool>>(a), m.field<Array<bool>>(b), p); break;
      case MemberKind::Int32Array:
        d = arrayDifference(m.field<Array<int32_t>>(a), m.field<Array<int32_t>>(b), p);
        break;
      case MemberKind::SingleArray: d = arrayDifference(m.field<Array<float>>(a), m.field<Array<float>>(b), p); break;
      case MemberKind::DoubleArray: d = arrayDifference(m.field<Array<double>>(a), m.field<Array<double>>(b), p); break;
      case MemberKind::StringArray: d = arrayDifference(m.field<Array<String>>(a), m.field<Array<String>>(b), p); break;
      case MemberKind::RecordArray:
      case MemberKind::RecordList: {
        const ClassInfo& rc = *m.recordClass();
        const bool list = m.kind == MemberKind::RecordList;
        std::shared_ptr<void> sa = list ? rc.getList(aa) : rc.getArray(aa);
        std::shared_ptr<void> sb = list ? rc.getList(ba) : rc.getArray(ba);
        if (!sa || !sb) {
          d = (sa || sb) ? p + " (null in one)" : "";
          // This leaves just the switch; d is then examined below, so a mismatch in nullness is
          // still returned.
          break;
        }
        const int32_t na = list ? rc.listCount(sa.get()) : rc.arrayLength(sa.get());
        const int32_t nb = list ? rc.listCount(sb.get()) : rc.arrayLength(sb.get());
        if (na != nb) {
          d = p + " (length)";
          break;
        }
        // The loop ends once d is set, so a later equal element cannot overwrite the difference
        // found.
        for (int32_t i = 0; i < na && d.empty(); ++i) {
          std::shared_ptr<void> ea = list ? rc.listGet(sa.get(), i) : rc.arrayGet(sa.get(), i);
          std::shared_ptr<void> eb = list ? rc.listGet(sb.get(), i) : rc.arrayGet(sb.get(), i);
          d = difference(ea.get(), eb.get(), rc, p + "[" + std::to_string(i) + "]");
        }
        break;
      }
    }
    if (!d.empty()) return d;
  }
  return "";
}

}  // namespace

void fillRecord(void* record, const ClassInfo& c, uint32_t seed) {
  // The seed is the counter's first value: a leading Int32 member gets -1 with seed 1 and the
  // minimum with seed 2. Different seeds can still agree on a member, as a leading Bool is false
  // for both 1 and 3.
  Filler f{seed};
  fill(record, c, f);
}

std::string recordDifference(const void* a, const void* b, const ClassInfo& c) {
  // The class name starts the path, and each nested level appends its member name or index.
  return difference(a, b, c, std::string(c.name));
}

}  // namespace fw::test
