// Reading a save stream.
//
// One pass over the bytes builds every record blank and fills it in place;
// each reference is noted with the slot it fills and connected once the
// whole stream is read, so references may point forwards. The stream's
// member tables are bound to the classes' by name once per class record, and
// each stored member type is checked against the member's kind there, so the
// per-value work is a switch on a prepared plan.
//
// Nothing a length says is believed before the bytes behind it are there: a
// string or primitive array longer than the bytes left fails at once, and the
// entries of all reference arrays together (whose null runs can be tiny in
// the stream) are held to a budget proportional to the stream's size.
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/savefile/Nrbf.h"
#include "platform/savefile/NrbfFormat.h"

namespace fw {

NrbfError::NrbfError(size_t at, const std::string& what)
    : std::runtime_error("offset " + std::to_string(at) + ": " + what), offset(at) {}

namespace nrbf {

const char* recordKindName(uint8_t kind) {
  switch (kind) {
    case 0: return "SerializedStreamHeader";
    case 1: return "ClassWithId";
    case 2: return "SystemClassWithMembers";
    case 3: return "ClassWithMembers";
    case 4: return "SystemClassWithMembersAndTypes";
    case 5: return "ClassWithMembersAndTypes";
    case 6: return "BinaryObjectString";
    case 7: return "BinaryArray";
    case 8: return "MemberPrimitiveTyped";
    case 9: return "MemberReference";
    case 10: return "ObjectNull";
    case 11: return "MessageEnd";
    case 12: return "BinaryLibrary";
    case 13: return "ObjectNullMultiple256";
    case 14: return "ObjectNullMultiple";
    case 15: return "ArraySinglePrimitive";
    case 16: return "ArraySingleObject";
    case 17: return "ArraySingleString";
    case 21: return "MethodCall";
    case 22: return "MethodReturn";
    default: return "unknown";
  }
}

const char* primitiveTypeName(uint8_t type) {
  switch (type) {
    case 1: return "Boolean";
    case 2: return "Byte";
    case 3: return "Char";
    case 5: return "Decimal";
    case 6: return "Double";
    case 7: return "Int16";
    case 8: return "Int32";
    case 9: return "Int64";
    case 10: return "SByte";
    case 11: return "Single";
    case 12: return "TimeSpan";
    case 13: return "DateTime";
    case 14: return "UInt16";
    case 15: return "UInt32";
    case 16: return "UInt64";
    case 17: return "Null";
    case 18: return "String";
    default: return "unknown";
  }
}

}  // namespace nrbf

// ---------------------------------------------------------------------------
// The classes a reader knows.

NrbfReader::NrbfReader(const ClassInfo& rootClass, NrbfConfig config) : config_(std::move(config)) {
  // Depth-first over the member tables; a class met again while it is still
  // open means a class can reach itself.
  std::unordered_map<const ClassInfo*, bool> open;  // true while on the path
  struct Frame {
    const ClassInfo* c;
    size_t next;
  };
  std::vector<Frame> stack{{&rootClass, 0}};
  open[&rootClass] = true;
  classes_[rootClass.name] = &rootClass;
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next == f.c->members.size()) {
      open[f.c] = false;
      stack.pop_back();
      continue;
    }
    const MemberInfo& m = f.c->members[f.next++];
    if (m.kind == MemberKind::Enum) {
      const EnumInfo* e = m.enumInfo();
      enums_.emplace(e->name, e);
      continue;
    }
    if (!m.recordClass) continue;
    const ClassInfo* c = m.recordClass();
    auto [it, fresh] = open.try_emplace(c, true);
    if (!fresh) {
      if (it->second) selfReaching_ = true;
      continue;
    }
    classes_.emplace(c->name, c);
    stack.push_back({c, 0});
  }
}

const ClassInfo* NrbfReader::findClass(std::string_view name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : it->second;
}

const EnumInfo* NrbfReader::findEnum(std::string_view name) const {
  auto it = enums_.find(name);
  return it == enums_.end() ? nullptr : it->second;
}

const ClassInfo* NrbfReader::listElement(std::string_view typeName) const {
  // "<listType>[[Element, any library]]"
  std::string_view prefix = config_.listType;
  if (typeName.substr(0, prefix.size()) != prefix) return nullptr;
  typeName.remove_prefix(prefix.size());
  if (typeName.substr(0, 2) != "[[" || typeName.size() < 4 || typeName.substr(typeName.size() - 2) != "]]")
    return nullptr;
  std::string_view inner = typeName.substr(2, typeName.size() - 4);
  size_t end = inner.find_first_of(",]");
  std::string_view elem = inner.substr(0, end);
  while (!elem.empty() && elem.back() == ' ') elem.remove_suffix(1);
  return findClass(elem);
}

namespace {

using namespace nrbf;

// Entries that reference arrays may declare, per byte of stream, on top of a
// fixed allowance: far above what any real save holds (a null run of 255
// entries takes two bytes), yet a small file cannot ask for gigabytes.
constexpr int64_t EntriesPerByte = 16;
constexpr int64_t EntriesAllowance = 1 << 16;

enum class ObjKind : uint8_t {
  Record,
  RecordArray,
  List,
  BoolArray,
  Int32Array,
  SingleArray,
  DoubleArray,
  StringArray,
  String,
  Other,  // parsed and dropped: a class or array no kept member can hold
};

struct Obj {
  ObjKind kind;
  const ClassInfo* cls;     // Record, RecordArray and List: the (element) class
  std::shared_ptr<void> p;  // the record, the array's or list's store, or a String
};

// Objects by id. Writers number objects densely from 1 (enum records from -1
// down), so ids up to a bound proportional to the stream index two flat
// tables; any other id goes to a hash map.
class IdTable {
 public:
  explicit IdTable(size_t streamSize) : limit_(streamSize / 4 + 64) { objs_.reserve(streamSize / 64 + 16); }

