// Test tools for save streams, independent of the codec: a builder that
// writes records by hand (to make streams the writer never would) and a
// scanner that lists the records of a stream.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/savefile/NrbfFormat.h"

namespace fw::streamkit {

using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::RecordKind;

// Appends records to b, and the methods return the builder so that calls chain in stream order.
// Nothing checks ids, counts or order: after a class or array record the caller must add the
// values it announced, unless a broken stream is wanted. Numbers are copied in the machine's own
// byte order.
struct Builder {
  std::vector<uint8_t> b;

  Builder& u8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Builder& kind(RecordKind k) { return u8(static_cast<uint8_t>(k)); }
  Builder& i32(int32_t v) {
    uint8_t t[4];
    std::memcpy(t, &v, 4);
    b.insert(b.end(), t, t + 4);
    return *this;
  }
  template <class T>
  Builder& raw(T v) {
    uint8_t t[sizeof(T)];
    std::memcpy(t, &v, sizeof(T));
    b.insert(b.end(), t, t + sizeof(T));
    return *this;
  }
  // The length goes first, seven bits to a byte with the low bits in front, and the high bit says
  // that another byte follows. A length of 300 becomes AC 02. It counts bytes, not characters.
  Builder& text(const std::string& s) {
    uint32_t n = static_cast<uint32_t>(s.size());
    while (n >= 0x80) u8(static_cast<uint8_t>(n | 0x80)), n >>= 7;
    u8(static_cast<uint8_t>(n));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  // After the root id come the header id -1 and the format version, 1 and 0.
  Builder& header(int32_t root = 1) { return kind(RecordKind::SerializedStreamHeader).i32(root).i32(-1).i32(1).i32(0); }
  Builder& library(int32_t id = 2, const std::string& name = "Lib") {
    return kind(RecordKind::BinaryLibrary).i32(id).text(name);
  }
  Builder& end() { return kind(RecordKind::MessageEnd); }
  Builder& null() { return kind(RecordKind::ObjectNull); }
  Builder& ref(int32_t id) { return kind(RecordKind::MemberReference).i32(id); }
  Builder& string(int32_t id, const std::string& s) { return kind(RecordKind::BinaryObjectString).i32(id).text(s); }

  // A member for classWithTypes: name, binary type and its extra info.
  struct M {
    std::string name;
    BinaryType type;
    // Written just for Primitive and PrimitiveArray members; typeName goes out just for Class and
    // SystemClass ones.
    PrimitiveType prim = PrimitiveType::Int32;
    std::string typeName;
  };
  static M prim(const std::string& n, PrimitiveType p) { return {n, BinaryType::Primitive, p, {}}; }
  static M cls(const std::string& n, const std::string& t) { return {n, BinaryType::Class, {}, t}; }
  static M str(const std::string& n) { return {n, BinaryType::String, {}, {}}; }
  static M primArray(const std::string& n, PrimitiveType p) { return {n, BinaryType::PrimitiveArray, p, {}}; }

  // Writes the class description alone. The member values must follow in the order of ms:
  // primitives as bare bytes, the others as records.
  Builder& classWithTypes(int32_t id, const std::string& name, const std::vector<M>& ms, int32_t lib = 2,
                          bool system = false) {
    kind(system ? RecordKind::SystemClassWithMembersAndTypes : RecordKind::ClassWithMembersAndTypes).i32(id).text(name);
    i32(static_cast<int32_t>(ms.size()));
    // The format keeps names, types and extra info in three columns, not member by member, and
    // Scanner::layout reads them back in the same order.
    for (const M& m : ms) text(m.name);
    for (const M& m : ms) u8(static_cast<uint8_t>(m.type));
    for (const M& m : ms) {
      if (m.type == BinaryType::Primitive || m.type == BinaryType::PrimitiveArray) u8(static_cast<uint8_t>(m.prim));
      if (m.type == BinaryType::Class) text(m.typeName).i32(lib);
      if (m.type == BinaryType::SystemClass) text(m.typeName);
    }
    // A system class belongs to no library, so its record ends without a library id.
    if (!system) i32(lib);
    return *this;
  }
  Builder& classWithId(int32_t id, int32_t meta) { return kind(RecordKind::ClassWithId).i32(id).i32(meta); }
  Builder& enumValue(int32_t id, const std::string& name, int32_t v, int32_t meta = 0) {
    // A nonzero meta is the id of an earlier object of the same enum, whose layout is used again
    // and not repeated. With 0 the full layout is written, one Int32 member, and name is needed.
    if (meta) classWithId(id, meta);
    else classWithTypes(id, name, {prim("value__", PrimitiveType::Int32)});
    return i32(v);
  }
  // The 0 and the 1 after the id mean a plain array of one dimension. The caller adds the entries,
  // which must fill length slots, a null run counting as many slots as it has nulls.
  Builder& recordArray(int32_t id, const std::string& elem, int32_t length, int32_t lib = 2) {
    return kind(RecordKind::BinaryArray)
        .i32(id)
        .u8(0)
        .i32(1)
        .i32(length)
        .u8(static_cast<uint8_t>(BinaryType::Class))
        .text(elem)
        .i32(lib);
  }
  Builder& primitiveArray(int32_t id, PrimitiveType p, int32_t length) {
    return kind(RecordKind::ArraySinglePrimitive).i32(id).i32(length).u8(static_cast<uint8_t>(p));
  }
  Builder& stringArray(int32_t id, int32_t length) { return kind(RecordKind::ArraySingleString).i32(id).i32(length); }
  // Picks the shortest record for the run: one null takes 1 byte, 2 to 255 take 2 bytes, and from
  // 256 on the count needs four bytes of its own, 5 in all.
  Builder& nulls(int32_t n) {
    if (n == 1) return null();
    if (n < 256) return kind(RecordKind::ObjectNullMultiple256).u8(static_cast<uint8_t>(n));
    return kind(RecordKind::ObjectNullMultiple).i32(n);
  }
};

// One record of a stream as the scanner saw it.
struct Rec {
  uint8_t kind;
  int32_t id = 0;      // object id; MemberReference: the id referred to
  // For ArraySinglePrimitive this holds the primitive type of the elements.
  int32_t meta = 0;    // ClassWithId: the metadata id; null runs: the count
  std::string name;    // class, library or element class name; string text
  int32_t length = 0;  // arrays
  int depth = 0;       // 0: top level, 1: a member value or entry
};

// Lists every record of a stream written with the record kinds a save
// stream uses. Throws std::runtime_error on anything else.
class Scanner {
 public:
  explicit Scanner(const std::vector<uint8_t>& b) : b_(b) {}

