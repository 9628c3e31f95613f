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

constexpr Color kRow = Color::fromBytes(40, 46, 62);
constexpr Color kWell = Color::fromBytes(24, 27, 36);
constexpr Color kButton = Color::fromBytes(220, 190, 110);
constexpr Color kTrack = Color::fromBytes(16, 18, 24);
constexpr Color kCastFill = Color::fromBytes(240, 200, 80);
// The page is the tab's content (tabContent, scene/SceneKit.h): from its
// top, the tab buttons with the gold counter at their right, the strip of
// the supply hints (scene/LootRevealScene.cpp), and the panels below them.
constexpr Box kPage{{0, 0}, tabContent().size};
constexpr Box kButtonRow =
    Box::spanning(kPage.left(), kPage.top() - kit::kButtonHeight, kPage.right(), kPage.top());
constexpr float kTabWidth = 160;
constexpr float kHintHeight = 40;
constexpr Box kHintStrip = Box::spanning(kPage.left(), kButtonRow.bottom() - kit::kGap - kHintHeight, kPage.right(),
                                         kButtonRow.bottom() - kit::kGap);
constexpr Vec2 kPanelSize{992, kHintStrip.bottom() - kit::kGap - kPage.bottom()};
constexpr Vec2 kPanelAt{0, kPage.bottom() + kPanelSize.y / 2};
// Inside a panel: margins of 24, so a list spans this much; its rows leave
// room for the scroll bar on the right.
constexpr float kListWidth = kPanelSize.x - 2 * kit::kMargin;
constexpr float kRowWidth = kListWidth - 2 * kit::kGap;
constexpr float kGap = kit::kGap;
constexpr int32_t kSmall = 24;
constexpr int32_t kBody = 28;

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
constexpr int32_t kResearchTab = 24;
// Shown from the start: no operation shows it.
constexpr int32_t kDiamondsButton = 134;
// clang-format on

// A text that shrinks to fit its rectangle, down to the smallest readable
// size: the game writes figures of any length into them.
Ref<Node> text(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string s, int32_t font,
               TextAlign align = TextAlign::MiddleLeft, Color colour = kPanelInk) {
  Ref<Node> n = addCaption(parent, std::move(name), pos, size, std::move(s), font, align, colour);
  shrinkToFit(*n->text());
  return n;
}

Ref<Node> button(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string caption,
                 std::function<void()> onClick, int32_t font = 30) {
  return addPressButton(parent, std::move(name), pos, size, std::move(caption), kButton, font, std::move(onClick));
}

// A button whose label the game colours by whether the price is met (green,
// else white): a dark plate inside the gold rim, so that both read.
Ref<Node> priceButton(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string caption,
                      std::function<void()> onClick, int32_t font) {
  constexpr float kRim = 6;
  Ref<Node> b = button(parent, std::move(name), pos, size, std::move(caption), std::move(onClick), font);
  Ref<Node> plate = addBox(*b, "Plate", {0, 0}, {size.x - 2 * kRim, size.y - 2 * kRim}, kTrack);
  plate->setTakesTouch(false);
  plate->setAsFirstSibling();
  if (Ref<Node> label = b->findChild("Label")) label->text()->color = Color::white;
  return b;
}

Ref<Node> panel(Node& parent, std::string name, bool shown) {
  Ref<Node> p = addPanel(parent, std::move(name), kPanelAt, kPanelSize, kWell);
  if (!shown) closePanelNode(*p);
  return p;
}

// A list over the whole panel, inside its margins.
Ref<Node> panelList(Node& panel, std::string name, int32_t columns = 1) {
  return addList(panel, std::move(name), {0, 0}, {kListWidth, kPanelSize.y - 2 * kit::kMargin}, columns);
}

