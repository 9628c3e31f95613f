// Handles with reference semantics for records, arrays, lists and texts.
//
// The game's rules rely on sharing: an item in the bag, in its cell and in
// the worn array is one object; a save adopts the live arrays; a load adopts
// the saved ones with their stored lengths. So every record, array and list
// is held through a nullable shared handle, and copying a handle never copies
// the data. Null is distinct from empty everywhere (the save format stores
// the difference).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

// A programming error: an index past the end or a null handle followed.
// Game code checks lengths and nulls before it indexes (old or damaged saves
// can hold short arrays); this exception makes a missed check loud in tests
// instead of undefined behaviour.
struct HandleError : std::logic_error {
  using std::logic_error::logic_error;
};

[[noreturn]] void throwNullHandle(const char* what);
[[noreturn]] void throwIndex(int32_t index, int32_t length);

// Marks a constructor that builds a record blank (zero, false, null) without
// the work of its ordinary constructor, as a reader of stored data does.
struct Blank {};
inline constexpr Blank blank{};

// A record handle. Records are plain structs of public fields.
template <class T>
using Ref = std::shared_ptr<T>;

template <class T, class... A>
Ref<T> New(A&&... a) {
  return std::make_shared<T>(std::forward<A>(a)...);
}

// ---------------------------------------------------------------------------
// Array<T>: a nullable handle to a fixed-length run of T.
// Storage is a plain T[] (never std::vector<bool>), so bool arrays are bytes.
template <class T>
class Array {
 public:
  struct Store {
    explicit Store(int32_t n) : length(n), data(n > 0 ? new T[static_cast<size_t>(n)]() : nullptr) {}
    int32_t length;
    std::unique_ptr<T[]> data;
  };

  Array() = default;
  Array(std::nullptr_t) {}

  // A new array of n entries, each zero, false or null.
  static Array New(int32_t n) {
    if (n < 0) throwIndex(n, 0);
    Array a;
    a.p_ = std::make_shared<Store>(n);
    return a;
  }
  static Array Of(std::initializer_list<T> values) {
    Array a = New(static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (const T& v : values) a.p_->data[i++] = v;
    return a;
  }

  bool isNull() const { return !p_; }
  explicit operator bool() const { return static_cast<bool>(p_); }

  int32_t Length() const {
    if (!p_) throwNullHandle("Array::Length");
    return p_->length;
  }
  // Length, or 0 for a null array: for loops that treat null as empty.
  int32_t lengthOrZero() const { return p_ ? p_->length : 0; }
  bool inRange(int32_t i) const { return p_ && i >= 0 && i < p_->length; }
  // For stored arrays that a damaged or old save may leave null or short:
  // entry i, or zero, false or null where the array lacks it; and a write
  // that skips an entry the array lacks.
  T entryOrZero(int32_t i) const { return inRange(i) ? p_->data[i] : T{}; }
  void putIfHeld(int32_t i, T v) const {
    if (inRange(i)) p_->data[i] = std::move(v);
  }

  T& operator[](int32_t i) const {
    if (!p_) throwNullHandle("Array[]");
    if (i < 0 || i >= p_->length) throwIndex(i, p_->length);
    return p_->data[i];
  }

  T* begin() const { return p_ ? p_->data.get() : nullptr; }
  T* end() const { return p_ ? p_->data.get() + p_->length : nullptr; }

  // Identity: two handles to one array compare equal; contents are not compared.
  bool sameAs(const Array& o) const { return p_ == o.p_; }
  friend bool operator==(const Array& a, std::nullptr_t) { return !a.p_; }

  // A new array with the same entries (shallow: record entries stay shared).
  Array clone() const {
    if (!p_) return Array();
    Array a = New(p_->length);
    for (int32_t i = 0; i < p_->length; ++i) a.p_->data[i] = p_->data[i];
    return a;
  }

  // Type-erased access to the shared store, for codecs that keep identities.
  std::shared_ptr<void> store() const { return p_; }
  static Array fromStore(std::shared_ptr<void> s) {
    Array a;
    a.p_ = std::static_pointer_cast<Store>(std::move(s));
    return a;
  }

 private:
  std::shared_ptr<Store> p_;
};

// ---------------------------------------------------------------------------
// List<T>: a nullable handle to a growable list with a count and a capacity.
// The capacity grows as the platform list of the save format does (4, then
// doubling), because the save stream stores the spare slots too.
template <class T>
class List {
 public:
  struct Store {
    std::vector<T> items;
    int32_t capacity = 0;
    int32_t version = 0;
  };

  List() = default;
  List(std::nullptr_t) {}
  static List New(int32_t capacity = 0) {
    List l;
    l.p_ = std::make_shared<Store>();
    l.p_->capacity = capacity < 0 ? 0 : capacity;
    l.p_->items.reserve(static_cast<size_t>(l.p_->capacity));
    return l;
  }

