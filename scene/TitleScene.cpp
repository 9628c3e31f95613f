#include "scene/TitleScene.h"

#include "platform/screen/Screen.h"
#include "scene/SceneKit.h"

namespace fw {

namespace {

// The banner is bluer than any panel: the one face of the title screen
// meant to stand out from the page behind it.
constexpr Color kBanner = Color::fromBytes(52, 66, 96);
// The game's name, as large as on the login screen: the one text larger
// than a heading.
constexpr int32_t kLogoFont = 96;

}  // namespace

Ref<Node> buildTitleScene(Screen& screen) {
  Ref<Node> panel = addNode(screen.root(), "TitlePanel", {0, 0}, {Screen::canvasWidth, Screen::canvasHeight});
  panel->addImage().color = kit::kPageFace;
  panel->addCanvasGroup();

  // The banner and the hero are placed by hand, as a title picture is
  // composed; the banner's texts stack inside its margins.
  Ref<Node> banner = addNode(*panel, "Banner", {0, 420}, {900, 260});
  banner->addImage().color = kBanner;
  Stack lines = Stack::column(innerBox(banner->size()));
  addLabel(*addNode(*banner, "Title", lines.next(150)), "Ferrowind", kLogoFont, kPanelInk);
  addLabel(*addNode(*banner, "Subtitle", lines.next(60)), "An idle role-playing game", kit::kHeading, kPanelInk);

  Ref<Node> hero = addNode(*panel, "Hero", {0, -40}, {320, 320});
  hero->addImage().sprite = Sprite{"pic/hero"};
  return panel;
}

}  // namespace fw
