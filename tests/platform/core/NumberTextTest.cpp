#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/NumberText.h"

namespace fw {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct FixedCase {
  double v;
  int decimals;
  const char* text;
};

TEST(NumberText, FixedDoubleRoundsHalfAwayFromItsFifteenDigitForm) {
  const FixedCase cases[] = {
      // Ties on the exact binary value.
      {0.125, 2, "0.13"},
      {0.375, 2, "0.38"},
      {0.5, 0, "1"},
      {1.5, 0, "2"},
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {0.25, 1, "0.3"},
      {0.0625, 3, "0.063"},
      // Binary values a little below the tie, which the 15-digit form lifts onto it.
      {2.675, 2, "2.68"},
      {1.005, 2, "1.01"},
      {0.15, 1, "0.2"},
      {0.35, 1, "0.4"},
      {9.995, 2, "10.00"},
      {999.95, 1, "1000.0"},
      {1234.5675, 3, "1234.568"},
      // Below a half.
      {0.4, 0, "0"},
      {0.6, 0, "1"},
      {0.96, 1, "1.0"},
      {0.05, 0, "0"},
      {0.0005, 3, "0.001"},
      {0.0004, 3, "0.000"},
      {1e-20, 3, "0.000"},
      // Negatives; one that rounds to zero loses its sign, as -0 does.
      {-1.5, 1, "-1.5"},
      {-0.005, 2, "-0.01"},
      {-0.001, 2, "0.00"},
      {-0.4, 0, "0"},
      {-0.0, 1, "0.0"},
      {0.0, 2, "0.00"},
      // Padding, and digits past the fifteenth shown as zeros.
      {2, 2, "2.00"},
      {1.2, 2, "1.20"},
      {0.1 + 0.2, 17, "0.30000000000000000"},
      {1.0 / 3, 20, "0.33333333333333300000"},
      {123456789012345678.0, 0, "123456789012346000"},
      {1e15, 0, "1000000000000000"},
      {1e20, 1, "100000000000000000000.0"},
      {1234567.891, 1, "1234567.9"},
      {-98765.4321, 2, "-98765.43"},
      // Not numbers.
      {nan, 2, "NaN"},
      {inf, 1, "Infinity"},
      {-inf, 0, "-Infinity"},
      // A negative count of decimals means none.
      {2.5, -1, "3"},
  };
  for (const FixedCase& c : cases) EXPECT_EQ(fixed(c.v, c.decimals), c.text) << c.v << " with " << c.decimals;
}

TEST(NumberText, FixedFloatUsesSevenDigits) {
  struct Case {
    float v;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {0.125f, 2, "0.13"},
      {2.675f, 2, "2.68"},  // 2.67499995... at 7 digits is 2.675000
      {1.005f, 2, "1.01"},
      {0.1f, 10, "0.1000000000"},
      {1.1f, 2, "1.10"},
      {123456789.0f, 0, "123456800"},
      {-0.0001f, 2, "0.00"},
      {-2.5f, 0, "-3"},
      {std::numeric_limits<float>::infinity(), 2, "Infinity"},
      {std::numeric_limits<float>::quiet_NaN(), 0, "NaN"},
  };
  for (const Case& c : cases) EXPECT_EQ(fixed(c.v, c.decimals), c.text) << c.v << " with " << c.decimals;
  // The same literal as a double keeps its fifteen digits.
  EXPECT_EQ(fixed(static_cast<double>(0.1f), 10), "0.1000000015");
  EXPECT_EQ(fixed(static_cast<double>(123456789.0f), 0), "123456792");
}

TEST(NumberText, NamedFixedFormsAndIntegers) {
  EXPECT_EQ(f0(2.5), "3");
  EXPECT_EQ(f1(0.05), "0.1");
  EXPECT_EQ(f2(1.0), "1.00");
  EXPECT_EQ(f2(1.001f), "1.00");
  EXPECT_EQ(f2(1.0f / 1.1f), "0.91");
  EXPECT_EQ(f0(int32_t{42}), "42");
  EXPECT_EQ(fixed(int32_t{-3}, 1), "-3.0");
  EXPECT_EQ(fixed(int64_t{5}, 2), "5.00");
}

TEST(NumberText, GeneralDouble) {
  struct Case {
    double v;
    const char* text;
  };
  const Case cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1.0, "1"},
      {100.0, "100"},
      {-1.5, "-1.5"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {12345.678, "12345.678"},
      // The exponent form from 1E+15 up.
      {1e14, "100000000000000"},
      {123456789012345.0, "123456789012345"},
      {999999999999999.0, "999999999999999"},
      {999999999999999.9, "1E+15"},  // rounds up into the next power of ten
      {1e15, "1E+15"},
      {1234567890123456.0, "1.23456789012346E+15"},
      {1234567890123445.0, "1.23456789012345E+15"},  // an exact tie goes away from zero
      {1e20, "1E+20"},
      {1e100, "1E+100"},
      {-2.5e17, "-2.5E+17"},
      {std::numeric_limits<double>::max(), "1.79769313486232E+308"},
      // ... and below 1E-04.
      {0.0001, "0.0001"},
      {0.00012345, "0.00012345"},
      {0.00001, "1E-05"},
      {0.000015, "1.5E-05"},
      {1.5e-7, "1.5E-07"},
      {-1e-7, "-1E-07"},
      {0.30000000000000004 - 0.3, "5.55111512312578E-17"},
      {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
      {nan, "NaN"},
      {inf, "Infinity"},
      {-inf, "-Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(general(c.v), c.text) << c.v;
}

TEST(NumberText, GeneralFloat) {
  struct Case {
    float v;
    const char* text;
  };
  const Case cases[] = {
      {0.446f, "0.446"},
      {1.0f / 3, "0.3333333"},
      {2.0f / 3, "0.6666667"},
      {0.1f, "0.1"},
      {1.1f, "1.1"},
      {5.0f, "5"},
      {2.5f, "2.5"},
      {12.0f, "12"},
      {-0.0f, "0"},
      {9999999.0f, "9999999"},
      {1234568.5f, "1234569"},  // an exact tie at the eighth digit
      {1e7f, "1E+07"},
      {16777216.0f, "1.677722E+07"},
      {std::numeric_limits<float>::max(), "3.402823E+38"},
      {0.0001f, "0.0001"},
      {0.00001f, "1E-05"},
      {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(general(c.v), c.text) << c.v;
  // The same literal widened to double shows the binary value's error.
  EXPECT_EQ(general(static_cast<double>(0.1f)), "0.100000001490116");
  EXPECT_EQ(general(static_cast<double>(0.446f)), "0.446000009775162");
  EXPECT_EQ(general(int32_t{-7}), "-7");
  EXPECT_EQ(general(int64_t{10000000000}), "10000000000");
}

TEST(NumberText, PaddedAndPlainIntegers) {
  EXPECT_EQ(pad2(5), "05");
  EXPECT_EQ(pad2(0), "00");
  EXPECT_EQ(pad2(59), "59");
  EXPECT_EQ(pad2(100), "100");
  EXPECT_EQ(pad2(-5), "-05");
  EXPECT_EQ(padInt(7, 4), "0007");
  EXPECT_EQ(padInt(7, 0), "7");
  EXPECT_EQ(padInt(std::numeric_limits<int64_t>::min(), 2), "-9223372036854775808");
  EXPECT_EQ(intText(-42), "-42");
  EXPECT_EQ(intText(std::numeric_limits<int32_t>::min()), "-2147483648");
}

// A cached text is what the format gives for the number it is asked for;
// the format runs only for a number or a form it was not last asked for.
TEST(NumberText, ACachedTextIsFormattedAgainOnlyWhenItsNumberOrFormChanges) {
  NumberTextCache cache;
  int32_t made = 0;
  const auto text = [&](double v, int32_t form) {
    return cache.get(v, form, [&] {
      ++made;
      return form == 0 ? f1(v) : f0(v);
    });
  };
  struct Step {
    double v;
    int32_t form;
    const char* shown;
    int32_t madeAfter;
  };
  const Step steps[] = {
      {2.675, 0, "2.7", 1}, {2.675, 0, "2.7", 1}, {2.675, 1, "3", 2}, {2.675, 0, "2.7", 3}, {0.0, 0, "0.0", 4},
      {-0.0, 0, "0.0", 5},  {-0.0, 0, "0.0", 5},  {nan, 0, "NaN", 6}, {nan, 0, "NaN", 6},   {inf, 0, "Infinity", 7},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.shown);
    EXPECT_EQ(text(s.v, s.form), s.shown);
    EXPECT_EQ(made, s.madeAfter);
  }
}

}  // namespace
}  // namespace fw
