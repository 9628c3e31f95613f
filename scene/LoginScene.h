// The screens before the game: the login screen with its options, the
// character screen with the three slot buttons, and the loading screen.
// All start closed; the start-up shows the login screen.
#pragma once

#include "platform/screen/Node.h"

namespace fw {

class Game;

// Appends "LoginScreens" to `root`, over every page of the game screen,
// and "LoadingPanel", over everything on it, and wires the game and save
// controllers to their panels and labels.
Ref<Node> buildLoginScreens(Game& game, Node& root);

}  // namespace fw
