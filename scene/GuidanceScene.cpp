#include "scene/GuidanceScene.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "hero/TrainingSlots.h"
#include "platform/core/NumberText.h"
#include "platform/screen/Screen.h"
#include "progression/AscendController.h"
#include "scene/GearPanelScene.h"
#include "scene/QuestPanelScene.h"
#include "scene/TownScene.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/UIController.h"

namespace fw {

namespace {

// Which reveal array an entry belongs to: the guidance objects, shown by
// first events, or the reveal objects, shown by research and progress.
enum class Slots { Guidance, Reveal };

const Array<Ref<Node>>& slotsOf(UIController& ui, Slots s) {
  return s == Slots::Guidance ? ui.newAccountMap : ui.hideSupply;
}

// A line of a list: a row of its own, a line of small print high, that the
// list lays out with the others and hides with its line.
constexpr float kRowHeight = 48;

// The width of a list's rows: that of the row it goes before, or of the
// list's first row.
float rowWidthIn(const Node& list, const Node* before) {
  if (before) return before->size().x;
  if (list.childCount() > 0) return list.child(0)->size().x;
  return list.size().x;
}

// A hidden row in `list` holding a line, before the row `before` (or at
// the end), put into entry `index` of `slots`.
void guidanceRow(const Array<Ref<Node>>& slots, int32_t index, Node& list, std::string name, const Node* before,
                 std::string text) {
  if (!slots.inRange(index) || slots[index]) return;
  const Vec2 size{rowWidthIn(list, before), kRowHeight};
  Ref<Node> r = addBox(list, std::move(name), {0, 0}, size, kit::kCardFace);
  r->setTakesTouch(false);
  const Box line = innerBox(size, kit::kGap);
  shrinkToFit(*addCaption(*r, "Text", line.at, line.size, std::move(text), kit::kDenseSmallText, TextAlign::MiddleLeft)
                   ->text());
  if (before) r->setSiblingIndex(before->siblingIndex());
  markGuidance(*r);
  r->setActive(false);
  slots[index] = r;
}

// Rows in the lists of the pages they point at, each before the row it
// leads to (the list's first row: at its top).
struct ListSpot {
  Ref<Node> UIController::*page;
  const char* list;
};
const ListSpot kPerKillList{&UIController::questPerPanel, "PerKillList"};
const ListSpot kOneTimeList{&UIController::questOnePanel, "QuestList"};
const ListSpot kUnlockList{&UIController::questUnlPanel, "UnlockList"};
const ListSpot kSheetList{&UIController::heroStatPanel, "SheetList"};
const ListSpot kTrainList{&UIController::heroTrainPanel, "TrainList"};
const ListSpot kChainList{&UIController::townSupplyPanel, "Chains"};
const ListSpot kLevelList{&UIController::townUpgradePanel, "Levels"};
const ListSpot kResearchList{&UIController::townResearchPanel, "Research"};

struct RowGuide {
  Slots slots;
  int32_t index;
  ListSpot spot;
  const char* before;
  const char* text;
};
// clang-format off
const RowGuide kRows[] = {
    // The first kill: supplies are the one way back to full HP and MP.
    {Slots::Guidance, 5, kChainList, "Chain0", "Supplies replenish your HP and MP between fights"},
    // Knowledge to orbs: the orb chain and its level; orbs buy skills.
    {Slots::Guidance, 19, kChainList, "Chain7", "Knowledge now converts to orbs"},
    {Slots::Guidance, 10, kLevelList, "Level7", "Orbs buy skills and their upgrades"},
    // The first per-kill quest done.
    {Slots::Guidance, 12, kPerKillList, "PerKill0", "You have completed your first quest: claim it"},
    {Slots::Guidance, 3, kPerKillList, "PerKill0", "On-going quests persist after you claim them"},
    // The skill research opens the skill quests.
    {Slots::Guidance, 13, kOneTimeList, "Quest0", "Skill quests unlocked: each one claims a skill"},
    // Level 100: astatine, while a map is active, unlocks new drops.
    {Slots::Guidance, 14, kUnlockList, "Unlock0", "Astatine drops while a map is active: unlock new drops"},
    // The first level: points to apply on the Hero tab's pages.
    {Slots::Guidance, 20, kSheetList, "Sheet", "Apply attribute points on the Attributes page"},
    {Slots::Guidance, 7, kSheetList, "Sheet", "Each level brings points that raise these stats"},
    // Training, bought with the town's resources.
    {Slots::Guidance, 21, kTrainList, "Train0", "Raise your stats by spending resources"},
    // The level gates that put new research on offer, each over the
    // research it opened, and the gear found, over the gear research.
    {Slots::Reveal, 132, kResearchList, "Research12", "Level 50 defeated: fire research is on offer"},
    {Slots::Reveal, 131, kResearchList, "Research15", "Level 100 defeated: ice research is on offer"},
    {Slots::Reveal, 141, kResearchList, "Research30", "You can now find Gear: see the Items tab"},
};
// clang-format on

// The training rows each element's stones and marbles open: over the
// element's four rows, the line its stone research shows; over each row,
// the line of the research that brings what pays for it (stones pay the
// percent rows, marbles the flat ones).
constexpr std::array<const char*, 7> kElements = {"Normal", "Fire", "Ice", "Lightning", "Wind", "Chaos", "Holy"};
constexpr int32_t kElementHeader = 143;
// The Normal element's row lines (damage stone, damage marble, armour
// stone, armour marble), then the other elements' damage lines and armour
// lines, stone and marble, in element order.
constexpr std::array<int32_t, 4> kNormalRowLines = {14, 15, 16, 17};
constexpr int32_t kDamageRowLines = 38;
constexpr int32_t kArmourRowLines = 50;

int32_t rowLineOf(int32_t slot) {
  const int32_t element = slot / 4, kind = slot % 4;
  const bool armour = kind % 2 == 1;
  const int32_t marble = kind >= 2 ? 1 : 0;
  if (element == 0) return kNormalRowLines[static_cast<size_t>((armour ? 2 : 0) + marble)];
  return (armour ? kArmourRowLines : kDamageRowLines) + 2 * (element - 1) + marble;
}

void trainingLines(UIController& ui, Node& list) {
  for (int32_t slot = 0; slot < kTrainingSlotCount && slot < 4 * static_cast<int32_t>(kElements.size()); ++slot) {
    const Ref<Node> row = list.findChild("Train" + intText(slot));
    if (!row) continue;
    const std::string element = kElements[static_cast<size_t>(slot / 4)];
    if (slot % 4 == 0)
      guidanceRow(ui.hideSupply, kElementHeader + slot / 4, list, "Opened" + intText(slot / 4), row.get(),
                  element + " rocks now convert to stones");
    guidanceRow(ui.hideSupply, rowLineOf(slot), list, "Paid" + intText(slot), row.get(),
                element + (slot % 4 >= 2 ? " Marbles" : " Stones") + " for this row now come from the town");
  }
}

// Lines in the free room of a page.
Box boxOf(const Node& n) { return {n.position(), n.size()}; }

std::string ascendLine(const GameController& gc) {
  const std::string level = intText(kAscendLevel);
  if (gc.currentEnemyLevel >= kAscendLevel)
    return "You have defeated level " + level + ": Ascend for permanent bonuses";
  return gc.ascendCount > 0 ? "A new run: reach level " + level + " again to Ascend"
                            : "Reach level " + level + " in this run to Ascend";
}

}  // namespace

Ref<Node> guidanceLine(const Array<Ref<Node>>& slots, int32_t index, Node& parent, std::string name, const Box& box,
                       std::string text, int32_t font) {
  if (!slots.inRange(index) || slots[index]) return nullptr;
  Ref<Node> n = addCaption(parent, std::move(name), box.at, box.size, std::move(text), font);
  shrinkToFit(*n->text());
  markGuidance(*n);
  n->setActive(false);
  slots[index] = n;
  return n;
}

void buildGuidance(Game& game) {
  UIController& ui = game.uiController();
  for (const RowGuide& g : kRows) {
    const Ref<Node>& page = ui.*(g.spot.page);
    const Ref<Node> list = page ? page->findChild(g.spot.list) : nullptr;
    if (!list) continue;
    const Ref<Node> before = list->findChild(g.before);
    guidanceRow(slotsOf(ui, g.slots), g.index, *list, "Guide" + intText(g.index), before.get(), g.text);
  }
  if (ui.heroTrainPanel)
    if (const Ref<Node> list = ui.heroTrainPanel->findChild(kTrainList.list)) trainingLines(ui, *list);

  // The Items tab's row, between the Maps button and the bag count: what
  // drops now, maps over gear.
  if (ui.Panels.inRange(3) && ui.Panels[3]) {
    const std::vector<Box> lines = Stack::column(itemsTabRow().guide, 0).split(2);
    guidanceLine(ui.newAccountMap, 4, *ui.Panels[3], "MapsGuide", lines[0],
                 "Maps now drop: place them on the Maps page");
    guidanceLine(ui.newAccountMap, 24, *ui.Panels[3], "GearGuide", lines[1],
                 "You can now find Gear: see the Gear page");
  }
  // On the line the research panel leaves free above its list.
  if (ui.townResearchPanel)
    guidanceLine(ui.hideSupply, 135, *ui.townResearchPanel, "AscendedNote", townResearchNoteLine(),
                 "You have Ascended: new research is on offer");
  // The hero's skill block: over and under its title, at its left.
  if (ui.skillSlotUIPicked.inRange(0) && ui.skillSlotUIPicked[0] && ui.skillSlotUIPicked[0]->parent()) {
    Node& block = *ui.skillSlotUIPicked[0]->parent();
    if (const Ref<Node> title = block.findChild("Title")) {
      const Box t = boxOf(*title);
      const Box inside = innerBox(block.size());
      guidanceLine(ui.newAccountMap, 1, block, "ActiveGuide",
                   Box::spanning(t.left(), t.top() + 4, t.right(), inside.top()), "Equip your new active skill");
      guidanceLine(ui.newAccountMap, 9, block, "SupportGuide",
                   Box::spanning(t.left(), inside.bottom(), t.right(), t.bottom() - 4),
                   "Support skills aid the row's active");
    }
  }
  // The tree's points line: the points at its left, the line beside them.
  if (ui.heroTreePanel)
    if (const Ref<Node> points = ui.heroTreePanel->findChild("TreePoints")) {
      Stack across = Stack::row(boxOf(*points));
      const Box count = across.next(points->size().x / 3);
      place(*points, count);
      guidanceLine(ui.newAccountMap, 2, *ui.heroTreePanel, "TreeGuide", across.rest(),
                   "Tap a node to apply tree points", kit::kBodyText);
    }
  // The combat tab's More page, under the tower and the mirror.
  if (ui.combatMorePanel)
    if (const Ref<Node> tower = ui.combatMorePanel->findChild("Tower")) {
      const Box t = boxOf(*tower);
      const float top = t.bottom() - kit::kGap;
      guidanceLine(ui.newAccountMap, 6, *ui.combatMorePanel, "PetsGuide",
                   withWidth(Box::spanning(0, top - 44, 0, top), ui.combatMorePanel->size().x - 2 * kit::kMargin),
                   "You can catch and tame monsters: open Pets", kit::kDenseBodyText);
    }
  // The Ascend page: over the proceed button, in its column. It says what
  // the button does now: the run's level decides, as it does for the
  // button, and an Ascend starts the next run below it. The awareness
  // text beside it is rewritten at every battle's end while the page can
  // show, and an Ascend announces itself (Screen::noteStateChanged).
  if (ui.questAscendPanel)
    if (const Ref<Node> proceed = ui.questAscendPanel->findChild("Proceed")) {
      const Box p = boxOf(*proceed);
      const Ref<Node> line =
          guidanceLine(ui.newAccountMap, 15, *ui.questAscendPanel, "AscendGuide",
                       Box::spanning(p.left(), p.top() + kit::kGap, p.right(), questPageContent().top()),
                       "You have defeated level 50: Ascend for permanent bonuses", kit::kSmallText);
      const Ref<Node> report = game.ascendController().awareText;
      if (line && report)
        followState(*line, [&gc = game.gameController(), text = line->text()] { text->setText(ascendLine(gc)); },
                    {{report}});
    }
  // The map trade panel, beside its trade button: more maps at a time on
  // its left, the trade itself on its right.
  if (ui.mapTradeTransform)
    if (const Ref<Node> trade = ui.mapTradeTransform->findChild("Trade")) {
      const Box b = boxOf(*trade);
      const Box inside = innerBox(ui.mapTradeTransform->size(), kit::kMargin);
      guidanceLine(ui.newAccountMap, 16, *ui.mapTradeTransform, "MoreMapsGuide",
                   Box::spanning(inside.left(), b.bottom(), b.left() - kit::kGap, b.top()),
                   "You can now equip more than one map at a time");
      guidanceLine(ui.newAccountMap, 17, *ui.mapTradeTransform, "TradeGuide",
                   Box::spanning(b.right() + kit::kGap, b.bottom(), inside.right(), b.top()),
                   "Trade three maps for one of a higher tier");
    }
  // The gear craft panel, under its craft button.
  if (ui.equipCraftPanel)
    if (const Ref<Node> craft = ui.equipCraftPanel->findChild("Craft")) {
      const Box c = boxOf(*craft);
      const Box inside = innerBox(ui.equipCraftPanel->size(), kit::kGap);
      guidanceLine(ui.hideSupply, 126, *ui.equipCraftPanel, "CraftGuide",
                   Box::spanning(c.left(), inside.bottom(), c.right(), c.bottom() - kit::kGap),
                   "Diamonds researched: you can now craft Gear");
    }
}

}  // namespace fw
