// The brightness measure the window, the layout kit and the layout check
// share, against values worked out from the sRGB definition.
#include "platform/screen/Contrast.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(Contrast, RatiosOfKnownPairs) {
  struct Case {
    Color a, b;
    float ratio;
  };
  const Case cases[] = {
      {Color::black, Color::white, 21.0f},
      {Color::white, Color::black, 21.0f},  // either way round
      {Color::white, Color::white, 1.0f},
      // Grey 119 (luminance 0.1845) falls just short of 4.5 on white.
      {Color::fromBytes(119, 119, 119), Color::white, 4.48f},
      // Pure green weighs most: luminance 0.7152.
      {Color::fromBytes(0, 255, 0), Color::black, 15.3f},
      // Alpha is the caller's to blend; the ratio leaves it out.
      {Color{1, 1, 1, 0.1f}, Color::black, 21.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.01f);
}

TEST(Contrast, TheInkThatReadsBetter) {
  const Color dark = Color::fromBytes(20, 22, 30);
  const Color light = Color::fromBytes(235, 238, 245);
  EXPECT_EQ(readableInk(Color::fromBytes(220, 190, 110), dark, light), dark);  // gold
  EXPECT_EQ(readableInk(Color::fromBytes(70, 82, 112), dark, light), light);   // blue-grey
  EXPECT_EQ(readableInk(Color::yellow, dark, light), dark);
  EXPECT_EQ(readableInk(Color::blue, dark, light), light);
}

}  // namespace
}  // namespace fw
