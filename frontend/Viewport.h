// Where the portrait canvas lands in a window: the canvas keeps its aspect
// ratio and is centred, with bars on the two sides the window has to spare
// (letterbox). Window pixels run from the upper left corner, y down; canvas
// units from the centre, y up, shifted by the camera.
#pragma once

#include "platform/screen/Node.h"

namespace fw {

struct PixelPoint {
  float x = 0;
  float y = 0;
  friend bool operator==(PixelPoint, PixelPoint) = default;
};

// A rectangle in window pixels, y down.
struct PixelRect {
  float x0 = 0;
  float y0 = 0;
  float x1 = 0;
  float y1 = 0;
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
  bool empty() const { return !(x1 > x0 && y1 > y0); }
  PixelRect intersect(const PixelRect& o) const;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct Viewport {
  float scale = 0.5f;  // window pixels per canvas unit
  float left = 0;      // pixel position of the canvas's upper left corner
  float top = 0;
  // The canvas point drawn at the canvas's centre: the screen's camera.
  Vec2 camera;

  // The largest canvas that fits a window of width x height pixels. A size
  // of zero or less (a minimised window) counts as one pixel, so the
  // mapping stays finite.
  static Viewport letterbox(int width, int height, Vec2 camera = {});

  PixelPoint toPixels(Vec2 canvas) const;
  PixelRect toPixels(const Rect& canvas) const;
  Vec2 toCanvas(float px, float py) const;
  // The canvas itself in window pixels, without the bars.
  PixelRect canvasPixels() const;
  // The canvas's size in whole pixels, which the game is told as its screen.
  int pixelWidth() const;
  int pixelHeight() const;
};

}  // namespace fw