  // Null when the id is taken.
  Obj* add(int32_t id, Obj o) {
    uint32_t* s = slot(id, true);
    if (*s) return nullptr;
    objs_.push_back(std::move(o));
    *s = static_cast<uint32_t>(objs_.size());
    return &objs_.back();
  }
  const Obj* find(int32_t id) {
    uint32_t* s = slot(id, false);
    return s && *s ? &objs_[*s - 1] : nullptr;
  }
  std::vector<Obj>& all() { return objs_; }

 private:
  uint32_t* slot(int32_t id, bool grow) {
    uint64_t i = id >= 0 ? static_cast<uint64_t>(id) : static_cast<uint64_t>(-static_cast<int64_t>(id));
    std::vector<uint32_t>& t = id >= 0 ? pos_ : neg_;
    if (i < limit_) {
      if (i >= t.size()) {
        if (!grow) return nullptr;
        t.resize(std::min<uint64_t>(limit_, std::max<uint64_t>(i + 1, t.size() * 2)), 0);
      }
      return &t[i];
    }
    if (!grow) {
      auto it = other_.find(id);
      return it == other_.end() ? nullptr : &it->second;
    }
    return &other_[id];
  }

  uint64_t limit_;
  std::vector<uint32_t> pos_, neg_;
  std::unordered_map<int32_t, uint32_t> other_;
  std::vector<Obj> objs_;
};

const char* objKindName(ObjKind k) {
  switch (k) {
    case ObjKind::Record: return "a record";
    case ObjKind::RecordArray: return "an array of records";
    case ObjKind::List: return "a list";
    case ObjKind::BoolArray: return "a bool array";
    case ObjKind::Int32Array: return "an int array";
    case ObjKind::SingleArray: return "a float array";
    case ObjKind::DoubleArray: return "a double array";
    case ObjKind::StringArray: return "a string array";
    case ObjKind::String: return "a string";
    case ObjKind::Other: return "an object of no known class";
  }
  return "?";
}

ObjKind arrayObjKind(MemberKind k) {
  switch (k) {
    case MemberKind::BoolArray: return ObjKind::BoolArray;
    case MemberKind::Int32Array: return ObjKind::Int32Array;
    case MemberKind::SingleArray: return ObjKind::SingleArray;
    case MemberKind::DoubleArray: return ObjKind::DoubleArray;
    case MemberKind::StringArray: return ObjKind::StringArray;
    case MemberKind::RecordArray: return ObjKind::RecordArray;
    case MemberKind::RecordList: return ObjKind::List;
    default: return ObjKind::Record;
  }
}

// One member of a class record as the stream declares it, bound to the
// class's member of that name (or to none: parsed and dropped).
struct StreamMember {
  std::string name;
  BinaryType type;
  uint8_t primitive = 0;  // Primitive and PrimitiveArray
  std::string typeName;   // SystemClass and Class
  const MemberInfo* target = nullptr;
};

struct Layout {
  enum Role : uint8_t { Record, List, Enum, Unknown } role = Unknown;
  std::string name;
  const ClassInfo* cls = nullptr;  // Record: the class; List: the element class
  std::vector<StreamMember> members;
  int32_t itemsAt = -1, sizeAt = -1, versionAt = -1;  // List: member positions
};

// A slot that a reference fills once every object is known.
struct Fix {
  enum Where : uint8_t { Member, Entry, StringEntry } where;
  int32_t id;
  void* slot;                // Member: the field; Entry: the array store; StringEntry: the String
  const MemberInfo* member;  // Member: which one
  const ClassInfo* cls;      // Member: the owner; Entry: the element class
  int32_t arrayId, index;    // Entry, StringEntry: for messages
  size_t at;                 // offset of the reference
};

struct ListFix {
  void* store;
  const ClassInfo* cls;
  int32_t id;
  int32_t itemsId;  // 0: null or absent
  int32_t size;
  int32_t version;
  size_t at;
};

class Parser {
 public:
  Parser(const NrbfReader& reader, std::span<const uint8_t> bytes, const ClassInfo* expected)
      : reader_(reader),
        expected_(expected),
        config_(reader.config()),
        b_(bytes),
        budget_(EntriesAllowance + EntriesPerByte * static_cast<int64_t>(bytes.size())),
        objs_(bytes.size()) {}

  NrbfReadResult run() {
    NrbfReadResult r;
    try {
      parse();
      resolve();
      const Obj& root = object(rootId_, 0, "the header");
      std::string name = root.kind == ObjKind::Record ? std::string(root.cls->name) : rootName_;
      if (expected_ && (root.kind != ObjKind::Record || root.cls != expected_))
        fail(0, "the root is " + (name.empty() ? std::string(objKindName(root.kind)) : "a " + name) + ", not a " +
                    std::string(expected_->name));
      if (root.kind != ObjKind::Record)
        fail(0, "the root is " + (name.empty() ? std::string(objKindName(root.kind))
                                               : "a " + name + ", a class this reader does not know"));
      r.root = root.p;
      r.rootClass = root.cls;
      r.bytesRead = pos_;
    } catch (const NrbfError& e) {
      r.error = e.what();
    } catch (const std::bad_alloc&) {
      r.error = "offset " + std::to_string(pos_) + ": out of memory";
    }
    if (!r.ok()) {
      r.root = nullptr;
      r.rootClass = nullptr;
      if (reader_.selfReaching()) cutLinks();
    }
    objs_.all().clear();
    return r;
  }

 private:
  [[noreturn]] void fail(size_t at, const std::string& what) const { throw NrbfError(at, what); }

