// The title panel the window shows until the game's own screens are built:
// a placeholder, authored in code like every screen of the game.
#pragma once

#include "platform/core/Ref.h"

namespace fw {

class Node;
class Screen;

// Appends "TitlePanel" to the canvas root and returns it.
Ref<Node> buildTitleScene(Screen& screen);

}  // namespace fw
