#include "scene/TitleScene.h"

#include "platform/screen/Screen.h"
#include "scene/SceneKit.h"

namespace fw {

Ref<Node> buildTitleScene(Screen& screen) {
  Ref<Node> panel = addNode(screen.root(), "TitlePanel", {0, 0}, {Screen::canvasWidth, Screen::canvasHeight});
  panel->addImage().color = kit::kPageFace;
  panel->addCanvasGroup();

  // The banner and the hero are placed by hand, as a title picture is
  // composed; the banner's texts stack inside its margins.
  Ref<Node> banner = addNode(*panel, "Banner", {0, 420}, {900, 260});
  banner->addImage().color = kit::kBannerFace;
  Stack lines = Stack::column(innerBox(banner->size()));
  addLabel(*addNode(*banner, "Title", lines.next(150)), "Ferrowind", kit::kLogoText, kit::kPanelInk);
  addLabel(*addNode(*banner, "Subtitle", lines.next(60)), "An idle role-playing game", kit::kHeading, kit::kPanelInk);

  Ref<Node> hero = addNode(*panel, "Hero", {0, -40}, {320, 320});
  hero->addImage().sprite = Sprite{"pic/hero"};
  return panel;
}

}  // namespace fw