  // ---- bytes
  void need(size_t n) const {
    if (b_.size() - pos_ < n)
      fail(pos_, "the stream ends early (" + std::to_string(n) + " bytes needed, " + std::to_string(b_.size() - pos_) +
                     " left)");
  }
  size_t left() const { return b_.size() - pos_; }
  uint8_t u8() {
    need(1);
    return b_[pos_++];
  }
  template <class T>
  T raw() {
    need(sizeof(T));
    T v;
    std::memcpy(&v, b_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return v;
  }
  int32_t i32() { return raw<int32_t>(); }
  int32_t count(const char* what) {
    size_t at = pos_;
    int32_t n = i32();
    if (n < 0) fail(at, std::string(what) + " is negative (" + std::to_string(n) + ")");
    return n;
  }
  std::string_view textView() {
    size_t at = pos_;
    uint32_t n = 0;
    for (int shift = 0;; shift += 7) {
      if (shift > 28) fail(at, "a string length takes more than 5 bytes");
      uint8_t c = u8();
      if (shift == 28 && c > 0x07) fail(at, "a string length exceeds 2^31-1");
      n |= static_cast<uint32_t>(c & 0x7F) << shift;
      if (!(c & 0x80)) break;
    }
    if (n > left()) fail(at, "a string of " + std::to_string(n) + " bytes with " + std::to_string(left()) + " left");
    std::string_view s(reinterpret_cast<const char*>(b_.data() + pos_), n);
    pos_ += n;
    return s;
  }
  std::string text() { return std::string(textView()); }

  // ---- objects
  void define(int32_t id, size_t at, Obj o) {
    if (!objs_.add(id, std::move(o))) fail(at, "object id " + std::to_string(id) + " is defined twice");
  }
  // `from` names the referring place; called only for a message.
  template <class From>
  const Obj& object(int32_t id, size_t at, From from) {
    const Obj* o = objs_.find(id);
    if (!o) fail(at, from() + " refers to id " + std::to_string(id) + ", which no record defines");
    return *o;
  }
  const Obj& object(int32_t id, size_t at, const char* from) {
    return object(id, at, [&] { return std::string(from); });
  }

  void takeEntries(int64_t n, size_t at) {
    budget_ -= n;
    if (budget_ < 0) fail(at, "arrays declare more entries than a stream of this size can hold");
  }

  // ---- records
  void parse() {
    if (u8() != static_cast<uint8_t>(RecordKind::SerializedStreamHeader))
      fail(0, "not a save stream: no SerializedStreamHeader");
    rootId_ = i32();
    i32();  // header id
    int32_t major = i32(), minor = i32();
    if (major != 1 || minor != 0)
      fail(pos_ - 8, "stream version " + std::to_string(major) + "." + std::to_string(minor) + ", expected 1.0");
    for (;;) {
      size_t at = pos_;
      uint8_t k = u8();
      switch (static_cast<RecordKind>(k)) {
        case RecordKind::MessageEnd: return;
        case RecordKind::BinaryLibrary: library(); break;
        case RecordKind::ClassWithId:
        case RecordKind::SystemClassWithMembersAndTypes:
        case RecordKind::ClassWithMembersAndTypes: classRecord(k, at, 0); break;
        case RecordKind::BinaryObjectString: {
          int32_t id = i32();
          auto s = std::make_shared<String>(textView());
          define(id, at, Obj{ObjKind::String, nullptr, std::move(s)});
          break;
        }
        case RecordKind::ArraySinglePrimitive: arraySinglePrimitive(at); break;
        case RecordKind::ArraySingleString: arraySingleString(at); break;
        case RecordKind::BinaryArray: binaryArray(at); break;
        default:
          fail(at,
               std::string("record kind ") + std::to_string(k) + " (" + recordKindName(k) + ") is not allowed here");
      }
    }
  }

  void library() {
    size_t at = pos_;
    int32_t id = i32();
    textView();
    if (!libraries_.insert(id).second) fail(at, "library id " + std::to_string(id) + " is defined twice");
  }

  void checkLibrary(int32_t id, size_t at) const {
    if (!libraries_.count(id)) fail(at, "library id " + std::to_string(id) + " is not defined");
  }

  std::string typeText(const StreamMember& sm) const {
    switch (sm.type) {
      case BinaryType::Primitive: return primitiveTypeName(sm.primitive);
      case BinaryType::String: return "string";
      case BinaryType::Object: return "object";
      case BinaryType::SystemClass:
      case BinaryType::Class: return sm.typeName;
      case BinaryType::ObjectArray: return "object[]";
      case BinaryType::StringArray: return "string[]";
      case BinaryType::PrimitiveArray: return std::string(primitiveTypeName(sm.primitive)) + "[]";
    }
    return "?";
  }

  // Whether a member of kind m.kind can take values stored as sm.
  bool fits(const MemberInfo& m, const StreamMember& sm) const {
    auto prim = [&](PrimitiveType p) {
      return sm.type == BinaryType::Primitive && sm.primitive == static_cast<uint8_t>(p);
    };
    auto primArray = [&](PrimitiveType p) {
      return sm.type == BinaryType::PrimitiveArray && sm.primitive == static_cast<uint8_t>(p);
    };
    switch (m.kind) {
      case MemberKind::Bool: return prim(PrimitiveType::Boolean);
      case MemberKind::Int32: return prim(PrimitiveType::Int32);
      case MemberKind::Single: return prim(PrimitiveType::Single);
      case MemberKind::Double: return prim(PrimitiveType::Double);
      case MemberKind::DateTime: return prim(PrimitiveType::DateTime);
      case MemberKind::String: return sm.type == BinaryType::String;
      case MemberKind::Enum:
        return prim(PrimitiveType::Int32) || (sm.type == BinaryType::Class && sm.typeName == m.enumInfo()->name);
      case MemberKind::Record: return sm.type == BinaryType::Class && sm.typeName == m.recordClass()->name;
      case MemberKind::RecordArray: {
        std::string_view n = m.recordClass()->name;
        return sm.type == BinaryType::Class && sm.typeName.size() == n.size() + 2 &&
               sm.typeName.compare(0, n.size(), n) == 0 && sm.typeName.compare(n.size(), 2, "[]") == 0;
      }
      case MemberKind::RecordList:
        return (sm.type == BinaryType::SystemClass || sm.type == BinaryType::Class) &&
               reader_.listElement(sm.typeName) == m.recordClass();
      case MemberKind::BoolArray: return primArray(PrimitiveType::Boolean);
      case MemberKind::Int32Array: return primArray(PrimitiveType::Int32);
      case MemberKind::SingleArray: return primArray(PrimitiveType::Single);
      case MemberKind::DoubleArray: return primArray(PrimitiveType::Double);
      case MemberKind::StringArray: return sm.type == BinaryType::StringArray;
    }
    return false;
  }

  // Reads the member names and types of a class record and binds them.
  Layout& newLayout(int32_t id, size_t at, bool withLibrary) {
    auto owned = std::make_unique<Layout>();
    Layout& l = *owned;
    l.name = text();
    int32_t n = count("the member count");
    if (static_cast<size_t>(n) > left()) fail(at, "class " + l.name + " declares " + std::to_string(n) + " members");
    l.members.resize(static_cast<size_t>(n));
    for (StreamMember& sm : l.members) sm.name = text();
    for (StreamMember& sm : l.members) {
      size_t tat = pos_;
      uint8_t t = u8();
      if (t > static_cast<uint8_t>(BinaryType::PrimitiveArray))
        fail(tat, "binary type " + std::to_string(t) + " is not defined");
      sm.type = static_cast<BinaryType>(t);
    }
    for (StreamMember& sm : l.members) {
      switch (sm.type) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: {
          size_t pat = pos_;
          sm.primitive = u8();
          if (!primitiveSize(sm.primitive, true) || sm.primitive == static_cast<uint8_t>(PrimitiveType::Null) ||
              (sm.primitive == static_cast<uint8_t>(PrimitiveType::String)))
            fail(pat, "member " + sm.name + " of " + l.name + " has primitive type " + std::to_string(sm.primitive));
          break;
        }
        case BinaryType::SystemClass: sm.typeName = text(); break;
        case BinaryType::Class: {
          sm.typeName = text();
          size_t lat = pos_;
          checkLibrary(i32(), lat);
          break;
        }
        default: break;
      }
    }
    if (withLibrary) {
      size_t lat = pos_;
      checkLibrary(i32(), lat);
    }
    bind(l, at);
    Layout* p = owned.get();
    layouts_.push_back(std::move(owned));
    layoutById_[id] = p;
    return *p;
  }

