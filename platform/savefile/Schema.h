// platform/savefile offers the stored form of records: the member tables
// that every record class declares (this file), the MS-NRBF reader and
// writer (Nrbf.h, NrbfFormat.h), the JSON codec, the C# mirror for the
// conformance tests, the record dumps and a sample graph. It never knows
// which records the game has (records/ declares them), where the bytes go
// (platform/files) or when the game saves.
//
// Member tables: every record class declares its members once, in stored
// order, and the binary save codec, the JSON codec, the C# mirror generator
// and the debug dumps all read that one table.
//
// A record looks like
//
//   struct Perk {
//     String info;
//     double bonus = 0, level = 0, cost = 0, cap = 0;
//     bool complete = false;
//     static const ClassInfo& classInfo();
//   };
//   const ClassInfo& Perk::classInfo() {
//     static const ClassInfo c = ClassInfo::of<Perk>("Perk", {
//         FW_FIELD(Perk, info), FW_FIELD(Perk, bonus), ...});
//     return c;
//   }
//
// The default constructor is the record's ordinary constructor (it may size
// arrays). A record that does work there also declares `explicit T(Blank)`,
// which leaves every member zero, false or null: stored data is read into
// blank records, never into constructed ones.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/core/Ref.h"

namespace fw {

enum class MemberKind : uint8_t {
  Bool,
  Int32,
  Single,
  Double,
  DateTime,
  String,
  Enum,
  Record,
  BoolArray,
  Int32Array,
  SingleArray,
  DoubleArray,
  StringArray,
  RecordArray,
  RecordList,
};

const char* memberKindName(MemberKind k);

// ---------------------------------------------------------------------------
// Enumerations: 32-bit signed values numbered from 0, declared with FW_ENUM so
// that their names are known to the codecs and the text helpers.
struct EnumInfo {
  std::string_view name;
  std::vector<std::string_view> values;  // the name of value i

