#include "scene/TitleScene.h"

#include "platform/screen/Screen.h"
#include "scene/SceneKit.h"

namespace fw {

Ref<Node> buildTitleScene(Screen& screen) {
  Ref<Node> panel = addNode(screen.root(), "TitlePanel", {0, 0}, {Screen::canvasWidth, Screen::canvasHeight});
  panel->addImage().color = Color::fromBytes(24, 30, 44);
  panel->addCanvasGroup();

  Ref<Node> banner = addNode(*panel, "Banner", {0, 420}, {900, 260});
  banner->addImage().color = Color::fromBytes(52, 66, 96);
  Ref<Node> title = addNode(*banner, "Title", {0, 30}, {860, 150});
  addLabel(*title, "Ferrowind", 96, Color::white);
  Ref<Node> subtitle = addNode(*banner, "Subtitle", {0, -80}, {860, 60});
  addLabel(*subtitle, "An idle role-playing game", 40, Color::fromBytes(200, 210, 230));

  Ref<Node> hero = addNode(*panel, "Hero", {0, -40}, {320, 320});
  hero->addImage().sprite = Sprite{"pic/hero"};
  return panel;
}

}  // namespace fw
