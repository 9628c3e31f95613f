#include "scene/AscendScene.h"

#include <string>
#include <utility>

#include "progression/AscendController.h"
#include "scene/GearTabScene.h"
#include "scene/QuestPanelScene.h"
#include "scene/SceneKit.h"
#include "scene/TownScene.h"
#include "shell/Game.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr Color kButtonFace = Color::fromBytes(220, 190, 110);
constexpr int32_t kMapsGuidance = 4;
constexpr int32_t kAscendedTownNote = 135;
constexpr float kPageTop = kQuestContentTop;
constexpr float kPageBottom = kQuestContentBottom;
constexpr float kPageWidth = 1000;

const char* const kInfoText =
    "An Ascend ends the run once the current level has reached 50, and starts a new one from level 0.\n\n"
    "Every Ascend adds its Awareness, and 100 more, to your total. The total joins every stat of the hero.\n\n"
    "Levels, battles won, quests, maps, explorations, minutes and the hero level of the run raise its "
    "Awareness; deaths lower it.\n\n"
    "After an Ascend the stones and marbles come back, the training starts again, and the tree, perks, skills "
    "and slots and the PVP list can each be reset once for free. Gear, maps, pets, skills and perks stay.";

// A hidden element for a reveal array; it lets touches through.
void revealNote(const Array<Ref<Node>>& slots, int32_t index, Node& parent, std::string name, const Box& box,
                std::string text) {
  if (!slots.inRange(index) || slots[index]) return;
  Ref<Node> n = addCaption(parent, std::move(name), box.at, box.size, std::move(text), 26);
  n->setActive(false);
  slots[index] = n;
}

}  // namespace

void buildAscendPanels(Game& game) {
  UIController& ui = game.uiController();
  AscendController& ascend = game.ascendController();
  if (ui.Panels.inRange(4) && ui.Panels[4]) {
    Node& tab = *ui.Panels[4];
    // Between the tab row and the pages, clear of what the pages show.
    const float right = tabButtonRow().right() - kQuestButtonSize.x / 2;
    // The quest tab's page row goes on here, with its two pages.
    Ref<Node> ascendTab = addPressButton(tab, "TabAscend", {right - kQuestButtonSize.x - 12, kQuestSecondRowY},
                                         kQuestButtonSize, "Ascend", kButtonFace, kQuestButtonFont,
                                         [&ui] { ui.questAscendButton(); });
    Ref<Node> infoTab = addPressButton(tab, "TabAscendInfo", {right, kQuestSecondRowY}, kQuestButtonSize, "Info",
                                       kButtonFace, kQuestButtonFont, [&ui] { ui.AscendInfoButton(); });
    markOpenPage(game.scheduler(), {ascendTab, infoTab}, {ui.questAscendPanel, ui.AscendInfoPanel});
  }
  if (ui.questAscendPanel) {
    Node& page = *ui.questAscendPanel;
    // The report's fifteen lines down the page, shrunk to fit where they
    // need more room; the proceed button beside their foot.
    constexpr float kProceedWidth = 300;
    const Box report =
        Box::spanning(-kPageWidth / 2, kPageBottom, kPageWidth / 2 - kProceedWidth - kit::kGap, kPageTop);
    ascend.awareText = addCaption(page, "Awareness", report.at, report.size, "", 24, TextAlign::UpperLeft);
    shrinkToFit(*ascend.awareText->text());
    addPressButton(page, "Proceed", {kPageWidth / 2 - kProceedWidth / 2, kPageBottom + kit::kButtonHeight / 2},
                   {kProceedWidth, kit::kButtonHeight}, "Ascend", kButtonFace, kit::kBodyText,
                   [&ui] { ui.ascendButtonProceed(); });
  }
  if (ui.AscendInfoPanel)
    addCaption(*ui.AscendInfoPanel, "Info", {0, (kPageTop + kPageBottom) / 2}, {kPageWidth, kPageTop - kPageBottom},
               kInfoText, kit::kSmallText, TextAlign::UpperLeft);

  if (ui.Panels.inRange(3) && ui.Panels[3])
    // In the Items tab's own row, between the Maps button and the bag count.
    revealNote(ui.newAccountMap, kMapsGuidance, *ui.Panels[3], "MapsGuide", itemsTabRow().guide,
               "Maps now drop: place them on the Maps page");
  if (ui.townResearchPanel)
    // On the line the research panel leaves free above its list.
    revealNote(ui.hideSupply, kAscendedTownNote, *ui.townResearchPanel, "AscendedNote", townResearchNoteLine(),
               "You have Ascended: new research is on offer");
}

}  // namespace fw