  void bind(Layout& l, size_t at) {
    if (const ClassInfo* c = reader_.findClass(l.name)) {
      l.role = Layout::Record;
      l.cls = c;
      // Streams mostly list the members in the class's own order: look at
      // the one after the last match before searching.
      size_t next = 0;
      for (StreamMember& sm : l.members) {
        const MemberInfo* m =
            next < c->members.size() && c->members[next].name == sm.name ? &c->members[next] : c->find(sm.name);
        if (!m) continue;  // a member the class no longer has: read and dropped
        next = static_cast<size_t>(m - c->members.data()) + 1;
        if (!fits(*m, sm))
          fail(at, "member " + sm.name + " of " + l.name + " is stored as " + typeText(sm) + ", but the class holds " +
                       memberTypeName(*m));
        sm.target = m;
      }
    } else if (const ClassInfo* e = reader_.listElement(l.name)) {
      l.role = Layout::List;
      l.cls = e;
      for (size_t i = 0; i < l.members.size(); ++i) {
        const StreamMember& sm = l.members[i];
        auto isInt = [&] {
          return sm.type == BinaryType::Primitive && sm.primitive == static_cast<uint8_t>(PrimitiveType::Int32);
        };
        bool ok = true;
        if (sm.name == "_items") {
          ok = sm.type == BinaryType::Class && sm.typeName == std::string(e->name) + "[]";
          l.itemsAt = static_cast<int32_t>(i);
        } else if (sm.name == "_size") {
          ok = isInt();
          l.sizeAt = static_cast<int32_t>(i);
        } else if (sm.name == "_version") {
          ok = isInt();
          l.versionAt = static_cast<int32_t>(i);
        }
        if (!ok) fail(at, "member " + sm.name + " of " + l.name + " is stored as " + typeText(sm));
      }
    } else if (const EnumInfo* en = reader_.findEnum(l.name)) {
      (void)en;
      l.role = Layout::Enum;
      if (l.members.size() != 1 || l.members[0].name != "value__" || l.members[0].type != BinaryType::Primitive ||
          l.members[0].primitive != static_cast<uint8_t>(PrimitiveType::Int32))
        fail(at, "enumeration " + l.name + " is not stored as one Int32 value__");
    }
  }

  // Reads a class record whose kind byte is already read. Returns its id and,
  // for an enumeration value, the value.
  struct ClassValue {
    int32_t id;
    const Layout* layout;
    int32_t enumValue;
  };
  ClassValue classRecord(uint8_t kind, size_t at, int depth) {
    if (depth > config_.maxDepth) fail(at, "records nested deeper than " + std::to_string(config_.maxDepth));
    int32_t id = i32();
    Layout* l;
    if (kind == static_cast<uint8_t>(RecordKind::ClassWithId)) {
      size_t mat = pos_;
      int32_t meta = i32();
      auto it = layoutById_.find(meta);
      if (it == layoutById_.end())
        fail(mat, "ClassWithId refers to metadata id " + std::to_string(meta) + ", which no class record defines");
      l = it->second;
    } else {
      if (layoutById_.count(id)) fail(at, "object id " + std::to_string(id) + " is defined twice");
      l = &newLayout(id, at, kind == static_cast<uint8_t>(RecordKind::ClassWithMembersAndTypes));
    }
    ClassValue v{id, l, 0};
    if (id == rootId_) rootName_ = l->name;
    switch (l->role) {
      case Layout::Record: {
        std::shared_ptr<void> rec = l->cls->newBlank();
        void* o = rec.get();
        define(id, at, Obj{ObjKind::Record, l->cls, std::move(rec)});
        for (const StreamMember& sm : l->members) memberValue(sm, o, l->cls, depth);
        break;
      }
      case Layout::List: {
        std::shared_ptr<void> store = l->cls->newList(0);
        ListFix lf{store.get(), l->cls, id, 0, 0, 0, at};
        define(id, at, Obj{ObjKind::List, l->cls, std::move(store)});
        for (size_t i = 0; i < l->members.size(); ++i) {
          const StreamMember& sm = l->members[i];
          int32_t idx = static_cast<int32_t>(i);
          if (idx == l->sizeAt) lf.size = i32();
          else if (idx == l->versionAt) lf.version = i32();
          else if (idx == l->itemsAt) lf.itemsId = itemsValue(depth);
          else memberValue(sm, nullptr, nullptr, depth);
        }
        lists_.push_back(lf);
        break;
      }
      case Layout::Enum:
        define(id, at, Obj{ObjKind::Other, nullptr, nullptr});
        v.enumValue = i32();
        break;
      case Layout::Unknown:
        define(id, at, Obj{ObjKind::Other, nullptr, nullptr});
        for (const StreamMember& sm : l->members) memberValue(sm, nullptr, nullptr, depth);
        break;
    }
    return v;
  }

