/*
 * Turns a record graph into an NRBF stream, the binary format of .NET's BinaryFormatter, driven by
 * the member tables. Writer puts out the header, the library and the root, then takes the other
 * objects from a first-in, first-out queue; a member holds just a reference to such an object,
 * while strings and enums go inline. An object gets its id, and its place in the queue, at the
 * first reference to it, so sharing and cycles survive. The first record of a class carries the
 * full layout and later ones name that record's id. Bytes gather in Out, which must be flushed at
 * the end.
 */
#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>
#include <unordered_map>

#include "platform/savefile/Nrbf.h"
#include "platform/savefile/NrbfFormat.h"

namespace fw {

static_assert(std::endian::native == std::endian::little, "the stream's numbers are little-endian as in memory");

// Joins the configured list type with the element class and its library: listType "L", class "Foo"
// and library "Lib" give "L[[Foo, Lib]]".
std::string NrbfConfig::listTypeName(std::string_view elementClass) const {
  std::string s = listType;
  s += "[[";
  s += elementClass;
  s += ", ";
  s += libraryName;
  s += "]]";
  return s;
}

namespace {

using namespace nrbf;

// Bytes go to a fixed buffer that is handed to the sink whenever it fills.
class Out {
 public:
  // There is no flush on destruction, so the owner must call flush() last or the bytes still in
  // the buffer never reach the sink.
  explicit Out(NrbfSink& sink) : sink_(sink), buf_(new uint8_t[Chunk]) {}
  void flush() {
    if (n_) sink_.write(buf_.get(), n_);
    n_ = 0;
  }
  void u8(uint8_t v) {
    room(1);
    buf_[n_++] = v;
  }
  void kind(RecordKind k) { u8(static_cast<uint8_t>(k)); }
  // Copies the value's bytes as they lie in memory, so T must be a plain number type. room() runs
  // first, so a value is not split between two buffers.
  template <class T>
  void raw(const T& v) {
    room(sizeof(T));
    std::memcpy(buf_.get() + n_, &v, sizeof(T));
    n_ += sizeof(T);
  }
  void i32(int32_t v) { raw(v); }
  // Takes any length by filling the buffer, flushing and going on. With 65500 bytes held, a block
  // of 100 puts 36 in, flushes, then puts in the other 64. Zero bytes write nothing.
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    while (n > 0) {
      if (n_ == Chunk) flush();
      size_t take = std::min(n, Chunk - n_);
      std::memcpy(buf_.get() + n_, b, take);
      n_ += take;
      b += take;
      n -= take;
    }
  }
  // The length goes first, counted in bytes and not in characters, seven bits at a time from the
  // low end, with the high bit set on each byte that has another after it. A length of 300 (0x12C)
  // becomes 0xAC 0x02; an empty text is a single 0 byte.
  void text(std::string_view s) {
    auto n = static_cast<uint32_t>(s.size());
    while (n >= 0x80) {
      u8(static_cast<uint8_t>(n | 0x80));
      n >>= 7;
    }
    u8(static_cast<uint8_t>(n));
    bytes(s.data(), s.size());
  }

 private:
  static constexpr size_t Chunk = 64 * 1024;
  // Only for n up to Chunk: after the flush the whole buffer is free, and no more than that can be
  // promised. Longer data has to go through bytes().
  void room(size_t n) {
    if (Chunk - n_ < n) flush();
  }
  NrbfSink& sink_;
  std::unique_ptr<uint8_t[]> buf_;
  size_t n_ = 0;
};

// Gives a single value and an array of such values the same element type, since the layout states
// that type for both. Kinds that are not primitive fall to Null; classLayout does not ask for
// them.
PrimitiveType primitiveOf(MemberKind k) {
  switch (k) {
    case MemberKind::Bool:
    case MemberKind::BoolArray: return PrimitiveType::Boolean;
    case MemberKind::Int32:
    case MemberKind::Int32Array: return PrimitiveType::Int32;
    case MemberKind::Single:
    case MemberKind::SingleArray: return PrimitiveType::Single;
    case MemberKind::Double:
    case MemberKind::DoubleArray: return PrimitiveType::Double;
    case MemberKind::DateTime: return PrimitiveType::DateTime;
    default: return PrimitiveType::Null;
  }
}

// Serves one run() only: the ids, the first-record maps and the queue all build up during it and
// are not reset.
class Writer {
 public:
  Writer(NrbfSink& sink, const NrbfConfig& config) : out_(sink), config_(config) {}

