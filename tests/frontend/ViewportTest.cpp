// The letterbox mapping between window pixels and the portrait canvas.
#ifdef FW_WITH_WINDOW
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/Viewport.h"

namespace fw {
namespace {

TEST(Viewport, LetterboxKeepsThePortraitShape) {
  struct Case {
    int w, h;
    float scale, left, top;
  };
  const Case cases[] = {
      {540, 960, 0.5f, 0, 0},     // the default window: no bars
      {1080, 960, 0.5f, 270, 0},  // wide: bars left and right
      {540, 1200, 0.5f, 0, 120},  // tall: bars above and below
      {2160, 3840, 2, 0, 0},
  };
  for (const Case& c : cases) {
    Viewport v = Viewport::letterbox(c.w, c.h);
    EXPECT_FLOAT_EQ(v.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(v.left, c.left) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(v.top, c.top) << c.w << "x" << c.h;
    PixelRect r = v.canvasPixels();
    EXPECT_FLOAT_EQ(r.x1 - r.x0, 1080 * c.scale);
    EXPECT_FLOAT_EQ(r.y1 - r.y0, 1920 * c.scale);
  }
}

TEST(Viewport, MapsBothWaysWithYUpOnTheCanvas) {
  Viewport v = Viewport::letterbox(1080, 960);
  EXPECT_EQ(v.toPixels(Vec2{-540, 960}), (PixelPoint{270, 0}));  // upper left corner
  EXPECT_EQ(v.toPixels(Vec2{540, -960}), (PixelPoint{810, 960}));
  EXPECT_EQ(v.toPixels(Vec2{0, 0}), (PixelPoint{540, 480}));
  EXPECT_EQ(v.toCanvas(540, 480), (Vec2{0, 0}));
  EXPECT_EQ(v.toCanvas(270, 0), (Vec2{-540, 960}));
  for (Vec2 p : {Vec2{12.5f, -300}, Vec2{-540, 100}, Vec2{200, 959}}) {
    PixelPoint px = v.toPixels(p);
    Vec2 back = v.toCanvas(px.x, px.y);
    EXPECT_NEAR(back.x, p.x, 1e-3);
    EXPECT_NEAR(back.y, p.y, 1e-3);
  }
  // A click in a bar lands off the canvas, where nothing takes it.
  EXPECT_LT(v.toCanvas(100, 480).x, -540);

  Rect r{-100, -50, 100, 50};
  EXPECT_EQ(v.toPixels(r), (PixelRect{490, 455, 590, 505}));
}

TEST(Viewport, CameraShiftsWhatIsSeenAndWhatIsTouched) {
  Viewport v = Viewport::letterbox(540, 960, Vec2{100, 50});
  EXPECT_EQ(v.toPixels(Vec2{100, 50}), (PixelPoint{270, 480}));
  EXPECT_EQ(v.toCanvas(270, 480), (Vec2{100, 50}));
}

TEST(Viewport, AMinimisedWindowStaysFinite) {
  Viewport v = Viewport::letterbox(0, -5);
  EXPECT_GT(v.scale, 0);
  Vec2 p = v.toCanvas(0, 0);
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  EXPECT_GE(v.pixelWidth(), 1);
  EXPECT_EQ(Viewport::letterbox(540, 960).pixelWidth(), 540);
  EXPECT_EQ(Viewport::letterbox(1080, 960).pixelHeight(), 960);
}

}  // namespace
}  // namespace fw

#endif  // FW_WITH_WINDOW
