/*
 * Turns records into JSON text and back, guided by the member tables in ClassInfo instead of code
 * per class. Writing is a recursion between records and members that appends to one string.
 * Reading drives a SAX handler that keeps a stack of open values: a key selects a member, the next
 * value is stored there, and arrays are collected until their closing bracket. A byte budget tied
 * to the text's length and a nesting limit bound what a text can build. List reading cuts the
 * outer array into entries and parses each by itself under one shared budget, so an error can name
 * the entry.
 */
#include "platform/savefile/JsonCodec.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

namespace fw {

namespace {

// ---------------------------------------------------------------------------
// Writing

template <class T>
void appendInt(std::string& out, T v) {
  // The longest 64-bit integer takes 20 characters, sign included, so the conversion can't run out
  // of room and r.ec needs no check.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

template <class T>
void appendReal(std::string& out, T v) {
  if (std::isnan(v)) {
    out += "\"NaN\"";
  } else if (std::isinf(v)) {
    out += v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  } else if (v == 0 && std::signbit(v)) {
    // "-0" would read back as the integer 0 and lose the sign.
    out += "-0.0";
  } else {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
  }
}

// A null string and an empty one stay distinct: null without quotes against a pair of quotes. The
// library's dump adds the quotes and the escapes.
void appendString(std::string& out, const String& s) {
  if (s.isNull()) {
    out += "null";
    return;
  }
  // Texts from old saves may hold bytes that are not UTF-8; they are written
  // as U+FFFD rather than failing the whole record.
  out += nlohmann::json(s.str()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Writes null for a null array and [] for an empty one, a difference the reader keeps. The
// callable `entry` must append exactly one JSON value, since the commas are placed here.
template <class T, class F>
void appendArray(std::string& out, const Array<T>& a, F entry) {
  if (a.isNull()) {
    out += "null";
    return;
  }
  out += '[';
  for (int32_t i = 0; i < a.Length(); ++i) {
    if (i > 0) out += ',';
    entry(a[i]);
  }
  out += ']';
}

// Declared ahead because appendMember and appendRecord call each other for nested records.
void appendRecord(std::string& out, const void* record, const ClassInfo& c);

void appendMember(std::string& out, const void* record, const MemberInfo& m) {
  // address() wants a mutable pointer, hence the const_cast; `at` is passed on to getters alone,
  // so the record has to be treated as read-only here.
  void* at = m.address(const_cast<void*>(record));
  switch (m.kind) {
    case MemberKind::Bool: out += m.field<bool>(record) ? "true" : "false"; break;
    case MemberKind::Int32: appendInt(out, m.field<int32_t>(record)); break;
    case MemberKind::Single: appendReal(out, m.field<float>(record)); break;
    case MemberKind::Double: appendReal(out, m.field<double>(record)); break;
    // The date travels as the bare number from toBinary. The reader takes it back through
    // fromBinary and accepts nothing but an unsigned integer.
    case MemberKind::DateTime: appendInt(out, m.field<DateTime>(record).toBinary()); break;
    case MemberKind::String: appendString(out, m.field<String>(record)); break;
    case MemberKind::Enum: appendInt(out, m.getEnum(record)); break;
    case MemberKind::Record: {
      const ClassInfo& rc = *m.recordClass();
      // A null reference needs no test here: get() then yields a null pointer and appendRecord
      // writes null.
      appendRecord(out, rc.getRef(at).get(), rc);
      break;
    }
    case MemberKind::BoolArray:
      appendArray(out, m.field<Array<bool>>(record), [&](bool v) { out += v ? "true" : "false"; });
      break;
    case MemberKind::Int32Array:
      appendArray(out, m.field<Array<int32_t>>(record), [&](int32_t v) { appendInt(out, v); });
      break;
    case MemberKind::SingleArray:
      appendArray(out, m.field<Array<float>>(record), [&](float v) { appendReal(out, v); });
      break;
    case MemberKind::DoubleArray:
      appendArray(out, m.field<Array<double>>(record), [&](double v) { appendReal(out, v); });
      break;
    case MemberKind::StringArray:
      appendArray(out, m.field<Array<String>>(record), [&](const String& v) { appendString(out, v); });
      break;
    case MemberKind::RecordArray:
    case MemberKind::RecordList: {
      const ClassInfo& rc = *m.recordClass();
      // Arrays and lists of records look the same in JSON, so one loop serves both and this flag
      // picks the matching accessors for the type-erased store.
      const bool list = m.kind == MemberKind::RecordList;
      std::shared_ptr<void> store = list ? rc.getList(at) : rc.getArray(at);
      if (!store) {
        out += "null";
        break;
      }
      const int32_t n = list ? rc.listCount(store.get()) : rc.arrayLength(store.get());
      out += '[';
      for (int32_t i = 0; i < n; ++i) {
        if (i > 0) out += ',';
        appendRecord(out, (list ? rc.listGet(store.get(), i) : rc.arrayGet(store.get(), i)).get(), rc);
      }
      out += ']';
      break;
    }
  }
}

// Writes the members in the order of c.members, null ones included. That order is also what lets
// the reader's find() match most keys without a lookup.
void appendRecord(std::string& out, const void* record, const ClassInfo& c) {
  if (!record) {
    out += "null";
    return;
  }
  out += '{';
  bool first = true;
  for (const MemberInfo& m : c.members) {
    if (!first) out += ',';
    first = false;
    out += '"';
    // The name goes out without escaping, so a member name must be valid inside a JSON string as
    // it stands.
    out += m.name;
    out += "\":";
    appendMember(out, record, m);
  }
  out += '}';
}

// ---------------------------------------------------------------------------
// Reading: a SAX handler that fills records as the parser goes, so that no
// document tree is built and unknown values cost nothing.

// Roughly what one value of a kind occupies once read.
size_t kindBytes(MemberKind k) {
  switch (k) {
    case MemberKind::Bool: return 1;
    case MemberKind::Int32:
    case MemberKind::Single:
    case MemberKind::Enum: return 4;
    case MemberKind::Double: return 8;
    case MemberKind::DateTime: return sizeof(DateTime);
    case MemberKind::String: return sizeof(String);
    // References, arrays and lists count as one handle here; what they hold is charged separately
    // when it is read.
    default: return sizeof(std::shared_ptr<void>);
  }
}

// An estimate for the budget, not an exact size. With 8-byte pointers, a record of one Int32 and
// one Bool counts as 16 + 4 + 1 = 21 bytes. String contents and array entries are added later by
// setMember and addEntry.
size_t recordBytes(const ClassInfo& c) {
  size_t n = 2 * sizeof(void*);  // the shared handle's control block
  for (const MemberInfo& m : c.members) n += kindBytes(m.kind);
  return n;
}

// The element kind of an array or list member, for its entries.
MemberKind entryKind(MemberKind arrayKind) {
  switch (arrayKind) {
    case MemberKind::BoolArray: return MemberKind::Bool;
    case MemberKind::Int32Array: return MemberKind::Int32;
    case MemberKind::SingleArray: return MemberKind::Single;
    case MemberKind::DoubleArray: return MemberKind::Double;
    case MemberKind::StringArray: return MemberKind::String;
    // RecordArray and RecordList end up here; callers pass array kinds only.
    default: return MemberKind::Record;
  }
}

bool isArrayKind(MemberKind k) {
  switch (k) {
    case MemberKind::BoolArray:
    case MemberKind::Int32Array:
    case MemberKind::SingleArray:
    case MemberKind::DoubleArray:
    case MemberKind::StringArray:
    case MemberKind::RecordArray:
    case MemberKind::RecordList: return true;
    default: return false;
  }
}

// Completes the sentence "expected ..., found ..." built by wrongType, so each text must read as a
// noun phrase.
const char* expected(MemberKind k) {
  switch (k) {
    case MemberKind::Bool: return "true or false";
    case MemberKind::Int32:
    case MemberKind::Enum: return "an integer";
    case MemberKind::Single:
    case MemberKind::Double: return "a number";
    case MemberKind::DateTime: return "an unsigned integer date";
    case MemberKind::String: return "a string or null";
    case MemberKind::Record: return "an object or null";
    default: return "an array or null";
  }
}

// One scalar token as the parser delivered it.
struct Scalar {
  // `tok` tells which of the fields below was set. The rest keep their defaults, and addEntry
  // relies on that: a Null token has `b` false and an empty `text`.
  enum class Tok { Null, Bool, Int, UInt, Float, Str } tok = Tok::Null;
  bool b = false;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;
  // A view into the parser's own string, valid only during the callback that made it. Whatever is
  // to be kept must be copied before the callback returns.
  std::string_view text;  // number text or string contents

  const char* found() const {
    switch (tok) {
      case Tok::Null: return "null";
      case Tok::Bool: return "a boolean";
      case Tok::Int:
      case Tok::UInt: return "an integer";
      case Tok::Float: return "a number with a fraction or exponent";
      case Tok::Str: return "a string";
    }
    return "?";
  }
};

// For a given array one of these vectors fills, chosen by the member's kind. Bools are held as
// bytes because vector<bool> packs bits and has no plain element references for store() to use.
struct Values {
  std::vector<uint8_t> bools;
  std::vector<int32_t> ints;
  std::vector<float> floats;
  std::vector<double> doubles;
  std::vector<String> strings;
  std::vector<std::shared_ptr<void>> records;
};

// One open value on the reader's stack. `object` is a raw pointer, so the record must be kept
// alive elsewhere until the frame is popped: by Reader::result, by the member it was set into, or
// by the records of the enclosing array frame.
struct Frame {
  enum class Kind { Record, Array, Skip } kind = Kind::Record;
  void* object = nullptr;              // Record: the record being filled; Array: the record that holds it
  const ClassInfo* cls = nullptr;      // Record: its class
  const MemberInfo* member = nullptr;  // Record: the member whose value comes next (null: skip it); Array: the member
  size_t hint = 0;                     // Record: where the next key is likely to be
  std::vector<bool> seen;              // Record: the members whose key has come
  int64_t index = -1;                  // Array: the entry being read
  Values values;                       // Array: entries read so far
  int32_t depth = 0;                   // Skip: open brackets
};

// What the data built from one text may take: a small multiple of the
// text's length.
struct Budget {
  // The fixed 64 KiB lets a very short text such as {} still build a record with many members. A
  // text of 1000 bytes may build 8000 + 65536 = 73536 bytes.
  explicit Budget(size_t textSize) : limit(textSize * 8 + 64 * 1024) {}
  size_t limit;
  size_t used = 0;
};

// Serves a single parse: the stack, the depth and the duplicate-key flags are not reset for a
// second one. A callback that returns false stops the parser, and `error` then holds the reason.
class Reader {
 public:
  // `budget` is shared by every read of one text (a list's entries).
  Reader(const ClassInfo& root, Budget& budget) : root_(root), budget_(budget) {}

  // Stays null when the text is `null`. After a failure it may hold a half-filled record, which is
  // why readWithin hands it out on success only.
  std::shared_ptr<void> result;
  std::string error;

  // nlohmann SAX interface.
  bool null() { return scalar(Scalar{}); }
  bool boolean(bool v) {
    Scalar s;
    s.tok = Scalar::Tok::Bool;
    s.b = v;
    return scalar(s);
  }
  // The parser calls this for integers with a minus sign. A plain 5 arrives through
  // number_unsigned and 5.0 through number_float, so conversions have to handle all three tokens.
  bool number_integer(int64_t v) {
    Scalar s;
    s.tok = Scalar::Tok::Int;
    s.i = v;
    return scalar(s);
  }
  bool number_unsigned(uint64_t v) {
    Scalar s;
    s.tok = Scalar::Tok::UInt;
    s.u = v;
    return scalar(s);
  }
  // Also receives integers too large for 64 bits. The text is kept beside the double so that
  // parseReal can convert from the digits themselves.
  bool number_float(double v, const std::string& text) {
    Scalar s;
    s.tok = Scalar::Tok::Float;
    s.d = v;
    s.text = text;
    return scalar(s);
  }
  bool string(std::string& v) {
    Scalar s;
    s.tok = Scalar::Tok::Str;
    s.text = v;
    return scalar(s);
  }
  // Required by the SAX interface; JSON text has no syntax that leads here.
  bool binary(nlohmann::json::binary_t&) { return fail(root_.name, "binary values have no place in JSON text"); }
  bool start_object(size_t) { return open(true); }
  bool start_array(size_t) { return open(false); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(std::string& k) {
    Frame& f = frames_.back();
    if (f.kind != Frame::Kind::Record) return true;
    // Set before the duplicate check below so that path() can name the offending key. For an
    // unknown key it becomes null, which makes scalar() and open() pass over the value.
    f.member = find(f, k);
    if (!f.member) return true;
    // Readers differ on which of two values wins (the first, the last, a
    // merge): a record that says two things is refused rather than guessed.
    const size_t at = static_cast<size_t>(f.member - f.cls->members.data());
    // The position of the member in the class's vector doubles as its index in `seen`. Two equal
    // keys inside a skipped value go unnoticed, as the test above returns first.
    if (f.seen[at]) return fail("the key appears twice");
    f.seen[at] = true;
    return true;
  }
  // Called for faults in the JSON syntax. When one of the other callbacks returns false the parser
  // just stops, so the message that callback left in `error` is not overwritten.
  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception& ex) {
    error = std::string("not valid JSON: ") + ex.what();
    return false;
  }

 private:
  // Returns false in every case, so callers can write `return fail(...)` and end the parse in one
  // step.
  bool fail(std::string_view where, const std::string& what) {
    error = std::string(where) + ": " + what;
    return false;
  }
  bool fail(const std::string& what) { return fail(path(), what); }
  bool wrongType(MemberKind want, const char* found) {
    return fail(std::string("expected ") + expected(want) + ", found " + found);
  }

  // Builds the location from the root down. With a root class named Save, a record frame at Items,
  // an array frame at index 2 and a record frame at Name give "Save.Items[2].Name". Skip frames
  // add nothing.
  std::string path() const {
    std::string p(root_.name);
    for (const Frame& f : frames_) {
      if (f.kind == Frame::Kind::Record && f.member) {
        p += '.';
        p += f.member->name;
      } else if (f.kind == Frame::Kind::Array) {
        p += '[' + std::to_string(f.index) + ']';
      }
    }
    return p;
  }

  // Adds to a running total that is never reduced, not even when a value replaces another. The
  // call that crosses the limit fails and so ends the parse.
  bool charge(size_t bytes) {
    budget_.used += bytes;
    if (budget_.used <= budget_.limit) return true;
    return fail("the JSON text builds more data than its length allows");
  }

  // Tries the member after the last match before falling back to indexOf. With members A, B, C and
  // keys A, C, B: A matches at hint 0; C misses at B, is looked up and moves the hint to 3; B is
  // then looked up and sets it to 2. An unknown key leaves the hint alone.
  static const MemberInfo* find(Frame& f, std::string_view k) {
    const std::vector<MemberInfo>& ms = f.cls->members;
    // Keys usually come in declaration order.
    if (f.hint < ms.size() && ms[f.hint].name == k) return &ms[f.hint++];
    int32_t i = f.cls->indexOf(k);
    if (i < 0) return nullptr;
    f.hint = static_cast<size_t>(i) + 1;
    return &ms[static_cast<size_t>(i)];
  }

  // `seen` gets one flag per member in the order of c.members, because key() indexes it by the
  // member's position.
  void pushRecord(std::shared_ptr<void> const& object, const ClassInfo& c) {
    Frame f;
    f.kind = Frame::Kind::Record;
    f.object = object.get();
    f.cls = &c;
    f.seen.assign(c.members.size(), false);
    // Pushing may reallocate the stack, so a Frame reference taken earlier must not be used
    // afterwards. open() returns straight after each push for that reason.
    frames_.push_back(std::move(f));
  }
  void pushSkip() {
    Frame f;
    f.kind = Frame::Kind::Skip;
    // Counts the bracket that was just opened; open() and close() adjust the count from here
    // without pushing more frames.
    f.depth = 1;
    frames_.push_back(std::move(f));
  }

  // A null result means the parse must stop. The charge comes first, so a record over the budget
  // is not created at all.
  std::shared_ptr<void> newRecord(const ClassInfo& c) {
    if (!charge(recordBytes(c))) return nullptr;
    return c.newBlank();
  }

  // `{` or `[`.
  bool open(bool object) {
    // Records and their arrays nest a few levels; anything deeper is not a
    // record's text, even under a key that would be skipped.
    if (++depth_ > kMaxJsonDepth) return fail("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    // With no frame open this is the outermost value, and it has to be an object. The messages
    // name the class directly as there is no path yet.
    if (frames_.empty()) {
      if (!object) return fail(root_.name, "expected an object or null, found an array");
      result = newRecord(root_);
      if (!result) return false;
      pushRecord(result, root_);
      return true;
    }
    Frame& f = frames_.back();
    const char* found = object ? "an object" : "an array";
    switch (f.kind) {
      // Nested brackets of an unknown value are merely counted, though depth_ above still limits
      // them.
      case Frame::Kind::Skip: ++f.depth; return true;
      case Frame::Kind::Record: {
        if (!f.member) {
          pushSkip();
          return true;
        }
        const MemberInfo& m = *f.member;
        if (object && m.kind == MemberKind::Record) {
          const ClassInfo& rc = *m.recordClass();
          std::shared_ptr<void> r = newRecord(rc);
          if (!r) return false;
          // The child is linked into its parent while still blank and then filled in place through
          // the new frame, so nothing is left to attach when it closes.
          rc.setRef(m.address(f.object), r);
          pushRecord(r, rc);
          return true;
        }
        // No array is created yet, since its length is unknown until the closing bracket. The
        // frame remembers the holding record and the member so that finishArray can store the
        // result.
        if (!object && isArrayKind(m.kind)) {
          Frame a;
          a.kind = Frame::Kind::Array;
          a.object = f.object;
          a.member = &m;
          frames_.push_back(std::move(a));
          return true;
        }
        return wrongType(m.kind, found);
      }
      case Frame::Kind::Array: {
        const MemberKind want = entryKind(f.member->kind);
        // Set before anything can fail below, so that the message names this entry and not the one
        // before it.
        f.index = static_cast<int64_t>(entryCount(f));
        if (object && want == MemberKind::Record) {
          const ClassInfo& rc = *f.member->recordClass();
          // The entry costs a handle in the array on top of the record itself.
          if (!charge(kindBytes(want))) return false;
          std::shared_ptr<void> r = newRecord(rc);
          if (!r) return false;
          f.values.records.push_back(r);
          pushRecord(r, rc);
          return true;
        }
        // Also refuses an array inside an array, as no member kind has arrays for entries: [[1]]
        // for an Int32Array gives "expected an integer, found an array".
        return wrongType(want, found);
      }
    }
    return false;
  }

  // `}` or `]`.
  bool close() {
    --depth_;
    Frame& f = frames_.back();
    // The decrement applies to Skip frames alone. For an unknown key with value [{}], the count
    // goes 1, 2, 1, 0, and the frame is popped at the last bracket.
    if (f.kind == Frame::Kind::Skip && --f.depth > 0) return true;
    // Must run before the pop, because the collected entries live in the frame.
    if (f.kind == Frame::Kind::Array) finishArray(f);
    frames_.pop_back();
    return true;
  }

  // The count of entries read so far, which is also the index of the one about to be read. The
  // cases must pair kinds with the same vectors as addEntry and finishArray.
  static size_t entryCount(const Frame& f) {
    const Values& v = f.values;
    switch (f.member->kind) {
      case MemberKind::BoolArray: return v.bools.size();
      case MemberKind::Int32Array: return v.ints.size();
      case MemberKind::SingleArray: return v.floats.size();
      case MemberKind::DoubleArray: return v.doubles.size();
      case MemberKind::StringArray: return v.strings.size();
      default: return v.records.size();
    }
  }

  template <class T, class V>
  static void store(void* record, const MemberInfo& m, std::vector<V>& from) {
    // Created even for zero entries, so [] yields an empty array and not a null one.
    Array<T> a = Array<T>::New(static_cast<int32_t>(from.size()));
    for (size_t i = 0; i < from.size(); ++i) a[static_cast<int32_t>(i)] = static_cast<T>(std::move(from[i]));
    from = {};
    m.field<Array<T>>(record) = a;
  }

  // Moves the collected entries into a newly made array or list and sets it on the holding record.
  // Frames of this sort come from open() after isArrayKind, so the default case has nothing to do.
  static void finishArray(Frame& f) {
    const MemberInfo& m = *f.member;
    Values& v = f.values;
    switch (m.kind) {
      case MemberKind::BoolArray: store<bool>(f.object, m, v.bools); break;
      case MemberKind::Int32Array: store<int32_t>(f.object, m, v.ints); break;
      case MemberKind::SingleArray: store<float>(f.object, m, v.floats); break;
      case MemberKind::DoubleArray: store<double>(f.object, m, v.doubles); break;
      case MemberKind::StringArray: store<String>(f.object, m, v.strings); break;
      case MemberKind::RecordArray: {
        const ClassInfo& rc = *m.recordClass();
        std::shared_ptr<void> s = rc.newArray(static_cast<int32_t>(v.records.size()));
        for (size_t i = 0; i < v.records.size(); ++i) rc.arraySet(s.get(), static_cast<int32_t>(i), v.records[i]);
        rc.setArray(m.address(f.object), s);
        break;
      }
      case MemberKind::RecordList: {
        const ClassInfo& rc = *m.recordClass();
        std::shared_ptr<void> s = rc.newList(static_cast<int32_t>(v.records.size()));
        for (const std::shared_ptr<void>& r : v.records) rc.listAdd(s.get(), r);
        rc.setList(m.address(f.object), s);
        break;
      }
      default: break;
    }
  }

  // Number conversions: false with `error` set when the token does not fit.
  bool toInt32(const Scalar& s, MemberKind want, int32_t& out) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    switch (s.tok) {
      case Scalar::Tok::Int:
        if (s.i < lo || s.i > hi) return fail(std::to_string(s.i) + " is outside the 32-bit integer range");
        out = static_cast<int32_t>(s.i);
        return true;
      case Scalar::Tok::UInt:
        if (s.u > static_cast<uint64_t>(hi)) return fail(std::to_string(s.u) + " is outside the 32-bit integer range");
        out = static_cast<int32_t>(s.u);
        return true;
      case Scalar::Tok::Float:
        // Another writer may print a whole number as 5.0 or 5e0.
        if (std::trunc(s.d) != s.d) return wrongType(want, "a number with a fraction");
        // Both bounds are exact as doubles. The test has to precede the cast, since converting a
        // double outside the target's range is undefined behaviour: 2147483648.0 is stopped here.
        if (s.d < static_cast<double>(lo) || s.d > static_cast<double>(hi))
          return fail(std::string(s.text) + " is outside the 32-bit integer range");
        out = static_cast<int32_t>(s.d);
        return true;
      default: return wrongType(want, s.found());
    }
  }

  // Integer tokens are accepted because appendReal prints whole values without a fraction. Of the
  // strings, just the three spellings it writes are taken, with case mattering; "nan" is refused.
  template <class T>
  bool toReal(const Scalar& s, MemberKind want, T& out) {
    switch (s.tok) {
      case Scalar::Tok::Int: out = static_cast<T>(s.i); return true;
      case Scalar::Tok::UInt: out = static_cast<T>(s.u); return true;
      case Scalar::Tok::Float: out = parseReal<T>(s); return true;
      case Scalar::Tok::Str:
        if (s.text == "NaN") out = std::numeric_limits<T>::quiet_NaN();
        else if (s.text == "Infinity") out = std::numeric_limits<T>::infinity();
        else if (s.text == "-Infinity") out = -std::numeric_limits<T>::infinity();
        else return wrongType(want, "a string");
        return true;
      default: return wrongType(want, s.found());
    }
  }

  // From the number's own text, so that a float is rounded once (text to
  // float), not twice (text to double to float).
  template <class T>
  static T parseReal(const Scalar& s) {
    char buf[64];
    if (s.text.size() < sizeof buf) {
      // The parser writes the locale's decimal point into the text.
      size_t n = 0;
      // from_chars expects a point whatever the locale, so any character that is not a digit, sign
      // or exponent letter becomes one: "1,5" turns into "1.5".
      for (char c : s.text) buf[n++] = (c >= '0' && c <= '9') || c == 'e' || c == 'E' || c == '+' || c == '-' ? c : '.';
      T v{};
      auto r = std::from_chars(buf, buf + n, v);
      // Taken only if the whole text was consumed; otherwise the parser's double below decides.
      if (r.ec == std::errc() && r.ptr == buf + n) return v;
    }
    // Out of the type's range (or an unusually long text): the parser's
    // double, rounded into T with overflow going to infinity.
    if constexpr (std::is_same_v<T, float>) {
      // Casting a double beyond float's range is undefined, so infinity is chosen by hand: 1e39
      // read into a float becomes infinity. A tiny 1e-50 fails from_chars too but passes this test
      // and is rounded by the cast.
      if (std::fabs(s.d) > std::numeric_limits<float>::max())
        return s.d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    }
    return static_cast<T>(s.d);
  }

  // Stores one scalar in a record's member. Null is accepted for strings, records, arrays and
  // lists, but refused for bools, numbers, enums and dates, unlike in array entries, where
  // addEntry turns it into a default.
  bool setMember(void* record, const MemberInfo& m, const Scalar& s) {
    using Tok = Scalar::Tok;
    switch (m.kind) {
      case MemberKind::Bool:
        if (s.tok != Tok::Bool) return wrongType(m.kind, s.found());
        m.field<bool>(record) = s.b;
        return true;
      case MemberKind::Int32: return toInt32(s, m.kind, m.field<int32_t>(record));
      case MemberKind::Single: return toReal(s, m.kind, m.field<float>(record));
      case MemberKind::Double: return toReal(s, m.kind, m.field<double>(record));
      case MemberKind::DateTime:
        // Negative numbers and forms such as 5.0 arrive as other tokens and are refused.
        if (s.tok != Tok::UInt) return wrongType(m.kind, s.found());
        m.field<DateTime>(record) = DateTime::fromBinary(s.u);
        return true;
      case MemberKind::String:
        if (s.tok == Tok::Null) m.field<String>(record) = String();
        else if (s.tok == Tok::Str) m.field<String>(record) = String(s.text);
        else return wrongType(m.kind, s.found());
        // The handle was already counted by recordBytes, so this adds the contents alone; for null
        // the text is empty and the charge is zero.
        return charge(s.text.size());
      case MemberKind::Enum: {
        // Goes through a local so that setEnum is called only once the number is known to fit in
        // 32 bits.
        int32_t v = 0;
        if (!toInt32(s, m.kind, v)) return false;
        m.setEnum(record, v);
        return true;
      }
      default:
        // Records, arrays and lists: only null arrives as a scalar.
        if (s.tok != Tok::Null) return wrongType(m.kind, s.found());
        setNull(record, m);
        return true;
    }
  }

  // Clears a reference explicitly, replacing whatever newBlank put there. A key that is absent
  // from the text leaves the blank record's value in place.
  static void setNull(void* record, const MemberInfo& m) {
    void* at = m.address(record);
    switch (m.kind) {
      case MemberKind::Record: m.recordClass()->setRef(at, nullptr); break;
      case MemberKind::BoolArray: m.field<Array<bool>>(record) = nullptr; break;
      case MemberKind::Int32Array: m.field<Array<int32_t>>(record) = nullptr; break;
      case MemberKind::SingleArray: m.field<Array<float>>(record) = nullptr; break;
      case MemberKind::DoubleArray: m.field<Array<double>>(record) = nullptr; break;
      case MemberKind::StringArray: m.field<Array<String>>(record) = nullptr; break;
      case MemberKind::RecordArray: m.recordClass()->setArray(at, nullptr); break;
      case MemberKind::RecordList: m.recordClass()->setList(at, nullptr); break;
      default: break;
    }
  }

  // Appends one scalar to the open array. Null stands for the element's default: [1,null,3] in an
  // Int32Array reads as 1, 0, 3, and in string or record arrays it becomes a null entry.
  bool addEntry(Frame& f, const Scalar& s) {
    using Tok = Scalar::Tok;
    const MemberKind want = entryKind(f.member->kind);
    f.index = static_cast<int64_t>(entryCount(f));
    // Charged for null entries as well, since they take up room in the array too.
    if (!charge(kindBytes(want))) return false;
    Values& v = f.values;
    const bool null = s.tok == Tok::Null;
    switch (f.member->kind) {
      case MemberKind::BoolArray:
        if (!null && s.tok != Tok::Bool) return wrongType(want, s.found());
        // For a null token `b` still has its default, so false is stored.
        v.bools.push_back(s.b ? 1 : 0);
        return true;
      case MemberKind::Int32Array: {
        int32_t x = 0;
        if (!null && !toInt32(s, want, x)) return false;
        v.ints.push_back(x);
        return true;
      }
      case MemberKind::SingleArray: {
        float x = 0;
        if (!null && !toReal(s, want, x)) return false;
        v.floats.push_back(x);
        return true;
      }
      case MemberKind::DoubleArray: {
        double x = 0;
        if (!null && !toReal(s, want, x)) return false;
        v.doubles.push_back(x);
        return true;
      }
      case MemberKind::StringArray:
        if (null) v.strings.emplace_back();
        else if (s.tok == Tok::Str) v.strings.emplace_back(s.text);
        else return wrongType(want, s.found());
        return charge(s.text.size());
      default:
        if (!null) return wrongType(want, s.found());
        v.records.emplace_back();
        return true;
    }
  }

  // Common end of the scalar callbacks: the innermost frame decides whether the value is dropped,
  // set on a member or added to an array.
  bool scalar(const Scalar& s) {
    if (frames_.empty()) {
      if (s.tok == Scalar::Tok::Null) return true;  // the body `null`: no record
      return fail(root_.name, std::string("expected an object or null, found ") + s.found());
    }
    Frame& f = frames_.back();
    switch (f.kind) {
      case Frame::Kind::Skip: return true;
      case Frame::Kind::Record: return f.member ? setMember(f.object, *f.member, s) : true;
      case Frame::Kind::Array: return addEntry(f, s);
    }
    return false;
  }

  const ClassInfo& root_;
  // The innermost open value is at the back. Empty before the root object opens and again after it
  // closes; a skipped value takes one frame however deep it nests.
  std::vector<Frame> frames_;
  int32_t depth_ = 0;  // open brackets, skipped ones included
  Budget& budget_;
};

}  // namespace

// Gives compact text without whitespace. A null record gives `null`, which readJson accepts and
// returns as a null pointer.
std::string writeJson(const void* record, const ClassInfo& c) {
  std::string out;
  appendRecord(out, record, c);
  return out;
}

namespace {

// Parses one value against a budget the caller may share between calls. `out` is left untouched on
// failure, and a text of `null` succeeds with `out` set to null.
JsonResult readWithin(std::string_view text, const ClassInfo& c, std::shared_ptr<void>& out, Budget& budget) {
  Reader reader(c, budget);
  JsonResult r;
  // sax_parse is strict by default: anything but whitespace after the value is reported as a parse
  // error.
  r.ok = nlohmann::json::sax_parse(text.begin(), text.end(), &reader);
  if (!r.ok) {
    r.error = reader.error.empty() ? "not valid JSON" : reader.error;
    return r;
  }
  out = std::move(reader.result);
  return r;
}

}  // namespace

JsonResult readJson(std::string_view text, const ClassInfo& c, std::shared_ptr<void>& out) {
  Budget budget(text.size());
  return readWithin(text, c, out, budget);
}

namespace {

bool jsonSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }

// The end of the JSON value starting at `at` (strings and nesting skipped
// over), or npos when the text ends inside it.
size_t valueEnd(std::string_view text, size_t at) {
  // Finds bounds without validating; the parse of the cut-out piece does that. In {"a":"]"},2 the
  // bracket inside the string is ignored and the result is 9, just past the closing brace.
  int32_t depth = 0;
  bool inString = false;
  for (size_t i = at; i < text.size(); ++i) {
    char ch = text[i];
    if (inString) {
      // Steps over the escaped character, so that \" does not end the string.
      if (ch == '\\') ++i;
      else if (ch == '"') inString = false;
      continue;
    }
    if (ch == '"') inString = true;
    else if (ch == '{' || ch == '[') ++depth;
    else if (ch == '}' || ch == ']') {
      if (depth == 0) return i;  // the list's own end: a bare value ends here
      if (--depth == 0) return i + 1;
    } else if (ch == ',' && depth == 0) {
      return i;
    }
  }
  // A bare value may run to the end of the text; the caller then reports the missing ',' or ']'.
  return depth == 0 && !inString ? text.size() : std::string_view::npos;
}

}  // namespace

// Reads a top-level array of records. Each entry gets a Reader of its own, so nesting depth and
// duplicate keys are tracked per entry. `out` is replaced only when the whole list has been read;
// one bad entry fails the list.
JsonResult readJsonList(std::string_view text, const ClassInfo& c, std::vector<std::shared_ptr<void>>& out) {
  JsonResult r;
  size_t i = 0;
  auto skip = [&] {
    while (i < text.size() && jsonSpace(text[i])) ++i;
  };
  skip();
  if (i >= text.size() || text[i] != '[') {
    r.error = std::string(c.name) + " list: expected an array";
    return r;
  }
  ++i;
  std::vector<std::shared_ptr<void>> read;
  // One budget for the whole list: many small entries cannot build more
  // than the text allows either.
  Budget budget(text.size());
  skip();
  // The empty list is handled apart because the loop below requires a value on each round.
  if (i < text.size() && text[i] == ']') {
    ++i;
  } else {
    for (;;) {
      skip();
      size_t end = valueEnd(text, i);
      std::string entry = std::to_string(read.size());
      // `end == i` means there is no value before the next ',' or ']'. That is how [{},] is
      // refused: after the comma, valueEnd stops at once on the bracket.
      if (end == std::string_view::npos || end == i) {
        r.error = std::string(c.name) + " list, entry " + entry + ": not valid JSON";
        return r;
      }
      std::shared_ptr<void> one;
      // Pays for the entry's handle in `read`, which even a `null` entry occupies though it builds
      // no record.
      budget.used += sizeof(std::shared_ptr<void>);
      if (budget.used > budget.limit) {
        r.error =
            std::string(c.name) + " list, entry " + entry + ": the JSON text builds more data than its length allows";
        return r;
      }
      JsonResult e = readWithin(text.substr(i, end - i), c, one, budget);
      if (!e) {
        r.error = std::string(c.name) + " list, entry " + entry + ": " + e.error;
        return r;
      }
      read.push_back(std::move(one));
      // `end` lies on a delimiter for bare values and just past the closing bracket for objects,
      // so whitespace may still follow before the comma.
      i = end;
      skip();
      if (i < text.size() && text[i] == ',') {
        ++i;
        continue;
      }
      if (i < text.size() && text[i] == ']') {
        ++i;
        break;
      }
      r.error = std::string(c.name) + " list: expected ',' or ']' after entry " + entry;
      return r;
    }
  }
  skip();
  if (i != text.size()) {
    r.error = std::string(c.name) + " list: text after the array";
    return r;
  }
  out = std::move(read);
  r.ok = true;
  return r;
}

}  // namespace fw
