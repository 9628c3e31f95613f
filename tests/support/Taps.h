// Taps as a finger makes them: a control is pressed only where a tap on its
// centre reaches it, so a closed page or a covering panel keeps it from
// being pressed, as on a phone.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/screen/Node.h"

namespace fw {
class Game;
class Screen;
}  // namespace fw

namespace fw::test {

// Whether `n` is an active, interactable button or toggle that a tap on its
// centre lands on (on it or on a node inside it).
bool reachable(const Screen& screen, const Node& n);

// Taps `n` and runs one frame of 1/60 s when a tap reaches it.
bool tapReachable(Game& game, const Ref<Node>& n);

// Whether a tap on n's centre lands on it or inside it, and n is active and
// takes taps: a button or toggle that is interactable, or a behaviour of
// the game's own that takes taps or presses (an item cell, a talent).
bool tappable(const Screen& screen, const Node& n);

}  // namespace fw::test

namespace fw::test {

// The node at `path` below "GameScreen/" ("Tabs/TownTab/TownPage"), or, for
// a panel moved into a container of the game screen's
// ("Overlays/PetScreen"), the one found under such a container; null when
// there is none.
Ref<Node> findOnScreen(const Screen& screen, std::string_view path);

// "GameScreen/Tabs/TownTab/...": the path Screen::find takes to the node.
std::string nodePath(const Node& n);

// Every node below `n` in tree order, `n` excluded.
void eachBelow(const Node& n, const std::function<void(const Ref<Node>&)>& visit);

}  // namespace fw::test