  bool isNull() const { return !p_; }
  explicit operator bool() const { return static_cast<bool>(p_); }

  int32_t Count() const { return static_cast<int32_t>(s("List::Count").items.size()); }
  int32_t countOrZero() const { return p_ ? static_cast<int32_t>(p_->items.size()) : 0; }
  int32_t Capacity() const { return s("List::Capacity").capacity; }
  int32_t Version() const { return s("List::Version").version; }

  T& operator[](int32_t i) const {
    Store& st = s("List[]");
    if (i < 0 || i >= static_cast<int32_t>(st.items.size())) throwIndex(i, static_cast<int32_t>(st.items.size()));
    return st.items[static_cast<size_t>(i)];
  }

  void Add(T v) {
    Store& st = s("List::Add");
    grow(st, static_cast<int32_t>(st.items.size()) + 1);
    st.items.push_back(std::move(v));
    ++st.version;
  }
  void Insert(int32_t i, T v) {
    Store& st = s("List::Insert");
    if (i < 0 || i > static_cast<int32_t>(st.items.size())) throwIndex(i, static_cast<int32_t>(st.items.size()));
    grow(st, static_cast<int32_t>(st.items.size()) + 1);
    st.items.insert(st.items.begin() + i, std::move(v));
    ++st.version;
  }
  void RemoveAt(int32_t i) {
    Store& st = s("List::RemoveAt");
    if (i < 0 || i >= static_cast<int32_t>(st.items.size())) throwIndex(i, static_cast<int32_t>(st.items.size()));
    st.items.erase(st.items.begin() + i);
    ++st.version;
  }
  // Removes the first entry equal to v (for records: the same object).
  bool Remove(const T& v) {
    int32_t i = IndexOf(v);
    if (i < 0) return false;
    RemoveAt(i);
    return true;
  }
  int32_t IndexOf(const T& v) const {
    const Store& st = s("List::IndexOf");
    for (size_t i = 0; i < st.items.size(); ++i)
      if (st.items[i] == v) return static_cast<int32_t>(i);
    return -1;
  }
  bool Contains(const T& v) const { return IndexOf(v) >= 0; }
  void Clear() {
    Store& st = s("List::Clear");
    st.items.clear();
    ++st.version;
  }

  auto begin() const { return s("List::begin").items.begin(); }
  auto end() const { return s("List::end").items.end(); }
  std::vector<T>& items() const { return s("List::items").items; }

  bool sameAs(const List& o) const { return p_ == o.p_; }
  friend bool operator==(const List& a, std::nullptr_t) { return !a.p_; }

  std::shared_ptr<void> store() const { return p_; }
  static List fromStore(std::shared_ptr<void> st) {
    List l;
    l.p_ = std::static_pointer_cast<Store>(std::move(st));
    return l;
  }
  // Sets the capacity as stored (never below the count).
  void setCapacity(int32_t c) {
    Store& st = s("List::setCapacity");
    st.capacity = c < static_cast<int32_t>(st.items.size()) ? static_cast<int32_t>(st.items.size()) : c;
  }
  void setVersion(int32_t v) { s("List::setVersion").version = v; }

 private:
  Store& s(const char* what) const {
    if (!p_) throwNullHandle(what);
    return *p_;
  }
  static void grow(Store& st, int32_t need) {
    if (need <= st.capacity) return;
    int32_t c = st.capacity == 0 ? 4 : st.capacity;
    while (c < need) c = c > (INT32_MAX / 2) ? INT32_MAX : c * 2;
    st.capacity = c;
  }
  std::shared_ptr<Store> p_;
};

// ---------------------------------------------------------------------------
// String: a text that can be null. Record fields that hold texts use it,
// because the save format tells a null text from an empty one. Screen texts
// and messages are plain std::string.
class String {
 public:
  String() = default;  // null
  String(std::nullptr_t) {}
  String(const char* s) : null_(s == nullptr), s_(s ? s : "") {}
  String(std::string s) : null_(false), s_(std::move(s)) {}
  String(std::string_view s) : null_(false), s_(s) {}

  bool isNull() const { return null_; }
  // The text, or "" for null.
  const std::string& str() const { return s_; }
  const char* c_str() const { return s_.c_str(); }
  operator const std::string&() const { return s_; }
  bool empty() const { return s_.empty(); }

  friend bool operator==(const String& a, const String& b) { return a.null_ == b.null_ && a.s_ == b.s_; }
  friend bool operator==(const String& a, const char* b) { return !a.null_ && a.s_ == b; }
  friend bool operator==(const String& a, const std::string& b) { return !a.null_ && a.s_ == b; }

 private:
  bool null_ = true;
  std::string s_;
};

}  // namespace fw
