#include "scene/TownScene.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "economy/ConversionChains.h"
#include "economy/Research.h"
#include "economy/SupplyController.h"
#include "economy/TownBag.h"
#include "platform/core/NumberText.h"
#include "platform/screen/Screen.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"
#include "shell/UIController.h"

namespace fw {

namespace {

// The page is the tab's content (tabContent, scene/SceneKit.h): from its
// top, the tab buttons with the gold counter at their right, the strip of
// the supply hints (scene/LootRevealScene.cpp), and the panels below them.
struct TownLayout {
  Box buttons;
  Box hints;
  Box panel;
};
// Five tab buttons of this width leave the rest of their row to the gold
// counter.
constexpr float kTabWidth = 160;
// One line of the hints' small print.
constexpr float kHintHeight = 40;

TownLayout townLayout() {
  Stack down = Stack::column(Box{{0, 0}, tabContent().size});
  TownLayout l;
  l.buttons = down.next(kit::kButtonHeight);
  l.hints = down.next(kHintHeight);
  l.panel = down.rest();
  return l;
}

// A panel's list spans its inside; the list's rows leave room for the
// scroll bar on the right.
Box panelInside() { return innerBox(townLayout().panel.size); }
float rowWidth() { return panelInside().size.x - 2 * kit::kGap; }
// A row's inside: 12 in from its ends, 6 from its top and bottom.
Box rowInside(Vec2 size) { return {{0, 0}, {size.x - 2 * kit::kGap, size.y - kit::kGap}}; }

// Reveal objects of the town, by chain slot; -1 where the row shows from the
// start (the gold chain).
// clang-format off
constexpr std::array<int32_t, kConversionChains> kSupplyRowReveal = {
    -1, 0, 1, 2, 98, 100, 12, 29, 102, 104, 106, 108, 110, 112, 114, 116, 118, 120, 122, 124};
constexpr std::array<int32_t, kConversionChains> kUpgradeRowReveal = {
    -1, 3, 4, 5, 99, 101, 26, 30, 103, 105, 107, 109, 111, 113, 115, 117, 119, 121, 123, 125};
// The bag counters' reveal objects (-1 shown from the start), in the order of
// the bag.
constexpr std::array<int32_t, 36> kBagReveal = {
    -1, -1, 6, 7, 8, 9, 10, 13, -1, 28, 81, 80, 82, 84, 83, 85, 87, 86, 88, 90, 89, 91, 93, 92, 94, 96, 95, 97,
    -1, -1, -1, 129, 130, -1, -1, -1};
// The buy button element of each chain slot's level (the colouring's order).
constexpr std::array<int32_t, kConversionChains> kBuyButtonOfSlot = {
    0, 1, 2, 3, 6, 7, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
// The automation researches sit on the auto panel, the rest on the research
// panel; what each automation research opened shows there too.
constexpr int32_t kAutoResearch[] = {9, 10, 11};
constexpr int32_t kAutomationDone[] = {35, 36, 37};
constexpr const char* kAutomationDoneText[] = {"Quest claims can be automated (Quest panel)",
                                               "Map activations can be automated (Map panel)",
                                               "Hero training can be automated (Hero panel)"};
constexpr int32_t kAutomationNote = 142;
// Shown from the start: no operation shows it.
constexpr int32_t kDiamondsButton = 134;
// clang-format on

// A text that shrinks to fit its rectangle, down to the smallest readable
// size: the game writes figures of any length into them.
Ref<Node> text(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string s, int32_t font,
               TextAlign align = TextAlign::MiddleLeft, Color colour = kit::kPanelInk) {
  Ref<Node> n = addCaption(parent, std::move(name), pos, size, std::move(s), font, align, colour);
  shrinkToFit(*n->text());
  return n;
}

Ref<Node> button(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string caption,
                 std::function<void()> onClick, int32_t font = kit::kDenseBodyText) {
  return addPressButton(parent, std::move(name), pos, size, std::move(caption), kit::kButtonFace, font,
                        std::move(onClick));
}

// A button whose label the game colours by whether the price is met (green,
// else white): a dark plate inside the gold rim, so that both read.
Ref<Node> priceButton(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string caption,
                      std::function<void()> onClick, int32_t font) {
  constexpr float kRim = 6;
  Ref<Node> b = button(parent, std::move(name), pos, size, std::move(caption), std::move(onClick), font);
  Ref<Node> plate = addBox(*b, "Plate", {0, 0}, {size.x - 2 * kRim, size.y - 2 * kRim}, kit::kWell);
  plate->setTakesTouch(false);
  plate->setAsFirstSibling();
  if (Ref<Node> label = b->findChild("Label")) label->text()->color = Color::white;
  return b;
}

Ref<Node> panel(Node& parent, std::string name, bool shown) {
  const Box at = townLayout().panel;
  Ref<Node> p = addPanel(parent, std::move(name), at.at, at.size, kit::kWell);
  if (!shown) closePanelNode(*p);
  return p;
}

// A list over the whole panel, inside its margins.
Ref<Node> panelList(Node& panel, std::string name, int32_t columns = 1) {
  const Box inside = panelInside();
  return addList(panel, std::move(name), inside.at, inside.size, columns);
}

Ref<Node> row(Node& parent, std::string name, Vec2 size) {
  return addBox(parent, std::move(name), {0, 0}, size, kit::kCardFace);
}

// Puts a node into its reveal object, hidden until revealed.
void revealable(UIController& ui, int32_t index, const Ref<Node>& n) {
  if (index < 0 || !ui.hideSupply.inRange(index)) return;
  ui.hideSupply[index] = n;
  n->setActive(false);
}

// The hiring row at the top, then the chains: each row's description over
// its conversion bar on the left, its rate and workers over the remove and
// add buttons on the right.
void supplyPanel(UIController& ui, SupplyController& supply) {
  Node& p = *ui.townSupplyPanel;
  Stack down = Stack::column(panelInside());
  const Box hireAt = down.next(84);
  Ref<Node> hire = row(p, "Hire", hireAt.size);
  hire->setPosition(hireAt.at);
  Stack hireRow = Stack::row(rowInside(hireAt.size));
  const Box buy = hireRow.last(136);
  const Box hireText = hireRow.next(564);
  const Box workers = hireRow.rest();
  ui.townSupplyText = Array<Ref<Node>>::New(kConversionChains + 1);
  ui.townSupplyText[0] = text(*hire, "Text", hireText.at, hireText.size, "", kit::kDenseSmallText);
  ui.townSupplyWorkerText =
      text(*hire, "Workers", workers.at, workers.size, "WORKERS: 0 / 0", kit::kDenseSmallText, TextAlign::MiddleCenter);
  supply.supplyBuyButton = Array<Ref<Node>>::New(kConversionChains + 1);
  supply.supplyBuyButton[kConversionChains] = priceButton(
      *hire, "Buy", buy.at, {buy.size.x, kit::kButtonHeight}, "Hire", [&supply] { supply.purchaseSupply(0); },
      kit::kDenseBodyText);

  // Two chain rows show whole under the hiring row, so that a chain that
  // opens is in sight.
  const Box chains = down.rest();
  Ref<Node> rows = addList(p, "Chains", chains.at, chains.size);
  ui.townSupplyTextSec = Array<Ref<Node>>::New(kConversionChains);
  ui.townSupplyTextWorker = Array<Ref<Node>>::New(kConversionChains);
  ui.supplyCastBar = Array<Ref<Node>>::New(kConversionChains);
  // The description, three lines, over its bar on the left; on the right
  // the rate and the workers over the remove and add buttons.
  const Vec2 rowSize{rowWidth(), 120};
  Stack across = Stack::row(rowInside(rowSize));
  Stack addColumn = Stack::column(across.last(kit::kButtonMinWidth));
  Stack removeColumn = Stack::column(across.last(kit::kButtonMinWidth));
  Stack describeColumn = Stack::column(across.rest());
  const Box describe = describeColumn.next(72);
  const Box bar = describeColumn.next(12);
  const Box rate = removeColumn.next(30);
  const Box remove = removeColumn.last(kit::kButtonHeight);
  const Box workerCount = addColumn.next(30);
  const Box add = addColumn.last(kit::kButtonHeight);
  for (int32_t k = 0; k < kConversionChains; ++k) {
    Ref<Node> r = row(*rows, "Chain" + intText(k), rowSize);
    ui.townSupplyText[k + 1] =
        text(*r, "Text", describe.at, describe.size, "", kit::kDenseSmallText, TextAlign::UpperLeft);
    ui.townSupplyTextSec[k] =
        text(*r, "Rate", rate.at, rate.size, "0/s", kit::kDenseSmallText, TextAlign::MiddleCenter);
    ui.townSupplyTextWorker[k] =
        text(*r, "Workers", workerCount.at, workerCount.size, "0", kit::kDenseSmallText, TextAlign::MiddleCenter);
    button(*r, "Remove", remove.at, remove.size, "-", [&supply, k] { supply.removeWorker(k); });
    button(*r, "Add", add.at, add.size, "+", [&supply, k] { supply.addWorker(k); });
    Ref<Node> track = addNode(*r, "CastBar", bar);
    track->addImage().color = kit::kWell;
    // The conversions fill in the gold of the game's timers.
    Ref<Node> fill = addNode(*track, "Fill", {0, 0}, bar.size);
    fill->addImage().color = kit::kTimeFill;
    fill->image()->setFillAmount(0);
    ui.supplyCastBar[k] = fill;
    revealable(ui, kSupplyRowReveal[static_cast<size_t>(k)], r);
  }
}

// Three tiles to a line: the stock's name over its amount.
void bagPanel(UIController& ui) {
  Node& p = *ui.townBagPanel;
  Ref<Node> counters = panelList(p, "Counters", 3);
  ui.resourcesText = Array<Ref<Node>>::New(static_cast<int32_t>(kTownBag.size()));
  const Vec2 tile{(rowWidth() - 2 * kit::kGap) / 3, 80};
  // Two lines of 32, 4 apart, 12 in from the tile's ends.
  const std::vector<Box> lines = Stack::column(Box{{0, 0}, {tile.x - 2 * kit::kGap, 68}}, 4).split(2);
  for (size_t i = 0; i < kTownBag.size(); ++i) {
    Ref<Node> r = row(*counters, "Stock" + intText(static_cast<int64_t>(i)), tile);
    text(*r, "Caption", lines[0].at, lines[0].size, kTownBag[i].caption, kit::kDenseSmallText, TextAlign::MiddleLeft,
         kit::kPanelDim);
    ui.resourcesText[static_cast<int32_t>(i)] =
        text(*r, "Amount", lines[1].at, lines[1].size, "0", kit::kDenseBodyText, TextAlign::MiddleRight);
    revealable(ui, kBagReveal[i], r);
  }
}

// A row of a price list: its text, and its button on the right (one whose
// label the game colours by the price, if `coloured`).
Ref<Node> priceRow(Node& rows, std::string name, Ref<Node>& textOut, std::string caption, std::function<void()> onClick,
                   bool coloured = false) {
  const Vec2 size{rowWidth(), 96};
  Ref<Node> r = row(rows, std::move(name), size);
  Stack across = Stack::row(rowInside(size));
  const Box buy = across.last(136);
  const Box line = across.rest();
  textOut = text(*r, "Text", line.at, line.size, "", kit::kDenseSmallText);
  (coloured ? priceButton : button)(*r, "Buy", buy.at, {buy.size.x, kit::kButtonHeight}, std::move(caption),
                                    std::move(onClick), kit::kDenseBodyText);
  return r;
}

void upgradePanel(UIController& ui, SupplyController& supply) {
  Ref<Node> rows = panelList(*ui.townUpgradePanel, "Levels");
  ui.townUpgradeText = Array<Ref<Node>>::New(kConversionChains);
  for (int32_t k = 0; k < kConversionChains; ++k) {
    Ref<Node> r = priceRow(
        *rows, "Level" + intText(k), ui.townUpgradeText[k], "Buy", [&supply, k] { supply.purchaseSupply(k + 1); },
        true);
    supply.supplyBuyButton[kBuyButtonOfSlot[static_cast<size_t>(k)]] = r->findChild("Buy");
    revealable(ui, kUpgradeRowReveal[static_cast<size_t>(k)], r);
  }
}

Ref<Node> researchButton(UIController& ui, SupplyController& supply, Node& rows, int32_t slot) {
  Ref<Node> r = priceRow(rows, "Research" + intText(slot), ui.townResearchText[slot], "Learn",
                         [&supply, slot] { supply.purchaseResearch(slot); });
  const int32_t own = kResearch[static_cast<size_t>(slot)].hides;
  if (ui.hideSupply.inRange(own)) ui.hideSupply[own] = r;
  r->setActive(own == kDiamondsButton);
  return r;
}

// A line of the auto panel that names what is unlocked.
Ref<Node> noteRow(Node& rows, std::string name, std::string s, Color colour) {
  const Vec2 size{rowWidth(), 60};
  Ref<Node> r = row(rows, std::move(name), size);
  const Box line = rowInside(size);
  text(*r, "Text", line.at, line.size, std::move(s), kit::kDenseSmallText, TextAlign::MiddleLeft, colour);
  return r;
}

// The research panel's inside: the line at its top left to the note of the
// first Ascension (scene/AscendScene.cpp), the list below it.
struct ResearchLayout {
  Box note;
  Box list;
};
ResearchLayout researchLayout() {
  Stack down = Stack::column(panelInside());
  ResearchLayout l;
  l.note = down.next(40);
  l.list = down.rest();
  return l;
}

void researchPanels(UIController& ui, SupplyController& supply) {
  ui.townResearchText = Array<Ref<Node>>::New(kResearchSlots);
  const Box list = researchLayout().list;
  Ref<Node> rows = addList(*ui.townResearchPanel, "Research", list.at, list.size);
  Ref<Node> autoRows = panelList(*ui.townAutoPanel, "Automation");
  for (int32_t slot = 0; slot < kResearchSlots; ++slot) {
    const bool automation = slot >= kAutoResearch[0] && slot <= kAutoResearch[2];
    researchButton(ui, supply, automation ? *autoRows : *rows, slot);
  }
  for (int32_t i = 0; i < 3; ++i)
    revealable(ui, kAutomationDone[i],
               noteRow(*autoRows, "Unlocked" + intText(i), kAutomationDoneText[i], kit::kPanelInk));
  revealable(ui, kAutomationNote,
             noteRow(*autoRows, "Note", "Switch the automations on where they work.", kit::kPanelDim));
}

}  // namespace

Box townHintStrip() { return townLayout().hints; }

Box townResearchNoteLine() { return researchLayout().note; }

void buildTownScene(Game& game, Node& page) {
  UIController& ui = game.uiController();
  SupplyController& supply = game.supplyController();
  struct Tab {
    const char* caption;
    void (UIController::*open)();
  };
  const Tab tabs[] = {{"Supply", &UIController::townSupplyButton},
                      {"Bag", &UIController::townBagButton},
                      {"Upgrade", &UIController::townUpgradeButton},
                      {"Research", &UIController::townResearchButton},
                      {"Auto", &UIController::townAutoButton}};
  std::vector<Ref<Node>> tabRow;
  Stack across = Stack::row(townLayout().buttons);
  for (int32_t i = 0; i < 5; ++i) {
    const Box at = across.next(kTabWidth);
    Ref<Node> b = button(page, std::string("Tab") + tabs[i].caption, at.at, at.size, tabs[i].caption,
                         [&ui, open = tabs[i].open] { (ui.*open)(); });
    if (i == 3) revealable(ui, kResearchTab, b);
    tabRow.push_back(b);
  }
  // The gold counter at the right of the tab buttons: the town's texts
  // write it while the town is open.
  const Box gold = across.rest();
  ui.goldText = text(page, "Gold", gold.at, gold.size, "", kit::kBodyText, TextAlign::MiddleRight, kit::kGoldInk);
  ui.townSupplyPanel = panel(page, "SupplyPanel", true);
  ui.townBagPanel = panel(page, "BagPanel", false);
  ui.townUpgradePanel = panel(page, "UpgradePanel", false);
  ui.townResearchPanel = panel(page, "ResearchPanel", false);
  ui.townAutoPanel = panel(page, "AutoPanel", false);
  markOpenPage(tabRow,
               {ui.townSupplyPanel, ui.townBagPanel, ui.townUpgradePanel, ui.townResearchPanel, ui.townAutoPanel});
  supplyPanel(ui, supply);
  bagPanel(ui);
  upgradePanel(ui, supply);
  researchPanels(ui, supply);
}

}  // namespace fw
