#include "scene/AscendScene.h"

#include <string>
#include <utility>

#include "progression/AscendController.h"
#include "scene/QuestPanelScene.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr Box kPageArea = withWidth(questPageContent(), kQuestRowWidth);

const char* const kInfoText =
    "An Ascend ends the run once the current level has reached 50, and starts a new one from level 0.\n\n"
    "Every Ascend adds its Awareness, and 100 more, to your total. The total joins every stat of the hero.\n\n"
    "Levels, battles won, quests, maps, explorations, minutes and the hero level of the run raise its "
    "Awareness; deaths lower it.\n\n"
    "After an Ascend the stones and marbles come back, the training starts again, and the tree, perks, skills "
    "and slots and the PVP list can each be reset once for free. Gear, maps, pets, skills and perks stay.";

}  // namespace

void buildAscendPanels(Game& game) {
  UIController& ui = game.uiController();
  AscendController& ascend = game.ascendController();
  if (ui.Panels.inRange(4) && ui.Panels[4]) {
    Node& tab = *ui.Panels[4];
    // The quest tab's page row goes on here, with its two pages: at the
    // right of the pages' title band, clear of what the pages show.
    Stack band = Stack::row(questTitleBand());
    const Box info = band.last(kQuestButtonSize.x);
    const Box asc = band.last(kQuestButtonSize.x);
    Ref<Node> ascendTab = addPressButton(tab, "TabAscend", asc.at, asc.size, "Ascend", kit::kButtonFace,
                                         kit::kSmallText, [&ui] { ui.questAscendButton(); });
    Ref<Node> infoTab = addPressButton(tab, "TabAscendInfo", info.at, info.size, "Info", kit::kButtonFace,
                                       kit::kSmallText, [&ui] { ui.AscendInfoButton(); });
    markOpenPage({ascendTab, infoTab}, {ui.questAscendPanel, ui.AscendInfoPanel});
  }
  if (ui.questAscendPanel) {
    Node& page = *ui.questAscendPanel;
    // The report's fifteen lines down the page, in the small print of the
    // dense pages and shrunk to fit where they need more room; the proceed
    // button beside their foot.
    Stack across = Stack::row(kPageArea);
    const Box proceed = Stack::column(across.last(300)).last(kit::kButtonHeight);
    const Box report = across.rest();
    ascend.awareText =
        addCaption(page, "Awareness", report.at, report.size, "", kit::kDenseSmallText, TextAlign::UpperLeft);
    shrinkToFit(*ascend.awareText->text());
    addPressButton(page, "Proceed", proceed.at, proceed.size, "Ascend", kit::kButtonFace, kit::kBodyText,
                   [&ui] { ui.ascendButtonProceed(); });
  }
  if (ui.AscendInfoPanel)
    addCaption(*ui.AscendInfoPanel, "Info", kPageArea.at, kPageArea.size, kInfoText, kit::kSmallText,
               TextAlign::UpperLeft);
}

}  // namespace fw
