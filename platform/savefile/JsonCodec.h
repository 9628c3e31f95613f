// JSON text of any record, driven by its member table.
//
// Written form: one compact UTF-8 object per record, one key per member in
// declaration order, the key being the member's name.
//   bool             true / false
//   int, enum        integer
//   float, double    the shortest text that reads back to the same value;
//                    "NaN", "Infinity" and "-Infinity" as strings, since
//                    JSON has no literal for them (a NaN reads back as the
//                    quiet NaN, not with its original payload)
//   DateTime         unsigned integer: the 64-bit stored form (ticks in the
//                    low 62 bits, kind in the top 2)
//   string           string, or null
//   record           nested object, or null
//   arrays, lists    array of the element form, or null; null entries stay
//                    null (a list keeps its entries, not its spare capacity)
// A record reached twice is written twice: JSON keeps values, not identity.
//
// Reading fills a new blank record member by member, by name: key order does
// not matter, unknown keys are skipped, a missing key leaves the member zero,
// false or null, and the body `null` reads as no record. A null entry of a
// number or bool array reads as 0 or false. A value of the wrong kind (a
// string where an int is, a fraction or an out-of-range number for an int)
// or a member's key given twice in one object fails the whole read with an
// error naming the member's path, and the caller's record is left as it
// was. The data a read builds is bounded by a small multiple of the text's
// length, so a hostile body cannot make it allocate without bound, and no
// value may nest deeper than kMaxJsonDepth (unknown keys' values included).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/savefile/Schema.h"

namespace fw {

// Objects and arrays open at once, at the most, in a text that reads.
inline constexpr int32_t kMaxJsonDepth = 64;

// A null record is written as `null`.
std::string writeJson(const void* record, const ClassInfo& c);

template <class T>
std::string writeJson(const Ref<T>& record) {
  return writeJson(record.get(), T::classInfo());
}

struct JsonResult {
  bool ok = false;
  std::string error;  // empty when ok, else what failed and where
  explicit operator bool() const { return ok; }
};

// On success `out` holds the new record (null for the body `null`); on
// failure `out` is left untouched.
JsonResult readJson(std::string_view text, const ClassInfo& c, std::shared_ptr<void>& out);

template <class T>
JsonResult readJson(std::string_view text, Ref<T>& out) {
  std::shared_ptr<void> read;
  JsonResult r = readJson(text, T::classInfo(), read);
  if (r) out = std::static_pointer_cast<T>(std::move(read));
  return r;
}

// A JSON array of records of class `c` (an authored table). On success
// `out` holds one entry per element, null for `null`; on failure `out` is
// left untouched and the error names the element.
JsonResult readJsonList(std::string_view text, const ClassInfo& c, std::vector<std::shared_ptr<void>>& out);

template <class T>
JsonResult readJsonList(std::string_view text, std::vector<Ref<T>>& out) {
  std::vector<std::shared_ptr<void>> read;
  JsonResult r = readJsonList(text, T::classInfo(), read);
  if (!r) return r;
  out.clear();
  for (std::shared_ptr<void>& e : read) out.push_back(std::static_pointer_cast<T>(std::move(e)));
  return r;
}

}  // namespace fw