Ref<Node> row(Node& parent, std::string name, Vec2 size) { return addBox(parent, std::move(name), {0, 0}, size, kRow); }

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
  const float inner = kPanelSize.y / 2 - kit::kMargin;
  const Vec2 hireSize{kListWidth, 84};
  Ref<Node> hire = row(p, "Hire", hireSize);
  hire->setPosition(0, inner - hireSize.y / 2);
  ui.townSupplyText = Array<Ref<Node>>::New(kConversionChains + 1);
  ui.townSupplyText[0] = text(*hire, "Text", {-178, 0}, {564, 72}, "", kSmall);
  ui.townSupplyWorkerText =
      text(*hire, "Workers", {214, 0}, {196, 72}, "WORKERS: 0 / 0", kSmall, TextAlign::MiddleCenter);
  supply.supplyBuyButton = Array<Ref<Node>>::New(kConversionChains + 1);
  supply.supplyBuyButton[kConversionChains] = priceButton(
      *hire, "Buy", {392, 0}, {136, 72}, "Hire", [&supply] { supply.purchaseSupply(0); }, kBody);

  // Two chain rows show whole under the hiring row, so that a chain that
  // opens is in sight.
  const float listTop = inner - hireSize.y - kGap;
  const float listHeight = listTop + inner;
  Ref<Node> rows = addList(p, "Chains", {0, listTop - listHeight / 2}, {kListWidth, listHeight});
  ui.townSupplyTextSec = Array<Ref<Node>>::New(kConversionChains);
  ui.townSupplyTextWorker = Array<Ref<Node>>::New(kConversionChains);
  ui.supplyCastBar = Array<Ref<Node>>::New(kConversionChains);
  // The description, three lines, over its bar on the left; on the right
  // the rate and the workers over the remove and add buttons.
  const Vec2 describe{-132, 632};
  const float left = 256;
  const float right = 388;
  for (int32_t k = 0; k < kConversionChains; ++k) {
    Ref<Node> r = row(*rows, "Chain" + intText(k), {kRowWidth, 120});
    ui.townSupplyText[k + 1] = text(*r, "Text", {describe.x, 18}, {describe.y, 72}, "", kSmall, TextAlign::UpperLeft);
    ui.townSupplyTextSec[k] = text(*r, "Rate", {left, 38}, {120, 30}, "0/s", kSmall, TextAlign::MiddleCenter);
    ui.townSupplyTextWorker[k] = text(*r, "Workers", {right, 38}, {120, 30}, "0", kSmall, TextAlign::MiddleCenter);
    button(
        *r, "Remove", {left, -18}, {120, 72}, "-", [&supply, k] { supply.removeWorker(k); }, kBody);
    button(
        *r, "Add", {right, -18}, {120, 72}, "+", [&supply, k] { supply.addWorker(k); }, kBody);
    Ref<Node> track = addNode(*r, "CastBar", {describe.x, -36}, {describe.y, 12});
    track->addImage().color = kTrack;
    Ref<Node> fill = addNode(*track, "Fill", {0, 0}, {describe.y, 12});
    fill->addImage().color = kCastFill;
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
  const Vec2 tile{(kRowWidth - 2 * kGap) / 3, 80};
  const Vec2 line{tile.x - 24, 32};
  for (size_t i = 0; i < kTownBag.size(); ++i) {
    Ref<Node> r = row(*counters, "Stock" + intText(static_cast<int64_t>(i)), tile);
    text(*r, "Caption", {0, 18}, line, kTownBag[i].caption, kSmall, TextAlign::MiddleLeft, kPanelDim);
    ui.resourcesText[static_cast<int32_t>(i)] =
        text(*r, "Amount", {0, -18}, line, "0", kBody, TextAlign::MiddleRight);
    revealable(ui, kBagReveal[i], r);
  }
}

// A row of a price list: its text, and its button on the right (one whose
// label the game colours by the price, if `coloured`).
Ref<Node> priceRow(Node& rows, std::string name, Ref<Node>& textOut, std::string caption,
                   std::function<void()> onClick, bool coloured = false) {
  Ref<Node> r = row(rows, std::move(name), {kRowWidth, 96});
  textOut = text(*r, "Text", {-74, 0}, {748, 84}, "", kSmall);
  (coloured ? priceButton : button)(*r, "Buy", {380, 0}, {136, 72}, std::move(caption), std::move(onClick), kBody);
  return r;
}

