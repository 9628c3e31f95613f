/*
 * Maps between canvas units and window pixels through one scale and the pixel offset of the
 * canvas's upper left corner. letterbox works these out, and the other mapping methods read them
 * as they are. toPixels and toCanvas undo each other, so a change to one needs the matching change
 * in the other.
 */
#include "frontend/Viewport.h"

#include <algorithm>
#include <cmath>

#include "platform/screen/Screen.h"

namespace fw {

// Rectangles that do not overlap give an inverted result, which empty() reports: x from 0 to 10
// against 20 to 30 gives x0 = 20, x1 = 10.
PixelRect PixelRect::intersect(const PixelRect& o) const {
  return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

Viewport Viewport::letterbox(int width, int height, Vec2 camera) {
  float w = static_cast<float>(std::max(width, 1));
  float h = static_cast<float>(std::max(height, 1));
  Viewport v;
  v.scale = std::min(w / Screen::canvasWidth, h / Screen::canvasHeight);
  v.left = (w - Screen::canvasWidth * v.scale) * 0.5f;
  v.top = (h - Screen::canvasHeight * v.scale) * 0.5f;
  v.camera = camera;
  return v;
}

PixelPoint Viewport::toPixels(Vec2 p) const {
  float cx = p.x - camera.x + Screen::canvasWidth * 0.5f;
  float cy = Screen::canvasHeight * 0.5f - (p.y - camera.y);
  return {left + cx * scale, top + cy * scale};
}

// The y axis flips, so yMax supplies the upper edge y0.
PixelRect Viewport::toPixels(const Rect& r) const {
  PixelPoint a = toPixels(Vec2{r.xMin, r.yMax});
  PixelPoint b = toPixels(Vec2{r.xMax, r.yMin});
  return {a.x, a.y, b.x, b.y};
}

Vec2 Viewport::toCanvas(float px, float py) const {
  float cx = (px - left) / scale;
  float cy = (py - top) / scale;
  return {cx - Screen::canvasWidth * 0.5f + camera.x, Screen::canvasHeight * 0.5f - cy + camera.y};
}

PixelRect Viewport::canvasPixels() const {
  return {left, top, left + Screen::canvasWidth * scale, top + Screen::canvasHeight * scale};
}

int Viewport::pixelWidth() const { return std::max(1, static_cast<int>(std::lround(Screen::canvasWidth * scale))); }
int Viewport::pixelHeight() const { return std::max(1, static_cast<int>(std::lround(Screen::canvasHeight * scale))); }

}  // namespace fw