  void run(const ClassInfo& rootClass, const void* root) {
    out_.kind(RecordKind::SerializedStreamHeader);
    // After the root's id come the header id (-1) and the format version, major 1 and minor 0.
    out_.i32(RootId);
    out_.i32(-1);
    out_.i32(1);
    out_.i32(0);
    out_.kind(RecordKind::BinaryLibrary);
    out_.i32(LibraryId);
    out_.text(config_.libraryName);
    // The root is entered by hand, before its members are written, so that a member pointing back
    // at it becomes a reference to RootId and not a second copy.
    ids_[root] = RootId;
    writeRecord(rootClass, root, RootId);
    // Writing one entry may queue more, so the loop ends once every object reachable from the root
    // is out. The entry is copied because pop_front destroys the original.
    while (!queue_.empty()) {
      Pending p = queue_.front();
      queue_.pop_front();
      writePending(p);
    }
    out_.kind(RecordKind::MessageEnd);
    out_.flush();
  }

 private:
  enum class Shape : uint8_t { Record, RecordArray, List, ListItems, PrimitiveArray, StringArray };
  // Holds bare addresses and no ownership. The shared pointers that writeValue fetches are gone by
  // the time the entry is written, so the graph itself must keep its objects alive and unchanged
  // until run() returns.
  struct Pending {
    Shape shape;
    MemberKind kind;       // PrimitiveArray: which one
    const ClassInfo* cls;  // Record, RecordArray, List, ListItems
    const void* object;    // the record, or the array's or list's store
    int32_t id;
  };

  // The id of an object, queueing it when it is met for the first time.
  int32_t idOf(const void* object, Shape shape, MemberKind kind, const ClassInfo* cls) {
    // Identity is the address alone. The 0 is a placeholder, so a number is used up only when the
    // object is new; the shape and class passed at that first meeting decide how it is written.
    auto [it, fresh] = ids_.try_emplace(object, 0);
    if (fresh) {
      it->second = next_++;
      queue_.push_back(Pending{shape, kind, cls, object, it->second});
    }
    return it->second;
  }

  // May name an id whose object comes later in the stream; the queue makes sure that it does come.
  void reference(int32_t id) {
    out_.kind(RecordKind::MemberReference);
    out_.i32(id);
  }

  // Picks the shortest record for the run: 1 takes the plain null, 2 to 255 a one-byte count, 256
  // and up a four-byte count. Zero writes nothing, so callers can pass a run without testing it
  // first.
  void nulls(int32_t n) {
    if (n <= 0) return;
    if (n == 1) {
      out_.kind(RecordKind::ObjectNull);
    } else if (n < 256) {
      out_.kind(RecordKind::ObjectNullMultiple256);
      out_.u8(static_cast<uint8_t>(n));
    } else {
      out_.kind(RecordKind::ObjectNullMultiple);
      out_.i32(n);
    }
  }

  // Each non-null text is written in place under a new id, even when an equal one went out before.
  // The id comes from the same counter as the objects' ids, so the two cannot clash.
  void string(const String& s) {
    if (s.isNull()) {
      out_.kind(RecordKind::ObjectNull);
      return;
    }
    out_.kind(RecordKind::BinaryObjectString);
    out_.i32(next_++);
    out_.text(s.str());
  }

  // The part of a class record after its object id: name, members, types.
  const std::string& classLayout(const ClassInfo& c) {
    auto [it, fresh] = layouts_.try_emplace(&c);
    if (!fresh) return it->second;
    std::vector<uint8_t> b;
    VectorSink sink(b);
    // A second Out collects the layout in memory, apart from the main stream.
    Out o(sink);
    o.text(c.name);
    o.i32(static_cast<int32_t>(c.members.size()));
    // The format wants three separate passes: all names, then all type tags, then the extra type
    // details, each in member order. Merging the loops would break the stream.
    for (const MemberInfo& m : c.members) o.text(m.name);
    for (const MemberInfo& m : c.members) o.u8(static_cast<uint8_t>(binaryTypeOf(m.kind)));
    for (const MemberInfo& m : c.members) {
      switch (m.kind) {
        case MemberKind::Bool:
        case MemberKind::Int32:
        case MemberKind::Single:
        case MemberKind::Double:
        case MemberKind::DateTime:
        case MemberKind::BoolArray:
        case MemberKind::Int32Array:
        case MemberKind::SingleArray:
        case MemberKind::DoubleArray: o.u8(static_cast<uint8_t>(primitiveOf(m.kind))); break;
        // Nothing to add here: the type tag alone says string or string array.
        case MemberKind::String:
        case MemberKind::StringArray: break;
        case MemberKind::Enum:
          o.text(m.enumInfo()->name);
          o.i32(LibraryId);
          break;
        case MemberKind::Record:
          o.text(m.recordClass()->name);
          o.i32(LibraryId);
          break;
        case MemberKind::RecordArray:
          // The detail names the array type, so a member holding records of class Foo says
          // "Foo[]". The list case below gives a type name with no library id, because it is
          // tagged as a system class.
          o.text(std::string(m.recordClass()->name) + "[]");
          o.i32(LibraryId);
          break;
        case MemberKind::RecordList: o.text(config_.listTypeName(m.recordClass()->name)); break;
      }
    }
    o.i32(LibraryId);
    // Needed before b is read: until then the bytes are still in o's buffer and b may be empty.
    o.flush();
    it->second.assign(b.begin(), b.end());
    return it->second;
  }

