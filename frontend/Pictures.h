// The game's own pictures: each a few rounded rectangles, discs and rings in
// a unit box, drawn by the draw list in place of the placeholder shape of a
// sprite. A picture is named "pic/<name>" with a frame index where the name
// holds several (the thirteen enemy families, the pets, the loot kinds).
#pragma once

#include <cstdint>
#include <vector>

#include "frontend/DrawList.h"
#include "platform/screen/Node.h"

namespace fw {

// One piece of a picture. The box runs from (0, 0) at the lower left to
// (1, 1) at the upper right of the image; `round` is the corner radius as a
// share of the piece's smaller side (0.5: a capsule), `thick` a ring's width
// as a share of the box's smaller side.
struct PictureBit {
  DrawShape shape = DrawShape::Fill;  // Fill, Disc or Outline
  float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
  Color colour;
  float round = 0;
  float thick = 0;
};

// The pieces of a picture, or null when the sprite names none.
const std::vector<PictureBit>* findPicture(const Sprite& sprite);

}  // namespace fw
