// How bright a colour looks and how well one reads on another: the relative
// luminance of an sRGB colour and the contrast ratio of two, the measure
// the screen guide's contrast rule is stated in. The window's ink on a
// picture it cannot draw, the layout kit's ink on a button's face and the
// layout check all judge with it, so that what the kit picks the check
// passes.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/screen/Node.h"

namespace fw {

// From 0 (black) to 1 (white); alpha is left out.
inline float relativeLuminance(Color c) {
  const auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

// From 1 (the same brightness) to 21 (black on white), either way round.
inline float contrastRatio(Color a, Color b) {
  const float la = relativeLuminance(a);
  const float lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Of a dark and a light ink, the one that reads better on `face`.
inline Color readableInk(Color face, Color dark, Color light) {
  return contrastRatio(face, dark) >= contrastRatio(face, light) ? dark : light;
}

}  // namespace fw
