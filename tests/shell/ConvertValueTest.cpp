/*
 * Checks how numbers are written for the player, in a short form with suffixes from K to Oc and in
 * a long form with letter suffixes from a to zd. The tables call the free convertValue directly,
 * its second argument choosing the form, while the later tests go through a game's shell
 * controller, whose shorthand setting makes that choice. The suffix is chosen from the unrounded
 * value, so rounding can show 1000.0 with the smaller suffix. Two short tests at the end cover the
 * controller's floating message and the game's accessor for it.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "shell/GameController.h"
#include "shell/UIController.h"
#include "support/TestGame.h"

namespace fw {
namespace {

struct Case {
  double value;
  const char* text;
};

// Negative numbers lie below the first threshold, so they are written in full without a suffix,
// however large. At the other end 1e30 is divided by the last step, 1e27, and shows 1000.0Oc.
TEST(ConvertValue, ShortForm) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {0, "0"},
      {999, "999"},
      {999.4, "999"},
      {999.6, "1000"},  // no decimals below 1000, so rounding reaches 1000 without a suffix
      {1000, "1.0K"},
      {1249.9, "1.2K"},
      {1250, "1.3K"},       // half away from zero
      {999999, "1000.0K"},  // the decimal carries to a thousand, the suffix stays
      {1e6, "1.0M"},
      {2.5e9, "2.5B"},
      {1e12, "1.0T"},
      {1e15, "1.0Qa"},
      {1e18, "1.0Qi"},
      {1e21, "1.0Sx"},
      {3.25e24, "3.3Sp"},
      {1e27, "1.0Oc"},
      {1e30, "1000.0Oc"},  // Oc is the last suffix
      {-5, "-5"},
      {-2.5e12, "-2500000000000"},
      {nan, "NaN"},
  };
  for (const Case& c : cases) EXPECT_EQ(convertValue(c.value, true), c.text) << c.value;
}

// This form keeps one decimal even without a suffix, and a small negative number that rounds to
// zero loses its sign. Near the top 9.99e306 is divided by 1e306 and rounds to 10.0, yet keeps the
// suffix xd because it is still below 1e307.
TEST(ConvertValue, LongFormEdges) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {0, "0.0"},       {999, "999.0"},     {999.96, "1000.0"},        {1234, "1.2a"},   {1e78, "1.0z"},
      {1e81, "1.0ab"},  {1e84, "1.0bb"},    {1e156, "1.0zb"},          {1e159, "1.0ac"}, {1e234, "1.0zc"},
      {1e237, "1.0ad"}, {1e303, "1.0wd"},   {1e306, "1.0xd"},          {5e306, "5.0xd"}, {9.99e306, "10.0xd"},
      {1e307, "1.0yd"}, {5e307, "5.0yd"},  // from 1e307 on the divisor is 1e307
      {1e308, "1.0zd"}, {1.5e308, "1.5zd"}, {-1e10, "-10000000000.0"}, {-0.04, "0.0"},   {nan, "NaN"},
  };
  for (const Case& c : cases) EXPECT_EQ(convertValue(c.value, false), c.text) << c.value;
}

// Every one of the 104 thresholds: the threshold itself shows 1.0 with its
// suffix, the double just below it still belongs to the step under it.
TEST(ConvertValue, LongFormEveryThreshold) {
  const char* const suffixes[104] = {
      "a",  "b",  "c",  "d",  "e",  "f",  "g",  "h",  "i",  "j",  "k",  "l",  "m",  "n",  "o",  "p",  "q",  "r",
      "s",  "t",  "u",  "v",  "w",  "x",  "y",  "z",  "ab", "bb", "cb", "db", "eb", "fb", "gb", "hb", "ib", "jb",
      "kb", "lb", "mb", "nb", "ob", "pb", "qb", "rb", "sb", "tb", "ub", "vb", "wb", "xb", "yb", "zb", "ac", "bc",
      "cc", "dc", "ec", "fc", "gc", "hc", "ic", "jc", "kc", "lc", "mc", "nc", "oc", "pc", "qc", "rc", "sc", "tc",
      "uc", "vc", "wc", "xc", "yc", "zc", "ad", "bd", "cd", "dd", "ed", "fd", "gd", "hd", "id", "jd", "kd", "ld",
      "md", "nd", "od", "pd", "qd", "rd", "sd", "td", "ud", "vd", "wd", "xd", "yd", "zd"};
  int exponents[104];
  // The first 102 thresholds are 1e3 to 1e306 in steps of a thousand. The next such step, 1e309,
  // does not fit into a double, so the last two are 1e307 and 1e308.
  for (int n = 1; n <= 102; ++n) exponents[n - 1] = 3 * n;
  exponents[102] = 307;
  exponents[103] = 308;
  for (int i = 0; i < 104; ++i) {
    // Parsing the decimal text gives the same double as the written literal. A computed power
    // could be off in its last bit and fall on the wrong side of the threshold.
    const double threshold = std::stod("1e" + std::to_string(exponents[i]));
    EXPECT_EQ(convertValue(threshold, false), std::string("1.0") + suffixes[i]) << exponents[i];
    // The largest double below the threshold. Just under 1e6, for example, it is divided by 1e3
    // and rounds to 1000.0, but must still carry the suffix a and not b.
    const double below = std::nextafter(threshold, 0.0);
    // 1e307 and 1e308 sit a factor of ten above the step below them.
    const std::string lower = i == 0 ? "1000.0" : std::string(i < 102 ? "1000.0" : "10.0") + suffixes[i - 1];
    EXPECT_EQ(convertValue(below, false), lower) << exponents[i];
  }
}

// The same number in both forms: 2.5e9 has passed the third threshold, which is B in the short
// form and c in the long one.
TEST(ConvertValue, FollowsTheShorthandSetting) {
  test::TestGame t;
  GameController& shell = t.game->gameController();
  shell.shorthand = true;
  EXPECT_EQ(shell.convertValue(2.5e9), "2.5B");
  shell.shorthand = false;
  EXPECT_EQ(shell.convertValue(2.5e9), "2.5c");
}

// Exactly one text may appear, with the caller's colour. Position, upward direction and size are
// set by floatingMessage itself, since the call passes none of them.
TEST(FloatingMessage, ShowsAtTheMessagePositionInSize30) {
  test::TestGame t;
  GameController& shell = t.game->gameController();
  shell.floatingMessage("Tower mode terminated!", Color::green);
  const auto texts = test::floatingTexts(*t.game);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Tower mode terminated!");
  EXPECT_EQ(texts[0].position, (Vec3{0, -850, 0}));
  EXPECT_EQ(texts[0].direction, (Vec3{0, 0.03f, 0}));
  EXPECT_EQ(texts[0].size, 30);
  EXPECT_EQ(texts[0].color, Color::green);
}

// Compares addresses, so a copy of the controller with equal contents would not pass.
TEST(GetGameInstace, IsTheGamesShellController) {
  test::TestGame t;
  EXPECT_EQ(&t.game->GetGameInstace(), &t.game->gameController());
}

}  // namespace
}  // namespace fw
