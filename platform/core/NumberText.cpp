#include "platform/core/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace fw {
namespace {

constexpr int DoubleDigits = 15;
constexpr int FloatDigits = 7;
constexpr int MaxDecimals = 99;

// The decimal form of a magnitude: value = d0.d1d2... x 10^exp, with exactly
// `count` significant digits (trailing zeros kept). A zero has count 0.
struct Decimal {
  char digits[DoubleDigits + 1] = {};
  int count = 0;
  int exp = 0;
};

// Writes the first significant digits of a positive finite v (precision =
// digits after the first) and returns them without the point; sets *exp.
int scientificDigits(double v, int precision, char* out, int outSize, int* exp) {
  char buf[840];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision);
  // Shape: "d" or "d.ddd", then "e+XX".
  const char* e = std::find(buf, r.ptr, 'e');
  int n = 0;
  for (const char* p = buf; p < e && n < outSize; ++p)
    if (*p != '.') out[n++] = *p;
  const char* x = e + 1;
  if (*x == '+') ++x;
  std::from_chars(x, r.ptr, *exp);
  return n;
}

// Rounds |v| (finite, nonzero) to `sig` significant digits, half away from
// zero, judged on the exact binary value. Two digits more than needed,
// correctly rounded, settle every case except a tail that reads exactly "50":
// the exact value may then sit just below, on or just above the half, and only
// the full expansion tells (a double has at most 767 significant digits).
Decimal roundSignificant(double v, int sig) {
  Decimal d;
  char head[DoubleDigits + 2];
  int exp = 0;
  scientificDigits(v, sig + 1, head, sig + 2, &exp);
  bool up = head[sig] >= '5';
  if (head[sig] == '5' && head[sig + 1] == '0') {
    char full[840];
    int n = scientificDigits(v, 800, full, sizeof full, &exp);
    std::memcpy(head, full, static_cast<size_t>(sig));
    up = n > sig && full[sig] >= '5';
  }
  std::memcpy(d.digits, head, static_cast<size_t>(sig));
  d.count = sig;
  d.exp = exp;
  if (up) {
    int i = sig - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      d.digits[0] = '1';
      ++d.exp;
    }
  }
  return d;
}

Decimal decimalOf(double magnitude, int sig) {
  if (magnitude == 0) return Decimal{};
  return roundSignificant(magnitude, sig);
}

const char* nonFinite(double v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Infinity" : "Infinity";
}

std::string fixedFrom(double v, int sig, int decimals) {
  if (!std::isfinite(v)) return nonFinite(v);
  decimals = std::clamp(decimals, 0, MaxDecimals);
  const Decimal d = decimalOf(std::fabs(v), sig);

  // The value in units of 10^-decimals, as digits without leading zeros.
  std::string units;
  if (d.count > 0) {
    const int kept = d.exp + 1 + decimals;  // digits at or above the last decimal
    if (kept >= 0) {
      units.assign(d.digits, static_cast<size_t>(std::min(kept, d.count)));
      if (kept > d.count) units.append(static_cast<size_t>(kept - d.count), '0');
    }
    if (kept >= 0 && kept < d.count && d.digits[kept] >= '5') {
      int i = static_cast<int>(units.size()) - 1;
      while (i >= 0 && units[i] == '9') units[i--] = '0';
      if (i >= 0) ++units[i];
      else units.insert(units.begin(), '1');
    }
  }
  const bool negative = v < 0 && units.find_first_not_of('0') != std::string::npos;
  if (units.size() < static_cast<size_t>(decimals) + 1)
    units.insert(0, static_cast<size_t>(decimals) + 1 - units.size(), '0');

  std::string out;
  out.reserve(units.size() + 2);
  if (negative) out += '-';
  const size_t whole = units.size() - static_cast<size_t>(decimals);
  out.append(units, 0, whole);
  if (decimals > 0) {
    out += '.';
    out.append(units, whole, std::string::npos);
  }
  return out;
}

std::string generalFrom(double v, int sig) {
  if (!std::isfinite(v)) return nonFinite(v);
  const Decimal d = decimalOf(std::fabs(v), sig);
  if (d.count == 0) return "0";
  int n = d.count;
  while (n > 1 && d.digits[n - 1] == '0') --n;
  const std::string_view digits(d.digits, static_cast<size_t>(n));

  std::string out;
  if (v < 0) out += '-';
  if (d.exp >= sig || d.exp < -4) {
    out += digits[0];
    if (n > 1) {
      out += '.';
      out.append(digits.substr(1));
    }
    out += d.exp < 0 ? "E-" : "E+";
    out += padInt(d.exp < 0 ? -d.exp : d.exp, 2);
  } else if (d.exp >= 0) {
    const size_t whole = static_cast<size_t>(d.exp) + 1;
    if (digits.size() <= whole) {
      out.append(digits);
      out.append(whole - digits.size(), '0');
    } else {
      out.append(digits.substr(0, whole));
      out += '.';
      out.append(digits.substr(whole));
    }
  } else {
    out += "0.";
    out.append(static_cast<size_t>(-d.exp - 1), '0');
    out.append(digits);
  }
  return out;
}

}  // namespace

std::string fixed(double v, int decimals) { return fixedFrom(v, DoubleDigits, decimals); }
// A float widens to double exactly; only the digit count differs.
std::string fixed(float v, int decimals) { return fixedFrom(v, FloatDigits, decimals); }

std::string fixed(int64_t v, int decimals) {
  std::string out = intText(v);
  decimals = std::clamp(decimals, 0, MaxDecimals);
  if (decimals > 0) {
    out += '.';
    out.append(static_cast<size_t>(decimals), '0');
  }
  return out;
}
std::string fixed(int32_t v, int decimals) { return fixed(static_cast<int64_t>(v), decimals); }

std::string general(double v) { return generalFrom(v, DoubleDigits); }
std::string general(float v) { return generalFrom(v, FloatDigits); }
std::string general(int32_t v) { return intText(v); }
std::string general(int64_t v) { return intText(v); }

std::string intText(int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string padInt(int64_t v, int width) {
  // The magnitude as unsigned, so that INT64_MIN has one too.
  const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
  const int len = static_cast<int>(r.ptr - buf);
  std::string out;
  if (v < 0) out += '-';
  if (width > len) out.append(static_cast<size_t>(width - len), '0');
  out.append(buf, r.ptr);
  return out;
}

}  // namespace fw