  // The `_items` value of a list: null, or the id of the array.
  int32_t itemsValue(int depth) {
    for (;;) {
      size_t at = pos_;
      uint8_t k = u8();
      switch (static_cast<RecordKind>(k)) {
        case RecordKind::BinaryLibrary: library(); continue;
        case RecordKind::ObjectNull: return 0;
        case RecordKind::MemberReference: {
          int32_t id = i32();
          if (id == 0) fail(at, "a list's items refer to id 0");
          return id;
        }
        default: (void)depth; fail(at, std::string("a list's items are a ") + recordKindName(k) + " record");
      }
    }
  }

  // Byte size of a primitive, or 0 for one of variable size (Char, Decimal)
  // and for no primitive at all; `any` admits the variable ones as valid.
  static size_t primitiveSize(uint8_t p, bool any = false) {
    switch (static_cast<PrimitiveType>(p)) {
      case PrimitiveType::Boolean:
      case PrimitiveType::Byte:
      case PrimitiveType::SByte: return 1;
      case PrimitiveType::Int16:
      case PrimitiveType::UInt16: return 2;
      case PrimitiveType::Int32:
      case PrimitiveType::UInt32:
      case PrimitiveType::Single: return 4;
      case PrimitiveType::Double:
      case PrimitiveType::Int64:
      case PrimitiveType::UInt64:
      case PrimitiveType::TimeSpan:
      case PrimitiveType::DateTime: return 8;
      case PrimitiveType::Char:
      case PrimitiveType::Decimal:
      case PrimitiveType::Null:
      case PrimitiveType::String: return any ? 1 : 0;
    }
    return 0;
  }

  void skipPrimitive(uint8_t p) {
    if (p == static_cast<uint8_t>(PrimitiveType::Decimal)) {
      textView();
    } else if (p == static_cast<uint8_t>(PrimitiveType::Char)) {
      size_t at = pos_;
      uint8_t c = u8();
      size_t more = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 4;
      if (more > 3) fail(at, "a Char is not UTF-8");
      need(more);
      pos_ += more;
    } else {
      size_t n = primitiveSize(p);
      need(n);
      pos_ += n;
    }
  }

  bool boolean() {
    size_t at = pos_;
    uint8_t v = u8();
    if (v > 1) fail(at, "a bool holds " + std::to_string(v));
    return v == 1;
  }

  DateTime dateTime() {
    size_t at = pos_;
    DateTime d = DateTime::fromBinary(raw<uint64_t>());
    if (d.ticks > DateTime::MaxTicks) fail(at, "a date-time beyond the year 9999");
    return d;
  }

  // A member's value; `o` is the record it belongs to, or null when dropped.
  void memberValue(const StreamMember& sm, void* o, const ClassInfo* owner, int depth) {
    const MemberInfo* m = o ? sm.target : nullptr;
    if (sm.type == BinaryType::Primitive) {
      if (!m) {
        skipPrimitive(sm.primitive);
        return;
      }
      switch (m->kind) {
        case MemberKind::Bool: m->field<bool>(o) = boolean(); break;
        case MemberKind::Int32: m->field<int32_t>(o) = i32(); break;
        case MemberKind::Single: m->field<float>(o) = raw<float>(); break;
        case MemberKind::Double: m->field<double>(o) = raw<double>(); break;
        case MemberKind::DateTime: m->field<DateTime>(o) = dateTime(); break;
        case MemberKind::Enum: m->setEnum(o, i32()); break;
        default: break;  // excluded when the layout was bound
      }
      return;
    }
    for (;;) {
      size_t at = pos_;
      uint8_t k = u8();
      switch (static_cast<RecordKind>(k)) {
        case RecordKind::BinaryLibrary: library(); continue;
        case RecordKind::ObjectNull:
          if (m && m->kind == MemberKind::Enum) fail(at, "enumeration member " + sm.name + " is null");
          return;
        case RecordKind::MemberReference: {
          int32_t id = i32();
          if (!m) {
            droppedRefs_.push_back({id, at});
          } else if (m->kind == MemberKind::Enum) {
            fail(at, "enumeration member " + sm.name + " is a reference");
          } else {
            fixes_.push_back(Fix{Fix::Member, id, m->address(o), m, owner, 0, 0, at});
          }
          return;
        }
        case RecordKind::BinaryObjectString: {
          int32_t id = i32();
          std::string_view s = textView();
          if (m && m->kind == MemberKind::String) {
            String& f = m->field<String>(o);
            f = String(s);
            // Later references to this string read it from the record.
            define(id, at, Obj{ObjKind::String, nullptr, std::shared_ptr<void>(std::shared_ptr<void>(), &f)});
          } else if (m) {
            fail(at, "member " + sm.name + " of " + std::string(owner->name) + " holds a string");
          } else {
            define(id, at, Obj{ObjKind::String, nullptr, std::make_shared<String>(s)});
          }
          return;
        }
        case RecordKind::ClassWithId:
        case RecordKind::SystemClassWithMembersAndTypes:
        case RecordKind::ClassWithMembersAndTypes: {
          ClassValue v = classRecord(k, at, depth + 1);
          if (!m) return;
          if (m->kind == MemberKind::Enum) {
            if (v.layout->role != Layout::Enum || v.layout->name != m->enumInfo()->name)
              fail(at, "enumeration member " + sm.name + " holds a " + v.layout->name);
            m->setEnum(o, v.enumValue);
          } else {
            fixes_.push_back(Fix{Fix::Member, v.id, m->address(o), m, owner, 0, 0, at});
          }
          return;
        }
        default:
          fail(at, std::string("record kind ") + std::to_string(k) + " (" + recordKindName(k) +
                       ") is not allowed as the value of member " + sm.name);
      }
    }
  }

