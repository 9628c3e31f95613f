/*
 * Checks 32-bit arithmetic that wraps modulo 2^32, and conversions from floating point that
 * truncate toward zero, clamp to the limits of the integer type and turn NaN into 0. Each test
 * walks a table of inputs and expected results. Plain signed overflow and out-of-range casts are
 * undefined in C++, so these edges cannot be left to the built-in operators.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/IntMath.h"

namespace fw {
namespace {

constexpr int32_t Max = std::numeric_limits<int32_t>::max();
constexpr int32_t Min = std::numeric_limits<int32_t>::min();

TEST(IntMath, WrapsLikeTwosComplement) {
  struct Case {
    int32_t got, want;
  };
  const Case cases[] = {
      {wrapAdd(Max, 1), Min},
      {wrapAdd(Min, -1), Max},
      {wrapAdd(Max, Max), -2},
      {wrapAdd(2, 3), 5},
      {wrapSub(Min, 1), Max},
      {wrapSub(Max, -1), Min},
      {wrapSub(0, Min), Min},
      {wrapMul(65536, 65536), 0},
      {wrapMul(Max, 2), -2},
      {wrapMul(Min, -1), Min},
      {wrapMul(100000, 100000), 1410065408},
      {wrapMul(-3, 7), -21},
      {wrapMul(46341, 46341), -2147479015},
      {wrapNeg(Min), Min},
      {wrapNeg(5), -5},
      {wrapNeg(0), 0},
  };
  // The calls already ran while the table was built, so the index leads a failure back to its row.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
  // (2^31 - 1)^2 is 2^62 - 2^32 + 1, which leaves 1 modulo 2^32.
  static_assert(wrapMul(Max, Max) == 1);  // usable in constant expressions
}

TEST(IntMath, ToIntTruncatesAndSaturates) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double v;
    int32_t want;
  };
  const Case cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {2.9, 2},
      {-2.9, -2},
      {0.999999, 0},
      {-0.5, 0},
      {2147483647.0, Max},
      {2147483647.9, Max},
      {2147483648.0, Max},
      {1e300, Max},
      {inf, Max},
      {-2147483648.0, Min},
      {-2147483648.9, Min},
      {-2147483649.0, Min},
      {-inf, Min},
      {std::nan(""), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(toIntSat(c.v), c.want) << c.v;

  EXPECT_EQ(toIntSat(2147483520.0f), 2147483520);  // the largest float below 2^31
  EXPECT_EQ(toIntSat(2147483648.0f), Max);
  EXPECT_EQ(toIntSat(-2147483648.0f), Min);
  EXPECT_EQ(toIntSat(-7.75f), -7);
  EXPECT_EQ(toIntSat(std::numeric_limits<float>::quiet_NaN()), 0);

  EXPECT_EQ(toLongSat(9.3e18), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(toLongSat(-9.3e18), std::numeric_limits<int64_t>::min());
  // 2^53 + 1 has no double, so the literal is already 2^53 before the call.
  EXPECT_EQ(toLongSat(9007199254740993.0), 9007199254740992);
  EXPECT_EQ(toLongSat(-1e10f), -10000000000);
  EXPECT_EQ(toLongSat(std::nan("")), 0);
}

}  // namespace
}  // namespace fw