  // Must agree with the details classLayout writes, as the tag tells a reader which detail to
  // expect. The default covers the single bool, number and date-time kinds.
  static BinaryType binaryTypeOf(MemberKind k) {
    switch (k) {
      case MemberKind::String: return BinaryType::String;
      case MemberKind::Enum:
      case MemberKind::Record:
      case MemberKind::RecordArray: return BinaryType::Class;
      case MemberKind::RecordList: return BinaryType::SystemClass;
      case MemberKind::BoolArray:
      case MemberKind::Int32Array:
      case MemberKind::SingleArray:
      case MemberKind::DoubleArray: return BinaryType::PrimitiveArray;
      case MemberKind::StringArray: return BinaryType::StringArray;
      default: return BinaryType::Primitive;
    }
  }

  void writeRecord(const ClassInfo& c, const void* object, int32_t id) {
    // Remembers the id of the first record of this class. If that was 5 and this one is 9, the
    // stream gets ClassWithId, 9, 5, and the reader takes names and types from record 5.
    auto [first, fresh] = classFirst_.try_emplace(&c, id);
    if (fresh) {
      out_.kind(RecordKind::ClassWithMembersAndTypes);
      out_.i32(id);
      const std::string& layout = classLayout(c);
      out_.bytes(layout.data(), layout.size());
    } else {
      out_.kind(RecordKind::ClassWithId);
      out_.i32(id);
      out_.i32(first->second);
    }
    // The values carry no names and mostly no tags, so their order has to be the one classLayout
    // used.
    for (const MemberInfo& m : c.members) writeValue(m, object);
  }

  template <class T>
  const T& at(const MemberInfo& m, const void* object) {
    return m.field<T>(object);
  }

  // Primitive values go out bare, as the layout already gave their type. Strings and enums follow
  // as whole records in place; records, arrays and lists become a null or a reference, and their
  // contents wait in the queue.
  void writeValue(const MemberInfo& m, const void* o) {
    switch (m.kind) {
      case MemberKind::Bool: out_.u8(at<bool>(m, o) ? 1 : 0); break;
      case MemberKind::Int32: out_.raw(at<int32_t>(m, o)); break;
      case MemberKind::Single: out_.raw(at<float>(m, o)); break;
      case MemberKind::Double: out_.raw(at<double>(m, o)); break;
      case MemberKind::DateTime: out_.raw(at<DateTime>(m, o).toBinary()); break;
      case MemberKind::String: string(at<String>(m, o)); break;
      case MemberKind::Enum: enumValue(*m.enumInfo(), m.getEnum(o)); break;
      case MemberKind::Record: {
        const ClassInfo& c = *m.recordClass();
        std::shared_ptr<void> r = c.getRef(m.address(const_cast<void*>(o)));
        if (!r) out_.kind(RecordKind::ObjectNull);
        else reference(idOf(r.get(), Shape::Record, m.kind, &c));
        break;
      }
      case MemberKind::RecordArray: {
        const ClassInfo& c = *m.recordClass();
        std::shared_ptr<void> s = c.getArray(m.address(const_cast<void*>(o)));
        if (!s) out_.kind(RecordKind::ObjectNull);
        else reference(idOf(s.get(), Shape::RecordArray, m.kind, &c));
        break;
      }
      case MemberKind::RecordList: {
        const ClassInfo& c = *m.recordClass();
        std::shared_ptr<void> s = c.getList(m.address(const_cast<void*>(o)));
        if (!s) out_.kind(RecordKind::ObjectNull);
        else reference(idOf(s.get(), Shape::List, m.kind, &c));
        break;
      }
      case MemberKind::BoolArray: primitiveArrayMember<bool>(m, o); break;
      case MemberKind::Int32Array: primitiveArrayMember<int32_t>(m, o); break;
      case MemberKind::SingleArray: primitiveArrayMember<float>(m, o); break;
      case MemberKind::DoubleArray: primitiveArrayMember<double>(m, o); break;
      case MemberKind::StringArray: primitiveArrayMember<String>(m, o, Shape::StringArray); break;
    }
  }

