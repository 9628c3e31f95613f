// Numbers written as text. Every text the game shows or stores goes through
// these functions, so that one rule decides digits, rounding and signs.
//
// A double is first taken to its decimal form at 15 significant digits, a
// float at 7, rounding half away from zero from the exact binary value. Both
// forms below start from those digits, which is why 2.675 with two decimals is
// "2.68": its 15-digit form is 2.67500000000000, although the binary value is
// a little below 2.675.
//
// - fixed(v, n): exactly n decimals, rounded half away from zero from the
//   15/7-digit form. Digits beyond the 15th (7th) print as zeros, no digit
//   grouping. A negative value that rounds to zero prints without its sign
//   ("0.00"), as does -0.
// - general(v): at most 15 (7) significant digits, trailing zeros dropped,
//   no point for whole numbers. The exponent form "1E+15", "1.5E-07" (sign
//   and at least two exponent digits) is used when the decimal exponent of the
//   rounded value is 15 (7) or more, or -5 or less: 0.0001 is "0.0001" and
//   0.00001 is "1E-05". -0 prints as "0".
// - Both print "NaN", "Infinity" and "-Infinity". The separator is always ".",
//   whatever the process locale.
//
// Integers have their own overloads, so that fixed(count, 0) or general(count)
// with an int never goes through a float. A 64-bit argument of another type
// (size_t, long long) is ambiguous on purpose: cast it.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <utility>

namespace fw {

std::string fixed(double v, int decimals);
std::string fixed(float v, int decimals);
std::string fixed(int32_t v, int decimals);
std::string fixed(int64_t v, int decimals);

// The fixed forms the game names "f0", "f1" and "f2".
inline std::string f0(double v) { return fixed(v, 0); }
inline std::string f1(double v) { return fixed(v, 1); }
inline std::string f2(double v) { return fixed(v, 2); }
inline std::string f0(float v) { return fixed(v, 0); }
inline std::string f1(float v) { return fixed(v, 1); }
inline std::string f2(float v) { return fixed(v, 2); }
inline std::string f0(int32_t v) { return fixed(v, 0); }
inline std::string f0(int64_t v) { return fixed(v, 0); }

std::string general(double v);
std::string general(float v);
std::string general(int32_t v);
std::string general(int64_t v);

// Plain decimal digits, a minus sign for negatives, no grouping.
std::string intText(int64_t v);

// At least `width` digits, zero-filled on the left; the sign goes in front of
// the zeros (padInt(-5, 2) = "-05"), as the "00" format does.
std::string padInt(int64_t v, int width);
inline std::string pad2(int64_t v) { return padInt(v, 2); }

// A number's text kept for the next time the same number comes in the same
// form, so that a text refreshed every frame is formatted again only when
// its number changed. The key is the number bit for bit (0 and -0 apart, as
// each NaN) and the form, a number the caller picks for the format's
// options; `make` formats the number when the key is new.
class NumberTextCache {
 public:
  template <class Make>
  const std::string& get(double v, int32_t form, Make&& make) {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    if (!kept_ || bits != bits_ || form != form_) {
      text_ = std::forward<Make>(make)();
      kept_ = true;
      bits_ = bits;
      form_ = form;
    }
    return text_;
  }

 private:
  std::string text_;
  uint64_t bits_ = 0;
  int32_t form_ = 0;
  bool kept_ = false;
};

}  // namespace fw