  // ---- arrays
  template <class T>
  std::shared_ptr<void> rawArray(int32_t n) {
    auto a = Array<T>::New(n);
    if (n > 0) std::memcpy(a.begin(), b_.data() + pos_, sizeof(T) * static_cast<size_t>(n));
    pos_ += sizeof(T) * static_cast<size_t>(n);
    return a.store();
  }

  // Entries of n primitives of type p, as a typed array when the type is one
  // a record can hold.
  Obj primitiveEntries(uint8_t p, int32_t n, size_t at) {
    size_t size = primitiveSize(p);
    if (size == 0) {
      if (p != static_cast<uint8_t>(PrimitiveType::Char) && p != static_cast<uint8_t>(PrimitiveType::Decimal))
        fail(at, "an array of primitive type " + std::to_string(p));
      if (static_cast<size_t>(n) > left())
        fail(at, "an array of " + std::to_string(n) + " entries with " + std::to_string(left()) + " bytes left");
      for (int32_t i = 0; i < n; ++i) skipPrimitive(p);
      return Obj{ObjKind::Other, nullptr, nullptr};
    }
    if (static_cast<uint64_t>(n) * size > left())
      fail(at, "an array of " + std::to_string(n) + " entries with " + std::to_string(left()) + " bytes left");
    switch (static_cast<PrimitiveType>(p)) {
      case PrimitiveType::Boolean: {
        for (int32_t i = 0; i < n; ++i)
          if (b_[pos_ + static_cast<size_t>(i)] > 1)
            fail(pos_ + static_cast<size_t>(i), "a bool holds " + std::to_string(b_[pos_ + static_cast<size_t>(i)]));
        return Obj{ObjKind::BoolArray, nullptr, rawArray<bool>(n)};
      }
      case PrimitiveType::Int32: return Obj{ObjKind::Int32Array, nullptr, rawArray<int32_t>(n)};
      case PrimitiveType::Single: return Obj{ObjKind::SingleArray, nullptr, rawArray<float>(n)};
      case PrimitiveType::Double: return Obj{ObjKind::DoubleArray, nullptr, rawArray<double>(n)};
      default: pos_ += size * static_cast<size_t>(n); return Obj{ObjKind::Other, nullptr, nullptr};
    }
  }

  void arraySinglePrimitive(size_t at) {
    int32_t id = i32();
    int32_t n = count("an array length");
    uint8_t p = u8();
    define(id, at, primitiveEntries(p, n, at));
  }

  // The null run a record starting with kind k stands for, or 0.
  int32_t nullRun(uint8_t k, size_t at, int32_t room) {
    int32_t n;
    switch (static_cast<RecordKind>(k)) {
      case RecordKind::ObjectNull: n = 1; break;
      case RecordKind::ObjectNullMultiple256: n = u8(); break;
      case RecordKind::ObjectNullMultiple: n = i32(); break;
      default: return 0;
    }
    if (n <= 0 || n > room)
      fail(at, "a run of " + std::to_string(n) + " nulls where " + std::to_string(room) + " entries remain");
    return n;
  }

  void arraySingleString(size_t at) {
    int32_t id = i32();
    int32_t n = count("an array length");
    takeEntries(n, at);
    stringEntries(id, n, at);
  }

  // Reads the n entries of a reference array: null runs skip entries and
  // libraries are passed over; `entry(kind, at, index)` reads the rest.
  template <class Entry>
  void entries(int32_t n, Entry entry) {
    for (int32_t i = 0; i < n;) {
      size_t at = pos_;
      uint8_t k = u8();
      if (int32_t run = nullRun(k, at, n - i)) {
        i += run;
      } else if (k == static_cast<uint8_t>(RecordKind::BinaryLibrary)) {
        library();
      } else {
        entry(k, at, i++);
      }
    }
  }

  void stringEntries(int32_t id, int32_t n, size_t at) {
    auto a = Array<String>::New(n);
    std::shared_ptr<void> store = a.store();
    define(id, at, Obj{ObjKind::StringArray, nullptr, store});
    entries(n, [&](uint8_t k, size_t eat, int32_t i) {
      switch (static_cast<RecordKind>(k)) {
        case RecordKind::BinaryObjectString: {
          int32_t sid = i32();
          a[i] = String(textView());
          define(sid, eat, Obj{ObjKind::String, nullptr, std::shared_ptr<void>(store, &a[i])});
          break;
        }
        case RecordKind::MemberReference:
          fixes_.push_back(Fix{Fix::StringEntry, i32(), &a[i], nullptr, nullptr, id, i, eat});
          break;
        default: fail(eat, std::string("a ") + recordKindName(k) + " record in string array #" + std::to_string(id));
      }
    });
  }