  // The store is what identifies an array, so two members sharing one store refer to one id. The
  // member kind travels along so that writePending can pick the element type later.
  template <class T>
  void primitiveArrayMember(const MemberInfo& m, const void* o, Shape shape = Shape::PrimitiveArray) {
    std::shared_ptr<void> s = at<Array<T>>(m, o).store();
    if (!s) out_.kind(RecordKind::ObjectNull);
    else reference(idOf(s.get(), shape, m.kind, nullptr));
  }

  // An enum is written in place as a small class record with one Int32 member. Its id is negated
  // but still uses up a number: with next_ at 7 the record gets -7 and the next object 8. Later
  // values of the same enum name the first one's negative id.
  void enumValue(const EnumInfo& e, int32_t value) {
    int32_t id = -(next_++);
    auto [first, fresh] = enumFirst_.try_emplace(&e, id);
    if (fresh) {
      out_.kind(RecordKind::ClassWithMembersAndTypes);
      out_.i32(id);
      out_.text(e.name);
      out_.i32(1);
      out_.text("value__");
      out_.u8(static_cast<uint8_t>(BinaryType::Primitive));
      out_.u8(static_cast<uint8_t>(PrimitiveType::Int32));
      out_.i32(LibraryId);
    } else {
      out_.kind(RecordKind::ClassWithId);
      out_.i32(id);
      out_.i32(first->second);
    }
    out_.i32(value);
  }

  // T must be the type the store was made for, since the pointer is cast unchecked. The elements
  // go out as one block of memory; an empty array is just its header.
  template <class T>
  void primitiveArray(const void* store, int32_t id, PrimitiveType type) {
    const auto* s = static_cast<const typename Array<T>::Store*>(store);
    out_.kind(RecordKind::ArraySinglePrimitive);
    out_.i32(id);
    out_.i32(s->length);
    out_.u8(static_cast<uint8_t>(type));
    out_.bytes(s->data.get(), sizeof(T) * static_cast<size_t>(s->length));
  }

  // Entries of a reference array: `get(i)` is null or an object to refer to.
  template <class Get>
  void referenceEntries(const ClassInfo& c, int32_t length, Get get) {
    // Nulls are only counted until a real entry or the end turns up. Null, null, A, null gives a
    // run of 2, a reference to A, then a run of 1.
    int32_t run = 0;
    for (int32_t i = 0; i < length; ++i) {
      std::shared_ptr<void> e = get(i);
      if (!e) {
        ++run;
        continue;
      }
      nulls(run);
      run = 0;
      reference(idOf(e.get(), Shape::Record, MemberKind::Record, &c));
    }
    // Writes the nulls at the tail; without it the array would hold fewer entries than its header
    // says.
    nulls(run);
  }

  // One dimension, so rank 1 and a single length. The length must equal the entries that follow,
  // with each null in a run counted.
  void recordArrayHeader(const ClassInfo& c, int32_t id, int32_t length) {
    out_.kind(RecordKind::BinaryArray);
    out_.i32(id);
    out_.u8(static_cast<uint8_t>(ArrayShape::Single));
    out_.i32(1);
    out_.i32(length);
    out_.u8(static_cast<uint8_t>(BinaryType::Class));
    out_.text(c.name);
    out_.i32(LibraryId);
  }