void upgradePanel(UIController& ui, SupplyController& supply) {
  Ref<Node> rows = panelList(*ui.townUpgradePanel, "Levels");
  ui.townUpgradeText = Array<Ref<Node>>::New(kConversionChains);
  for (int32_t k = 0; k < kConversionChains; ++k) {
    Ref<Node> r = priceRow(*rows, "Level" + intText(k), ui.townUpgradeText[k], "Buy",
                           [&supply, k] { supply.purchaseSupply(k + 1); }, true);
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
  Ref<Node> r = row(rows, std::move(name), {kRowWidth, 60});
  text(*r, "Text", {0, 0}, {kRowWidth - 24, 56}, std::move(s), kSmall, TextAlign::MiddleLeft, colour);
  return r;
}

void researchPanels(UIController& ui, SupplyController& supply) {
  ui.townResearchText = Array<Ref<Node>>::New(kResearchSlots);
  // The top line of the research panel is left to the note of the first
  // Ascension (scene/AscendScene.cpp, townResearchNoteLine).
  constexpr float kNoteLine = 40 + kGap;
  Ref<Node> rows = addList(*ui.townResearchPanel, "Research", {0, -kNoteLine / 2},
                           {kListWidth, kPanelSize.y - 2 * kit::kMargin - kNoteLine});
  Ref<Node> autoRows = panelList(*ui.townAutoPanel, "Automation");
  for (int32_t slot = 0; slot < kResearchSlots; ++slot) {
    const bool automation = slot >= kAutoResearch[0] && slot <= kAutoResearch[2];
    researchButton(ui, supply, automation ? *autoRows : *rows, slot);
  }
  for (int32_t i = 0; i < 3; ++i)
    revealable(ui, kAutomationDone[i], noteRow(*autoRows, "Unlocked" + intText(i), kAutomationDoneText[i], kPanelInk));
  revealable(ui, kAutomationNote,
             noteRow(*autoRows, "Note", "Switch the automations on where they work.", kPanelDim));
}

}  // namespace

Box townHintStrip() { return kHintStrip; }

Box townResearchNoteLine() {
  constexpr float kTop = kPanelSize.y / 2 - kit::kMargin;
  return Box::spanning(-kListWidth / 2, kTop - 40, kListWidth / 2, kTop);
}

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
  Stack across = Stack::row(kButtonRow);
  for (int32_t i = 0; i < 5; ++i) {
    const Box at = across.next(kTabWidth);
    Ref<Node> b = button(
        page, std::string("Tab") + tabs[i].caption, at.at, at.size, tabs[i].caption,
        [&ui, open = tabs[i].open] { (ui.*open)(); }, kBody);
    if (i == 3) revealable(ui, kResearchTab, b);
    tabRow.push_back(b);
  }
  // The gold counter at the right of the tab buttons: the town's texts
  // write it while the town is open.
  const Box gold = across.rest();
  ui.goldText =
      text(page, "Gold", gold.at, gold.size, "", 32, TextAlign::MiddleRight, Color::fromBytes(240, 200, 60));
  ui.townSupplyPanel = panel(page, "SupplyPanel", true);
  ui.townBagPanel = panel(page, "BagPanel", false);
  ui.townUpgradePanel = panel(page, "UpgradePanel", false);
  ui.townResearchPanel = panel(page, "ResearchPanel", false);
  ui.townAutoPanel = panel(page, "AutoPanel", false);
  markOpenPage(game.scheduler(), tabRow,
               {ui.townSupplyPanel, ui.townBagPanel, ui.townUpgradePanel, ui.townResearchPanel, ui.townAutoPanel});
  supplyPanel(ui, supply);
  bagPanel(ui);
  upgradePanel(ui, supply);
  researchPanels(ui, supply);
}

}  // namespace fw