  void binaryArray(size_t at) {
    int32_t id = i32();
    size_t sat = pos_;
    uint8_t shape = u8();
    if (shape > static_cast<uint8_t>(ArrayShape::RectangularOffset))
      fail(sat, "array shape " + std::to_string(shape) + " is not defined");
    int32_t rank = count("an array rank");
    if (rank < 1 || rank > 32) fail(sat, "an array of rank " + std::to_string(rank));
    int64_t total = 1;
    for (int32_t r = 0; r < rank; ++r) {
      total *= count("an array length");
      if (total > INT32_MAX) fail(at, "an array of more than 2^31-1 entries");
    }
    bool offsets = shape >= static_cast<uint8_t>(ArrayShape::SingleOffset);
    if (offsets)
      for (int32_t r = 0; r < rank; ++r) i32();
    size_t tat = pos_;
    uint8_t t = u8();
    if (t > static_cast<uint8_t>(BinaryType::PrimitiveArray))
      fail(tat, "binary type " + std::to_string(t) + " is not defined");
    auto type = static_cast<BinaryType>(t);
    std::string typeName;
    uint8_t prim = 0;
    switch (type) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: prim = u8(); break;
      case BinaryType::SystemClass: typeName = text(); break;
      case BinaryType::Class: {
        typeName = text();
        size_t lat = pos_;
        checkLibrary(i32(), lat);
        break;
      }
      default: break;
    }
    auto n = static_cast<int32_t>(total);
    bool single = shape == static_cast<uint8_t>(ArrayShape::Single) && rank == 1;
    if (type == BinaryType::Primitive) {
      Obj o = primitiveEntries(prim, n, at);
      if (!single) o = Obj{ObjKind::Other, nullptr, nullptr};
      define(id, at, std::move(o));
      return;
    }
    takeEntries(n, at);
    if (single && type == BinaryType::String) {
      stringEntries(id, n, at);
      return;
    }
    const ClassInfo* c = single && type == BinaryType::Class ? reader_.findClass(typeName) : nullptr;
    std::shared_ptr<void> store = c ? c->newArray(n) : nullptr;
    define(id, at, c ? Obj{ObjKind::RecordArray, c, store} : Obj{ObjKind::Other, nullptr, nullptr});
    entries(n, [&](uint8_t k, size_t eat, int32_t i) {
      int32_t ref = 0;
      switch (static_cast<RecordKind>(k)) {
        case RecordKind::MemberReference: ref = i32(); break;
        case RecordKind::ClassWithId:
        case RecordKind::SystemClassWithMembersAndTypes:
        case RecordKind::ClassWithMembersAndTypes: ref = classRecord(k, eat, 1).id; break;
        case RecordKind::BinaryObjectString: {
          int32_t sid = i32();
          define(sid, eat, Obj{ObjKind::String, nullptr, std::make_shared<String>(textView())});
          ref = sid;
          break;
        }
        default: fail(eat, std::string("a ") + recordKindName(k) + " record in array #" + std::to_string(id));
      }
      if (c) fixes_.push_back(Fix{Fix::Entry, ref, store.get(), nullptr, c, id, i, eat});
      else droppedRefs_.push_back({ref, eat});
    });
  }

  // ---- connecting
  template <class T>
  static void setArray(void* slot, const std::shared_ptr<void>& store) {
    *static_cast<Array<T>*>(slot) = Array<T>::fromStore(store);
  }

  void resolve() {
    for (const Fix& f : fixes_) {
      if (f.where == Fix::StringEntry) {
        auto from = [&] {
          return "entry " + std::to_string(f.index) + " of string array #" + std::to_string(f.arrayId);
        };
        const Obj& o = object(f.id, f.at, from);
        if (o.kind != ObjKind::String) fail(f.at, from() + " refers to " + objKindName(o.kind));
        *static_cast<String*>(f.slot) = *static_cast<const String*>(o.p.get());
        continue;
      }
      if (f.where == Fix::Entry) {
        auto from = [&] { return "entry " + std::to_string(f.index) + " of array #" + std::to_string(f.arrayId); };
        const Obj& o = object(f.id, f.at, from);
        if (o.kind != ObjKind::Record || o.cls != f.cls)
          fail(f.at, from() + " of " + std::string(f.cls->name) + " refers to #" + std::to_string(f.id) + ", " +
                         objKindName(o.kind) +
                         (o.cls && o.kind == ObjKind::Record ? " of " + std::string(o.cls->name) : ""));
        f.cls->arraySet(f.slot, f.index, o.p);
        continue;
      }
      const MemberInfo& m = *f.member;
      auto from = [&] { return "member " + std::string(m.name) + " of " + std::string(f.cls->name); };
      const Obj& o = object(f.id, f.at, from);
      ObjKind want = m.kind == MemberKind::String ? ObjKind::String : arrayObjKind(m.kind);
      const ClassInfo* wantCls = m.recordClass ? m.recordClass() : nullptr;
      if (o.kind != want || (wantCls && o.cls != wantCls))
        fail(f.at, from() + " refers to #" + std::to_string(f.id) + ", " + objKindName(o.kind) +
                       (o.cls ? " of " + std::string(o.cls->name) : ""));
      switch (m.kind) {
        case MemberKind::String: *static_cast<String*>(f.slot) = *static_cast<const String*>(o.p.get()); break;
        case MemberKind::Record: wantCls->setRef(f.slot, o.p); break;
        case MemberKind::RecordArray: wantCls->setArray(f.slot, o.p); break;
        case MemberKind::RecordList: wantCls->setList(f.slot, o.p); break;
        case MemberKind::BoolArray: setArray<bool>(f.slot, o.p); break;
        case MemberKind::Int32Array: setArray<int32_t>(f.slot, o.p); break;
        case MemberKind::SingleArray: setArray<float>(f.slot, o.p); break;
        case MemberKind::DoubleArray: setArray<double>(f.slot, o.p); break;
        case MemberKind::StringArray: setArray<String>(f.slot, o.p); break;
        default: break;
      }
    }
    for (const auto& [id, at] : droppedRefs_) object(id, at, "a dropped value");
    for (const ListFix& lf : lists_) {
      auto from = [&] { return "list #" + std::to_string(lf.id); };
      if (lf.size < 0) fail(lf.at, from() + " has _size " + std::to_string(lf.size));
      if (lf.itemsId == 0) {
        if (lf.size > 0) fail(lf.at, from() + " has _size " + std::to_string(lf.size) + " and no _items");
        lf.cls->listSetShape(lf.store, 0, lf.version);
        continue;
      }
      const Obj& o = object(lf.itemsId, lf.at, from);
      if (o.kind != ObjKind::RecordArray || o.cls != lf.cls)
        fail(lf.at, from() + " of " + std::string(lf.cls->name) + " keeps its items in " + objKindName(o.kind));
      int32_t length = lf.cls->arrayLength(o.p.get());
      if (lf.size > length)
        fail(lf.at, from() + " has _size " + std::to_string(lf.size) + " and " + std::to_string(length) + " items");
      for (int32_t i = 0; i < lf.size; ++i) lf.cls->listAdd(lf.store, lf.cls->arrayGet(o.p.get(), i));
      lf.cls->listSetShape(lf.store, length, lf.version);
    }
    if (reader_.selfReaching()) checkChains();
  }