  void writePending(const Pending& p) {
    switch (p.shape) {
      case Shape::Record: writeRecord(*p.cls, p.object, p.id); break;
      case Shape::RecordArray: {
        const ClassInfo& c = *p.cls;
        int32_t n = c.arrayLength(p.object);
        recordArrayHeader(c, p.id, n);
        referenceEntries(c, n, [&](int32_t i) { return c.arrayGet(p.object, i); });
        break;
      }
      case Shape::List: {
        const ClassInfo& c = *p.cls;
        // Keyed by element class, because each element class makes a list type of its own, and
        // kept apart from classFirst_ so that a list is not taken for a record of that class.
        auto [first, fresh] = listFirst_.try_emplace(&c, p.id);
        if (fresh) {
          out_.kind(RecordKind::SystemClassWithMembersAndTypes);
          out_.i32(p.id);
          out_.text(config_.listTypeName(c.name));
          out_.i32(3);
          out_.text("_items");
          out_.text("_size");
          out_.text("_version");
          out_.u8(static_cast<uint8_t>(BinaryType::Class));
          out_.u8(static_cast<uint8_t>(BinaryType::Primitive));
          out_.u8(static_cast<uint8_t>(BinaryType::Primitive));
          out_.text(std::string(c.name) + "[]");
          out_.i32(LibraryId);
          out_.u8(static_cast<uint8_t>(PrimitiveType::Int32));
          out_.u8(static_cast<uint8_t>(PrimitiveType::Int32));
        } else {
          out_.kind(RecordKind::ClassWithId);
          out_.i32(p.id);
          out_.i32(first->second);
        }
        // The items array belongs to this list alone, so it needs no entry
        // in the identity map.
        int32_t items = next_++;
        // The entry keeps the list's own address, from which the ListItems case reads the
        // elements.
        queue_.push_back(Pending{Shape::ListItems, p.kind, &c, p.object, items});
        reference(items);
        out_.i32(c.listCount(p.object));
        out_.i32(c.listVersion(p.object));
        break;
      }
      case Shape::ListItems: {
        const ClassInfo& c = *p.cls;
        int32_t count = c.listCount(p.object);
        int32_t capacity = c.listCapacity(p.object);
        // The items array is as long as the capacity, but never shorter than the count. With count
        // 3 and capacity 5 the header says 5, three entries follow, then a run of 2 nulls.
        if (capacity < count) capacity = count;
        recordArrayHeader(c, p.id, capacity);
        referenceEntries(c, capacity, [&](int32_t i) { return i < count ? c.listGet(p.object, i) : nullptr; });
        break;
      }
      case Shape::PrimitiveArray:
        switch (p.kind) {
          case MemberKind::BoolArray: primitiveArray<bool>(p.object, p.id, PrimitiveType::Boolean); break;
          case MemberKind::Int32Array: primitiveArray<int32_t>(p.object, p.id, PrimitiveType::Int32); break;
          case MemberKind::SingleArray: primitiveArray<float>(p.object, p.id, PrimitiveType::Single); break;
          // Only DoubleArray is left: primitiveArrayMember queues this shape for the four
          // primitive array kinds alone.
          default: primitiveArray<double>(p.object, p.id, PrimitiveType::Double); break;
        }
        break;
      case Shape::StringArray: {
        const auto* s = static_cast<const Array<String>::Store*>(p.object);
        out_.kind(RecordKind::ArraySingleString);
        out_.i32(p.id);
        out_.i32(s->length);
        // Runs of nulls work as in referenceEntries, but the texts stand in the array themselves.
        int32_t run = 0;
        for (int32_t i = 0; i < s->length; ++i) {
          if (s->data[i].isNull()) {
            ++run;
            continue;
          }
          nulls(run);
          run = 0;
          string(s->data[i]);
        }
        nulls(run);
        break;
      }
    }
  }

  Out out_;
  const NrbfConfig& config_;
  // One counter for objects, items arrays, strings and, negated, enums. It starts just past the
  // library's id.
  int32_t next_ = LibraryId + 1;
  std::unordered_map<const void*, int32_t> ids_;
  // These maps go by the address of the class or enum table, so a class must be described by one
  // and the same ClassInfo throughout the graph.
  std::unordered_map<const ClassInfo*, int32_t> classFirst_;
  std::unordered_map<const ClassInfo*, int32_t> listFirst_;
  std::unordered_map<const EnumInfo*, int32_t> enumFirst_;
  std::unordered_map<const ClassInfo*, std::string> layouts_;
  std::deque<Pending> queue_;
};

}  // namespace

void writeNrbf(const ClassInfo& rootClass, const void* root, NrbfSink& sink, const NrbfConfig& config) {
  // Checked before a Writer exists, so nothing has reached the sink when this throws.
  if (!root) throw std::invalid_argument("writeNrbf: the root record is null");
  Writer(sink, config).run(rootClass, root);
}

std::vector<uint8_t> writeNrbf(const ClassInfo& rootClass, const void* root, const NrbfConfig& config) {
  std::vector<uint8_t> out;
  VectorSink sink(out);
  writeNrbf(rootClass, root, sink, config);
  return out;
}

}  // namespace fw
