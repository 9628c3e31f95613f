#include "support/Taps.h"

#include "platform/screen/Screen.h"
#include "shell/Game.h"

namespace fw::test {

namespace {

bool hitAtCentre(const Screen& screen, const Node& n) {
  const Node* hit = screen.hitTest(n.worldPosition());
  return hit && (hit == &n || hit->isDescendantOf(n));
}

}  // namespace

bool reachable(const Screen& screen, const Node& n) {
  if (!n.activeInHierarchy()) return false;
  const bool pressable = (n.button() && n.button()->interactable) || (n.toggle() && n.toggle()->interactable);
  return pressable && hitAtCentre(screen, n);
}

bool tappable(const Screen& screen, const Node& n) {
  if (reachable(screen, n)) return true;
  if (!n.activeInHierarchy() || (!n.getBehaviour<TapHandler>() && !n.getBehaviour<PressHandler>())) return false;
  return hitAtCentre(screen, n);
}

bool tapReachable(Game& game, const Ref<Node>& n) {
  if (!n || !reachable(game.screen(), *n)) return false;
  game.screen().tap(*n);
  game.step(1.0f / 60);
  return true;
}

}  // namespace fw::test

namespace fw::test {

std::string nodePath(const Node& n) {
  std::string path = n.name();
  for (const Node* a = n.parent(); a && a->parent(); a = a->parent()) path = a->name() + "/" + path;
  return path;
}

void eachBelow(const Node& n, const std::function<void(const Ref<Node>&)>& visit) {
  for (const Ref<Node>& c : n.children()) {
    visit(c);
    eachBelow(*c, visit);
  }
}

}  // namespace fw::test
