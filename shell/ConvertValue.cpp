#include <array>
#include <cstdlib>
#include <string>

#include "platform/core/NumberText.h"
#include "shell/GameController.h"

namespace fw {

namespace {

struct Step {
  double threshold;
  const char* suffix;
};

// The short form ends at Oc: larger values stay with it (1e30 is 1000.0Oc).
constexpr std::array<Step, 9> shortSteps{{
    {1e27, "Oc"},
    {1e24, "Sp"},
    {1e21, "Sx"},
    {1e18, "Qi"},
    {1e15, "Qa"},
    {1e12, "T"},
    {1e9, "B"},
    {1e6, "M"},
    {1e3, "K"},
}};

// The long form: 1e3 .. 1e306 in steps of a thousand, then 1e307 and 1e308,
// highest first. Suffixes of step n = 1 .. 102: the n-th letter for n <= 26,
// then the ((n - 27) mod 26 + 1)-th letter followed by b, c or d, one more
// for each run of 26 steps. Thresholds are parsed from their decimal form so
// each is the double nearest to its power of ten, as a literal would be.
struct LongStep {
  double threshold;
  char suffix[3];
};

std::array<LongStep, 104> makeLongSteps() {
  std::array<LongStep, 104> steps{};
  int32_t at = 0;
  auto add = [&](int32_t exponent, char first, char second) {
    const std::string literal = "1e" + std::to_string(exponent);
    steps[at] = {std::strtod(literal.c_str(), nullptr), {first, second, '\0'}};
    ++at;
  };
  add(308, 'z', 'd');
  add(307, 'y', 'd');
  for (int32_t n = 102; n >= 1; --n) {
    if (n <= 26) {
      add(3 * n, static_cast<char>('a' + n - 1), '\0');
    } else {
      const char second = n <= 52 ? 'b' : n <= 78 ? 'c' : 'd';
      add(3 * n, static_cast<char>('a' + (n - 27) % 26), second);
    }
  }
  return steps;
}

}  // namespace

// Negative values and NaN pass no threshold and are shown in full.
std::string convertValue(double valToConvert, bool shorthand) {
  if (shorthand) {
    for (const Step& s : shortSteps)
      if (valToConvert >= s.threshold) return f1(valToConvert / s.threshold) + s.suffix;
    return f0(valToConvert);
  }
  // Most amounts shown lie below the lowest step, which the walk down from
  // the highest would reach last.
  if (!(valToConvert >= 1e3)) return f1(valToConvert);
  static const std::array<LongStep, 104> longSteps = makeLongSteps();
  for (const LongStep& s : longSteps)
    if (valToConvert >= s.threshold) return f1(valToConvert / s.threshold) + s.suffix;
  return f1(valToConvert);
}

}  // namespace fw