  // For classes that can reach themselves: no record may reach itself (the
  // handles would keep such a ring alive forever) and no chain may be longer
  // than the depth bound.
  void checkChains() {
    enum : uint8_t { Open = 1, Done = 2 };
    std::unordered_map<const void*, uint8_t> state;
    struct Frame {
      const ClassInfo* c;  // the record's class, or the element class
      const void* p;
      ObjKind kind;
      int32_t next;
    };
    std::vector<Frame> stack;
    auto enter = [&](const ClassInfo* c, const void* p, ObjKind kind) {
      if (!p) return;
      auto [it, fresh] = state.try_emplace(p, Open);
      if (!fresh) {
        if (it->second == Open) fail(0, "a record of " + std::string(c->name) + " reaches itself");
        return;
      }
      if (static_cast<int32_t>(stack.size()) >= config_.maxDepth)
        fail(0, "records nested deeper than " + std::to_string(config_.maxDepth));
      stack.push_back({c, p, kind, 0});
    };
    for (const Obj& obj : objs_.all()) {
      if (obj.kind != ObjKind::Record && obj.kind != ObjKind::RecordArray && obj.kind != ObjKind::List) continue;
      enter(obj.cls, obj.p.get(), obj.kind);
      while (!stack.empty()) {
        Frame& f = stack.back();
        const void* child = nullptr;
        const ClassInfo* cc = nullptr;
        ObjKind ck = ObjKind::Record;
        bool end = false;
        if (f.kind == ObjKind::Record) {
          if (f.next >= static_cast<int32_t>(f.c->members.size())) {
            end = true;
          } else {
            const MemberInfo& m = f.c->members[static_cast<size_t>(f.next++)];
            void* addr = m.address(const_cast<void*>(f.p));
            if (m.kind == MemberKind::Record) cc = m.recordClass(), child = cc->getRef(addr).get();
            else if (m.kind == MemberKind::RecordArray)
              cc = m.recordClass(), child = cc->getArray(addr).get(), ck = ObjKind::RecordArray;
            else if (m.kind == MemberKind::RecordList)
              cc = m.recordClass(), child = cc->getList(addr).get(), ck = ObjKind::List;
          }
        } else {
          int32_t n = f.kind == ObjKind::List ? f.c->listCount(f.p) : f.c->arrayLength(f.p);
          if (f.next >= n) {
            end = true;
          } else {
            int32_t i = f.next++;
            cc = f.c;
            child = (f.kind == ObjKind::List ? f.c->listGet(f.p, i) : f.c->arrayGet(f.p, i)).get();
          }
        }
        if (end) {
          state[f.p] = Done;
          stack.pop_back();
        } else if (child) {
          enter(cc, child, ck);
        }
      }
    }
  }

  // After a failed read of a class that can reach itself, the records built
  // so far may hold each other in a ring; cut every link so they are freed.
  void cutLinks() {
    for (Obj& obj : objs_.all()) {
      if (!obj.p) continue;
      if (obj.kind == ObjKind::Record) {
        for (const MemberInfo& m : obj.cls->members) {
          void* addr = m.address(obj.p.get());
          if (m.kind == MemberKind::Record) m.recordClass()->setRef(addr, nullptr);
          else if (m.kind == MemberKind::RecordArray) m.recordClass()->setArray(addr, nullptr);
          else if (m.kind == MemberKind::RecordList) m.recordClass()->setList(addr, nullptr);
        }
      } else if (obj.kind == ObjKind::RecordArray) {
        int32_t n = obj.cls->arrayLength(obj.p.get());
        for (int32_t i = 0; i < n; ++i) obj.cls->arraySet(obj.p.get(), i, nullptr);
      } else if (obj.kind == ObjKind::List) {
        obj.cls->listSetShape(obj.p.get(), 0, 0);
      }
    }
  }

  const NrbfReader& reader_;
  const ClassInfo* expected_;
  const NrbfConfig& config_;
  std::string rootName_;
  std::span<const uint8_t> b_;
  size_t pos_ = 0;
  int64_t budget_;
  int32_t rootId_ = 0;
  IdTable objs_;
  std::unordered_set<int32_t> libraries_;
  std::vector<std::unique_ptr<Layout>> layouts_;
  std::unordered_map<int32_t, Layout*> layoutById_;
  std::vector<Fix> fixes_;
  std::vector<ListFix> lists_;
  std::vector<std::pair<int32_t, size_t>> droppedRefs_;
};

}  // namespace

NrbfReadResult NrbfReader::read(std::span<const uint8_t> bytes) const { return Parser(*this, bytes, nullptr).run(); }

NrbfReadResult NrbfReader::readAs(const ClassInfo& expected, std::span<const uint8_t> bytes) const {
  return Parser(*this, bytes, &expected).run();
}

}  // namespace fw
