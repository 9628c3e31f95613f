// 32-bit integer arithmetic that wraps like the stored files and formulas
// expect, and the one conversion from floating point to integer.
//
// Signed overflow is undefined behaviour in C++, so the wrapping helpers work
// on the unsigned representation; converting an out-of-range unsigned value
// back to a signed one is defined (modulo 2^32) since C++20.
#pragma once

#include <cstdint>
#include <limits>

namespace fw {

constexpr int32_t wrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t wrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t wrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// -INT32_MIN wraps to INT32_MIN.
constexpr int32_t wrapNeg(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }

// Truncates toward zero. NaN gives 0; values beyond the range saturate at its
// ends (a plain cast would be undefined there). Every value strictly between
// MIN - 1 and MAX + 1 truncates into the range, so two comparisons with the
// power of two 2^(bits-1), exact in a double, are enough.
template <class I>
constexpr I truncateSaturated(double v) {
  constexpr double limit = -static_cast<double>(std::numeric_limits<I>::min());
  if (v != v) return 0;
  if (v >= limit) return std::numeric_limits<I>::max();
  if (v <= -limit) return std::numeric_limits<I>::min();
  return static_cast<I>(v);
}

// A float widens to double exactly, so its overloads follow the same rule bit
// for bit.
constexpr int32_t toIntSat(double v) { return truncateSaturated<int32_t>(v); }
constexpr int32_t toIntSat(float v) { return truncateSaturated<int32_t>(v); }
constexpr int64_t toLongSat(double v) { return truncateSaturated<int64_t>(v); }
constexpr int64_t toLongSat(float v) { return truncateSaturated<int64_t>(v); }

}  // namespace fw
