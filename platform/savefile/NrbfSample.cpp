/*
 * Builds a record graph for a given class by walking its member table and filling fields through
 * typed accessors. Filler carries one counter through the whole walk, and values, nulls and
 * sharing choices are drawn from it, so the seed and the order of draws decide the outcome.
 * Records, arrays and lists recurse with a depth that bounds the graph, while maps of earlier
 * objects let later members point at the same instance.
 */
#include "platform/savefile/NrbfSample.h"

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

namespace fw {

namespace {

class Filler {
 public:
  explicit Filler(const SampleShape& s) : s_(s), n_(s.seed * 7919u) {}

  std::shared_ptr<void> record(const ClassInfo& c, int depth) {
    std::shared_ptr<void> r = c.newConstructed();
    // The onlyMember filter applies to the root alone; nested records are filled whole. A skipped
    // member keeps its constructed value and draws no tick.
    for (size_t i = 0; i < c.members.size(); ++i)
      if (depth > 0 || s_.onlyMember < 0 || static_cast<size_t>(s_.onlyMember) == i) fill(c.members[i], r.get(), depth);
    // Only finished records are shared, so sharing never makes a ring.
    last_[&c] = r;
    return r;
  }

 private:
  uint32_t tick() { return ++n_; }

  int32_t anInt() {
    uint32_t k = tick();
    // The unsigned product wraps, and the signed shift of 0 to 12 bits varies the magnitude. For k
    // = 1 the product reads as -1640531535 and the result is -820265768.
    return static_cast<int32_t>(k * 2654435761u) >> (k % 13);
  }
  float aFloat() {
    uint32_t k = tick();
    if (s_.oddFloats) switch (k % 23) {
        case 3: return std::numeric_limits<float>::quiet_NaN();
        case 7: return -0.0f;
        case 11: return -std::numeric_limits<float>::infinity();
        case 13: return std::numeric_limits<float>::denorm_min() * static_cast<float>(k);
        default: break;
      }
    return static_cast<float>(k) * 0.37f - 50.0f;
  }
  double aDouble() {
    uint32_t k = tick();
    if (s_.oddFloats) switch (k % 29) {
        case 5: return std::bit_cast<double>(0x7FF8'0000'0000'1234ULL);  // a NaN with a payload
        case 9: return -0.0;
        case 17: return std::numeric_limits<double>::infinity();
        case 19: return std::numeric_limits<double>::denorm_min() * k;
        // Finite for small k, 2.3e301 at k = 23, but overflows to infinity once k passes about
        // 1.8e8.
        case 23: return 1e300 * k;
        default: break;
      }
    return static_cast<double>(k) * 1234.5678 - 1e6 / (1.0 + k);
  }
  DateTime aDate() {
    uint32_t k = tick();
    return DateTime{630'000'000'000'000'000LL + static_cast<int64_t>(k) * 987'654'321LL, static_cast<DateKind>(k % 4)};
  }
  String aText() {
    uint32_t k = tick();
    // Tested before the next case, so k = 77 gives String() with holes on and String("") with them
    // off.
    if (s_.holes && k % 7 == 0) return String();
    if (k % 11 == 0) return String("");
    std::string t = "text " + std::to_string(k);
    // Adds quotes, a backslash, control characters and UTF-8 sequences of two, three and four
    // bytes; the last needs a surrogate pair in UTF-16.
    if (k % 5 == 0) t += " \"q\"\\\n\t\x01 \xC3\x84\xE2\x82\xAC\xF0\x9F\x98\x80";
    return String(t);
  }

  // With the flag off, && stops before tick(), so switching holes or share on shifts the values
  // drawn afterwards.
  bool hole() { return s_.holes && tick() % 9 == 0; }
  bool reuse() { return s_.share && tick() % 5 == 0; }

  std::shared_ptr<void> child(const ClassInfo& c, int depth) {
    // With maxDepth 2, records exist at depths 0, 1 and 2, and the record members of the last stay
    // null.
    if (depth >= s_.maxDepth || hole()) return nullptr;
    auto it = last_.find(&c);
    if (it != last_.end() && reuse()) return it->second;
    return record(c, depth + 1);
  }

  // Fills a primitive array member: keeps a constructed one, else makes one,
  // shares an earlier one of the same member kind, or leaves it null.
  template <class T, class Gen>
  void array(const MemberInfo& m, void* o, Gen gen) {
    Array<T>& a = m.field<Array<T>>(o);
    if (a.isNull()) {
      if (hole()) return;
      // Keyed by member kind, so a stored array has the element type T that fromStore expects
      // here.
      auto it = lastArray_.find(m.kind);
      if (it != lastArray_.end() && reuse()) {
        a = Array<T>::fromStore(it->second);
        return;
      }
      a = Array<T>::New(s_.arrayLength);
    }
    lastArray_[m.kind] = a.store();
    int32_t filled = 0;
    for (T& v : a) {
      if (s_.maxFilled >= 0 && filled++ >= s_.maxFilled) break;
      v = gen();
    }
  }

  void fill(const MemberInfo& m, void* o, int depth) {
    switch (m.kind) {
      case MemberKind::Bool: m.field<bool>(o) = tick() % 2 == 0; break;
      case MemberKind::Int32: m.field<int32_t>(o) = anInt(); break;
      case MemberKind::Single: m.field<float>(o) = aFloat(); break;
      case MemberKind::Double: m.field<double>(o) = aDouble(); break;
      case MemberKind::DateTime: m.field<DateTime>(o) = aDate(); break;
      case MemberKind::String: m.field<String>(o) = aText(); break;
      case MemberKind::Enum:
        // The remainder runs from 0 through count() inclusive, and the + 1 keeps the divisor
        // nonzero for an empty enum.
        m.setEnum(o, static_cast<int32_t>(tick() % static_cast<uint32_t>(m.enumInfo()->count() + 1)));
        break;
      case MemberKind::Record: {
        const ClassInfo& c = *m.recordClass();
        c.setRef(m.address(o), child(c, depth));
        break;
      }
      case MemberKind::RecordArray: {
        const ClassInfo& c = *m.recordClass();
        void* addr = m.address(o);
        std::shared_ptr<void> s = c.getArray(addr);
        int32_t run = 0;
        if (!s) {
          if (depth >= s_.maxDepth || hole()) return;
          auto it = lastRecordArray_.find(&c);
          if (it != lastRecordArray_.end() && reuse()) {
            c.setArray(addr, it->second);
            return;
          }
          if (s_.longNullRun > 0 && !longRunDone_) {
            run = s_.longNullRun;
            longRunDone_ = true;
          }
          s = c.newArray(s_.arrayLength + run);
          c.setArray(addr, s);
        }
        int32_t n = c.arrayLength(s.get());
        for (int32_t i = 0; i < n; ++i) {
          // Slots 1 to run stay null and the fill limit moves along with them. With arrayLength 4,
          // a run of 300 and maxFilled 2, only slots 0 and 301 of 304 are offered a child.
          if (run > 0 && i >= 1 && i <= run) continue;
          if (s_.holes && i % 3 == 2) continue;
          if (s_.maxFilled >= 0 && i >= s_.maxFilled + run) continue;
          c.arraySet(s.get(), i, child(c, depth));
        }
        // Stored only after the elements are built, so a record nested inside this array cannot
        // pick it up and close a cycle.
        lastRecordArray_[&c] = s;
        break;
      }
      case MemberKind::RecordList: {
        const ClassInfo& c = *m.recordClass();
        // Lists replace whatever the constructor made. Their elements bypass child(), so they are
        // never shared or randomly null, and they turn null one level earlier than single records
        // do.
        if (depth >= s_.maxDepth || hole()) return;
        std::shared_ptr<void> l = c.newList(s_.listCount + s_.listSpare);
        for (int32_t i = 0; i < s_.listCount; ++i)
          c.listAdd(l.get(), depth + 1 < s_.maxDepth ? record(c, depth + 1) : nullptr);
        c.listSetShape(l.get(), s_.listCount + s_.listSpare, static_cast<int32_t>(tick() % 1000));
        c.setList(m.address(o), l);
        break;
      }
      case MemberKind::BoolArray: array<bool>(m, o, [&] { return tick() % 3 == 0; }); break;
      case MemberKind::Int32Array: array<int32_t>(m, o, [&] { return anInt(); }); break;
      case MemberKind::SingleArray: array<float>(m, o, [&] { return aFloat(); }); break;
      case MemberKind::DoubleArray: array<double>(m, o, [&] { return aDouble(); }); break;
      case MemberKind::StringArray: array<String>(m, o, [&] { return aText(); }); break;
    }
  }

  // Held by reference, so the shape must outlive the Filler.
  const SampleShape& s_;
  uint32_t n_;
  bool longRunDone_ = false;
  std::unordered_map<const ClassInfo*, std::shared_ptr<void>> last_;
  std::unordered_map<const ClassInfo*, std::shared_ptr<void>> lastRecordArray_;
  std::unordered_map<MemberKind, std::shared_ptr<void>> lastArray_;
};

}  // namespace

std::shared_ptr<void> makeSample(const ClassInfo& c, const SampleShape& shape) { return Filler(shape).record(c, 0); }

}  // namespace fw
