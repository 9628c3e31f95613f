/*
 * Answers whether a tap on a node's centre would reach it, and finds nodes by path. The tap checks
 * share one hit test, and tapReachable taps only after reachable agrees.
 */
#include "support/Taps.h"

#include "platform/screen/Screen.h"
#include "shell/Game.h"

namespace fw::test {

namespace {

// A tap there lands on n or inside it, and no cover on the way seals it.
bool hitAtCentre(const Screen& screen, const Node& n) {
  // Climbs from the node hit towards the root. n is compared before the seal is asked about, so a
  // sealing n still counts as hit, while a sealing node below it ends the climb.
  for (const Node* a = screen.hitTest(n.worldPosition()); a; a = a->parent()) {
    if (a == &n) return true;
    if (a->sealsTouches()) return false;
  }
  return false;
}

}  // namespace

bool reachable(const Screen& screen, const Node& n) {
  if (!n.activeInHierarchy()) return false;
  const bool pressable = (n.button() && n.button()->interactable) || (n.toggle() && n.toggle()->interactable);
  return pressable && hitAtCentre(screen, n);
}

bool tappable(const Screen& screen, const Node& n) {
  if (reachable(screen, n)) return true;
  // A node whose button is not interactable can still pass here through a handler of its own.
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

Ref<Node> findOnScreen(const Screen& screen, std::string_view path) {
  const Ref<Node> top = screen.find("GameScreen");
  if (!top) return nullptr;
  if (Ref<Node> n = top->find(path)) return n;
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  // For "PetScreen/Frame", first is "PetScreen" and rest "Frame". The first container with a child
  // "PetScreen" decides: if "Frame" is not in it, the result is null and later containers are not
  // tried.
  for (const Ref<Node>& c : top->children())
    if (Ref<Node> inner = c->findChild(first)) return rest.empty() ? inner : inner->find(rest);
  return nullptr;
}

std::string nodePath(const Node& n) {
  std::string path = n.name();
  // Stops before the node without a parent, so the root's name is left out.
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
