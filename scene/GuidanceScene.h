// The guidance and reveal objects that are short lines: each names what has
// just become available, placed on the page where it is, hidden until its
// event shows it.
#pragma once

#include <cstdint>
#include <string>

#include "scene/SceneKit.h"

namespace fw {

class Game;

// A hidden line in `parent` at `box` that lets touches through, put into
// entry `index` of `slots` (when that entry exists and is still empty).
Ref<Node> guidanceLine(const Array<Ref<Node>>& slots, int32_t index, Node& parent, std::string name, const Box& box,
                       std::string text, int32_t font = kit::kDenseSmallText);

// Puts every line into its place; call once every page is built.
void buildGuidance(Game& game);

}  // namespace fw
