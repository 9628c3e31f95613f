/*
 * Lays out the reward panel from its own size, hands the report and panel nodes to the
 * UIController, and leaves the buttons to call the GameController or the advert.
 */
#include "scene/OfflinePanelScene.h"

#include <vector>

#include "scene/SceneKit.h"
#include "shell/AdController.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/UIController.h"

namespace fw {

void buildOfflinePanel(Game& game, Node& panel) {
  UIController& ui = game.uiController();
  GameController& gc = game.gameController();
  // The report between the title row and the buttons at the bottom.
  Stack column = Stack::column(innerBox(panel.size()));
  // The returned box is dropped on purpose: taking it keeps the report from covering the heading.
  column.next(kit::kCloseSide);
  const Box buttons = column.last(100);
  Ref<Node> report = addNode(panel, "Report", column.rest());
  addLabel(*report, "", kit::kBodyText, kit::kPanelInk, TextAlign::UpperCenter);
  ui.rewardText = report;
  // The panel must already be held by a shared pointer, or shared_from_this throws.
  ui.rewardPanelSize = panel.shared_from_this();
  // Both controls wait for the loading, as the credit does.
  const std::vector<Box> pair = Stack::row(buttons).split(2);
  addPressButton(panel, "TakeRewards", pair[0].at, pair[0].size, "Take rewards", kit::kButtonFace, kit::kBodyText,
                 [&gc] { gc.takeOfflineRewards(); });
  addPressButton(panel, "DoubleByAdvert", pair[1].at, pair[1].size, "Double with an advert", kit::kButtonFace,
                 kit::kBodyText, [&gc, &ads = game.adController()] {
                   if (gc.loading()) return;
                   // With no credit owed, the press runs calcOfflineAdd at once and shows no
                   // advert.
                   if (gc.offlineCreditOwed()) ads.ShowReAd(1);
                   else gc.calcOfflineAdd();
                 });
}

}  // namespace fw
