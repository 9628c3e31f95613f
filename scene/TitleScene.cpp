#include "scene/TitleScene.h"

#include "platform/Screen.h"

namespace fw {

namespace {

Ref<Node> child(Node& parent, const char* name, Vec2 pos, Vec2 size) {
  Ref<Node> n = Node::create(name);
  n->setPosition(pos);
  n->setSize(size);
  parent.append(n);
  return n;
}

void label(Node& n, const char* text, int32_t size, Color color) {
  Text& t = n.addText();
  t.text = text;
  t.fontSize = size;
  t.color = color;
  t.align = TextAlign::MiddleCenter;
}

}  // namespace

Ref<Node> buildTitleScene(Screen& screen) {
  Ref<Node> panel = child(screen.root(), "TitlePanel", {0, 0}, {Screen::canvasWidth, Screen::canvasHeight});
  panel->addImage().color = Color::fromBytes(24, 30, 44);
  panel->addCanvasGroup();

  Ref<Node> banner = child(*panel, "Banner", {0, 420}, {900, 260});
  banner->addImage().color = Color::fromBytes(52, 66, 96);
  Ref<Node> title = child(*banner, "Title", {0, 30}, {860, 150});
  label(*title, "Ferrowind", 120, Color::white);
  Ref<Node> subtitle = child(*banner, "Subtitle", {0, -80}, {860, 60});
  label(*subtitle, "An idle role-playing game", 44, Color::fromBytes(200, 210, 230));

  Ref<Node> hero = child(*panel, "Hero", {0, -40}, {320, 320});
  hero->addImage().sprite = Sprite{"hero"};
  hero->image()->color = Color::fromBytes(220, 170, 90);
  return panel;
}

}  // namespace fw