  // Parses "A, B, C" as written in FW_ENUM.
  static EnumInfo parse(std::string_view name, std::string_view list);
  // The member name of v, or "" when v names no member.
  std::string_view valueName(int32_t v) const;
  int32_t count() const { return static_cast<int32_t>(values.size()); }
};

// Declares `enum class Name : int32_t { ... }` and, beside it, the function
// that gives its EnumInfo (found by argument-dependent lookup, so FW_ENUM
// works in any namespace). Values are implicit (0, 1, 2, ...).
#define FW_ENUM(Name, ...)                                                      \
  enum class Name : int32_t { __VA_ARGS__ };                                    \
  [[maybe_unused]] inline const ::fw::EnumInfo& fwEnumInfo(Name) {              \
    static const ::fw::EnumInfo i = ::fw::EnumInfo::parse(#Name, #__VA_ARGS__); \
    return i;                                                                   \
  }

template <class E>
const EnumInfo& enumInfo() {
  return fwEnumInfo(E{});
}

template <class E>
std::string_view enumName(E v) {
  return enumInfo<E>().valueName(static_cast<int32_t>(v));
}

// ---------------------------------------------------------------------------
struct ClassInfo;

struct MemberInfo {
  std::string_view name;
  MemberKind kind;
  // The field's address inside an object of the owning class.
  void* (*address)(void* object);
  // Enum only: its table and value access (through int32_t, never by cast).
  const EnumInfo* (*enumInfo)() = nullptr;
  int32_t (*getEnum)(const void* object) = nullptr;
  void (*setEnum)(void* object, int32_t value) = nullptr;
  // Record, RecordArray, RecordList: the element class.
  const ClassInfo* (*recordClass)() = nullptr;

  template <class T>
  T& field(void* object) const {
    return *static_cast<T*>(address(object));
  }
  template <class T>
  const T& field(const void* object) const {
    return *static_cast<const T*>(address(const_cast<void*>(object)));
  }
};

// A record class with type-erased operations on its handles, so that codecs
// can build, share and connect records of any class.
struct ClassInfo {
  std::string_view name;
  std::vector<MemberInfo> members;

  std::shared_ptr<void> (*newBlank)();
  std::shared_ptr<void> (*newConstructed)();

  // Ref<T> held at an address.
  std::shared_ptr<void> (*getRef)(const void* refAddress);
  void (*setRef)(void* refAddress, std::shared_ptr<void> object);

  // Array<Ref<T>> held at an address, and its store (see Array::store()).
  std::shared_ptr<void> (*getArray)(const void* arrayAddress);
  void (*setArray)(void* arrayAddress, std::shared_ptr<void> store);
  std::shared_ptr<void> (*newArray)(int32_t length);
  int32_t (*arrayLength)(const void* store);
  std::shared_ptr<void> (*arrayGet)(const void* store, int32_t i);
  void (*arraySet)(void* store, int32_t i, std::shared_ptr<void> object);

  // List<Ref<T>> held at an address, and its store (see List::store()).
  std::shared_ptr<void> (*getList)(const void* listAddress);
  void (*setList)(void* listAddress, std::shared_ptr<void> store);
  std::shared_ptr<void> (*newList)(int32_t capacity);
  int32_t (*listCount)(const void* store);
  int32_t (*listCapacity)(const void* store);
  int32_t (*listVersion)(const void* store);
  std::shared_ptr<void> (*listGet)(const void* store, int32_t i);
  void (*listAdd)(void* store, std::shared_ptr<void> object);
  void (*listSetShape)(void* store, int32_t capacity, int32_t version);

  const MemberInfo* find(std::string_view memberName) const;
  int32_t indexOf(std::string_view memberName) const;

  template <class T>
  static ClassInfo of(std::string_view name, std::vector<MemberInfo> members);
};

// A member's stored type as people read it: "double", "int[]", "ElementType",
// "UnitStats", "Skill[]", "list of EquipItem".
std::string memberTypeName(const MemberInfo& m);

// ---------------------------------------------------------------------------
namespace schema_detail {

template <class M>
struct MemberPtr;
template <class C, class F>
struct MemberPtr<F C::*> {
  using Class = C;
  using Field = F;
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<std::shared_ptr<T>> : std::true_type {
  using Elem = T;
};

template <class F>
constexpr MemberKind kindOf() {
  if constexpr (std::is_same_v<F, bool>) return MemberKind::Bool;
  else if constexpr (std::is_same_v<F, int32_t>) return MemberKind::Int32;
  else if constexpr (std::is_same_v<F, float>) return MemberKind::Single;
  else if constexpr (std::is_same_v<F, double>) return MemberKind::Double;
  else if constexpr (std::is_same_v<F, DateTime>) return MemberKind::DateTime;
  else if constexpr (std::is_same_v<F, String>) return MemberKind::String;
  else if constexpr (std::is_enum_v<F>) return MemberKind::Enum;
  else if constexpr (IsRef<F>::value) return MemberKind::Record;
  else if constexpr (std::is_same_v<F, Array<bool>>) return MemberKind::BoolArray;
  else if constexpr (std::is_same_v<F, Array<int32_t>>) return MemberKind::Int32Array;
  else if constexpr (std::is_same_v<F, Array<float>>) return MemberKind::SingleArray;
  else if constexpr (std::is_same_v<F, Array<double>>) return MemberKind::DoubleArray;
  else if constexpr (std::is_same_v<F, Array<String>>) return MemberKind::StringArray;
  else {
    static_assert(sizeof(F) == 0, "member type has no stored kind");
    return MemberKind::Bool;
  }
}

template <class T>
struct RecordArrayElem;
template <class T>
struct RecordArrayElem<Array<std::shared_ptr<T>>> {
  using Elem = T;
};
template <class T>
struct RecordListElem;
template <class T>
struct RecordListElem<List<std::shared_ptr<T>>> {
  using Elem = T;
};
template <class F, class = void>
struct IsRecordArray : std::false_type {};
template <class F>
struct IsRecordArray<F, std::void_t<typename RecordArrayElem<F>::Elem>> : std::true_type {};
template <class F, class = void>
struct IsRecordList : std::false_type {};
template <class F>
struct IsRecordList<F, std::void_t<typename RecordListElem<F>::Elem>> : std::true_type {};

}  // namespace schema_detail

template <auto MP>
MemberInfo member(std::string_view name) {
  using Traits = schema_detail::MemberPtr<decltype(MP)>;
  using C = typename Traits::Class;
  using F = typename Traits::Field;
  MemberInfo m{};
  m.name = name;
  m.address = [](void* o) -> void* { return &(static_cast<C*>(o)->*MP); };
  if constexpr (schema_detail::IsRecordArray<F>::value) {
    using E = typename schema_detail::RecordArrayElem<F>::Elem;
    m.kind = MemberKind::RecordArray;
    m.recordClass = [] { return &E::classInfo(); };
  } else if constexpr (schema_detail::IsRecordList<F>::value) {
    using E = typename schema_detail::RecordListElem<F>::Elem;
    m.kind = MemberKind::RecordList;
    m.recordClass = [] { return &E::classInfo(); };
  } else {
    m.kind = schema_detail::kindOf<F>();
    if constexpr (std::is_enum_v<F>) {
      m.enumInfo = [] { return &enumInfo<F>(); };
      m.getEnum = [](const void* o) { return static_cast<int32_t>(static_cast<const C*>(o)->*MP); };
      m.setEnum = [](void* o, int32_t v) { static_cast<C*>(o)->*MP = static_cast<F>(v); };
    } else if constexpr (schema_detail::IsRef<F>::value) {
      using E = typename schema_detail::IsRef<F>::Elem;
      m.recordClass = [] { return &E::classInfo(); };
    }
  }
  return m;
}

#define FW_FIELD(Class, m) ::fw::member<&Class::m>(#m)

template <class T>
ClassInfo ClassInfo::of(std::string_view name, std::vector<MemberInfo> members) {
  using R = Ref<T>;
  using A = Array<R>;
  using L = List<R>;
  ClassInfo c{};
  c.name = name;
  c.members = std::move(members);
  c.newBlank = []() -> std::shared_ptr<void> {
    if constexpr (std::is_constructible_v<T, Blank>) return std::make_shared<T>(blank);
    else return std::make_shared<T>();
  };
  c.newConstructed = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
  c.getRef = [](const void* a) -> std::shared_ptr<void> { return *static_cast<const R*>(a); };
  c.setRef = [](void* a, std::shared_ptr<void> o) { *static_cast<R*>(a) = std::static_pointer_cast<T>(std::move(o)); };
  c.getArray = [](const void* a) { return static_cast<const A*>(a)->store(); };
  c.setArray = [](void* a, std::shared_ptr<void> s) { *static_cast<A*>(a) = A::fromStore(std::move(s)); };
  c.newArray = [](int32_t n) { return A::New(n).store(); };
  c.arrayLength = [](const void* s) { return static_cast<const typename A::Store*>(s)->length; };
  c.arrayGet = [](const void* s, int32_t i) -> std::shared_ptr<void> {
    return static_cast<const typename A::Store*>(s)->data[i];
  };
  c.arraySet = [](void* s, int32_t i, std::shared_ptr<void> o) {
    static_cast<typename A::Store*>(s)->data[i] = std::static_pointer_cast<T>(std::move(o));
  };
  c.getList = [](const void* a) { return static_cast<const L*>(a)->store(); };
  c.setList = [](void* a, std::shared_ptr<void> s) { *static_cast<L*>(a) = L::fromStore(std::move(s)); };
  c.newList = [](int32_t cap) { return L::New(cap).store(); };
  c.listCount = [](const void* s) {
    return static_cast<int32_t>(static_cast<const typename L::Store*>(s)->items.size());
  };
  c.listCapacity = [](const void* s) { return static_cast<const typename L::Store*>(s)->capacity; };
  c.listVersion = [](const void* s) { return static_cast<const typename L::Store*>(s)->version; };
  c.listGet = [](const void* s, int32_t i) -> std::shared_ptr<void> {
    return static_cast<const typename L::Store*>(s)->items[static_cast<size_t>(i)];
  };
  c.listAdd = [](void* s, std::shared_ptr<void> o) {
    auto* st = static_cast<typename L::Store*>(s);
    st->items.push_back(std::static_pointer_cast<T>(std::move(o)));
    if (st->capacity < static_cast<int32_t>(st->items.size())) st->capacity = static_cast<int32_t>(st->items.size());
  };
  c.listSetShape = [](void* s, int32_t cap, int32_t version) {
    auto* st = static_cast<typename L::Store*>(s);
    st->capacity = cap < static_cast<int32_t>(st->items.size()) ? static_cast<int32_t>(st->items.size()) : cap;
    st->version = version;
  };
  return c;
}

}  // namespace fw