  // Reads top-level records up to and including MessageEnd; bytes after it are not looked at.
  // Nested records are already in out_ when record() returns, so the push here adds either a plain
  // record or the marker.
  std::vector<Rec> scan() {
    for (;;) {
      Rec r = record(0);
      out_.push_back(r);
      if (r.kind == static_cast<uint8_t>(RecordKind::MessageEnd)) break;
    }
    return out_;
  }

 private:
  // Two lists with one slot per member. A slot in prims has meaning where the type is 0 or 7, and
  // stays 0 elsewhere.
  struct Layout {
    std::vector<uint8_t> types, prims;
  };
  uint8_t u8() {
    if (p_ >= b_.size()) throw std::runtime_error("truncated");
    return b_[p_++];
  }
  int32_t i32() {
    if (p_ + 4 > b_.size()) throw std::runtime_error("truncated");
    int32_t v;
    std::memcpy(&v, &b_[p_], 4);
    p_ += 4;
    return v;
  }
  // Undoes Builder::text: AC 02 gives 0x2C plus 2 << 7, which is 300.
  std::string text() {
    uint32_t n = 0;
    for (int s = 0;; s += 7) {
      uint8_t c = u8();
      n |= (c & 0x7Fu) << s;
      if (!(c & 0x80)) break;
    }
    if (p_ + n > b_.size()) throw std::runtime_error("truncated");
    std::string s(reinterpret_cast<const char*>(&b_[p_]), n);
    p_ += n;
    return s;
  }
  // Sizes in bytes of the primitive codes the scanner knows. Another code must throw, because with
  // a wrong size everything after it would be read out of step.
  static size_t primSize(uint8_t p) {
    switch (p) {
      case 1: return 1;
      case 8:
      case 11: return 4;
      case 6:
      case 13: return 8;
      default: throw std::runtime_error("primitive " + std::to_string(p));
    }
  }
  // Primitive members have no record of their own, so they are stepped over by size and leave no
  // Rec. A step past the end shows at the next read, which throws "truncated".
  void values(const Layout& l, int depth) {
    for (size_t i = 0; i < l.types.size(); ++i) {
      if (l.types[i] == 0) p_ += primSize(l.prims[i]);
      else out_.push_back(record(depth + 1));
    }
  }
  Layout layout(bool withLib) {
    int32_t n = i32();
    Layout l;
    // The names are read just to move past them.
    for (int32_t i = 0; i < n; ++i) text();
    for (int32_t i = 0; i < n; ++i) l.types.push_back(u8());
    l.prims.resize(l.types.size());
    for (size_t i = 0; i < l.types.size(); ++i) {
      uint8_t t = l.types[i];
      if (t == 0 || t == 7) l.prims[i] = u8();
      else if (t == 3) text();
      else if (t == 4) text(), i32();
    }
    if (withLib) i32();
    return l;
  }
  void entries(int32_t n, int depth) {
    for (int32_t i = 0; i < n;) {
      Rec r = record(depth + 1);
      out_.push_back(r);
      bool run = r.kind == 10 || r.kind == 13 || r.kind == 14;
      // A null run fills several slots with one record. An array of 5 holding a reference, a run
      // of 3 and a reference ends after three records, not five.
      i += run ? r.meta : 1;
    }
  }
  // Reads one record with whatever belongs to it. Plain records are returned for the caller to
  // push; those with values push themselves first and return the marker.
  Rec record(int depth) {
    Rec r;
    r.depth = depth;
    r.kind = u8();
    switch (r.kind) {
      case 0:
        r.id = i32();
        i32();
        i32();
        i32();
        break;
      case 1: {
        r.id = i32();
        r.meta = i32();
        out_.push_back(r);
        values(layouts_.at(r.meta), depth);
        return take();
      }
      case 4:
      case 5: {
        r.id = i32();
        r.name = text();
        // Stored before the values are read, since a value nested in this object may already name
        // this id as its layout.
        layouts_[r.id] = layout(r.kind == 5);
        out_.push_back(r);
        values(layouts_[r.id], depth);
        return take();
      }
      case 6:
        r.id = i32();
        r.name = text();
        break;
      case 7: {
        r.id = i32();
        if (u8() != 0 || i32() != 1) throw std::runtime_error("array shape");
        r.length = i32();
        if (u8() != 4) throw std::runtime_error("array element type");
        r.name = text();
        i32();
        out_.push_back(r);
        entries(r.length, depth);
        return take();
      }
      case 9: r.id = i32(); break;
      case 10: r.meta = 1; break;
      case 11: break;
      case 12:
        r.id = i32();
        r.name = text();
        break;
      case 13: r.meta = u8(); break;
      case 14: r.meta = i32(); break;
      case 15: {
        r.id = i32();
        r.length = i32();
        uint8_t p = u8();
        r.meta = p;
        // The elements are bare bytes, skipped in one step: three of 4 bytes move p_ by 12.
        p_ += primSize(p) * static_cast<size_t>(r.length);
        break;
      }
      case 17: {
        r.id = i32();
        r.length = i32();
        out_.push_back(r);
        entries(r.length, depth);
        return take();
      }
      default: throw std::runtime_error("record kind " + std::to_string(r.kind));
    }
    return r;
  }
  // A record with values was pushed before them, to keep stream order; the
  // caller pushes this marker instead, and scan() drops it.
  Rec take() {
    Rec marker;
    // record() throws on a kind byte of 0xFF, so no record from the stream can be mistaken for the
    // marker.
    marker.kind = 0xFF;
    return marker;
  }

  // Held by reference, so the bytes must outlive the scanner.
  const std::vector<uint8_t>& b_;
  size_t p_ = 0;
  // values() walks a reference into this map while nested records add layouts to it. That works
  // because inserting into a std::map leaves references to its elements valid; a vector or hash
  // map with open addressing would not do.
  std::map<int32_t, Layout> layouts_;
  std::vector<Rec> out_;
};

// Takes out the markers, so that an index into the result counts real records in stream order.
inline std::vector<Rec> scan(const std::vector<uint8_t>& b) {
  std::vector<Rec> all = Scanner(b).scan();
  std::vector<Rec> out;
  for (const Rec& r : all)
    if (r.kind != 0xFF) out.push_back(r);
  return out;
}

}  // namespace fw::streamkit
