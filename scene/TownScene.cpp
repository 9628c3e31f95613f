#include "scene/TownScene.h"

#include <array>
#include <functional>
#include <string>
#include <utility>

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
constexpr Vec2 kPanelAt{0, -45};
constexpr Vec2 kPanelSize{1020, 480};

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

Ref<Node> text(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string s, int32_t font,
               TextAlign align = TextAlign::MiddleLeft, Color colour = kPanelInk) {
  return addCaption(parent, std::move(name), pos, size, std::move(s), font, align, colour);
}

Ref<Node> button(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string caption,
                 std::function<void()> onClick, int32_t font = 30) {
  return addPressButton(parent, std::move(name), pos, size, std::move(caption), kButton, font, std::move(onClick));
}

Ref<Node> panel(Node& parent, std::string name, bool shown) {
  Ref<Node> p = addNode(parent, std::move(name), kPanelAt, kPanelSize);
  p->addImage().color = kWell;
  CanvasGroup& g = p->addCanvasGroup();
  g.setAlpha(shown ? 1.0f : 0.0f);
  g.setInput(shown);
  return p;
}

Ref<Node> list(Node& parent, std::string name, Vec2 pos, Vec2 size, int32_t columns = 1) {
  Ref<Node> l = addNode(parent, std::move(name), pos, size);
  l->addScrollList().setColumns(columns);
  l->scrollList()->setSpacing(6);
  return l;
}

Ref<Node> row(Node& parent, std::string name, Vec2 size) {
  Ref<Node> r = addNode(parent, std::move(name), {0, 0}, size);
  r->addImage().color = kRow;
  return r;
}

// Puts a node into its reveal object, hidden until revealed.
void revealable(UIController& ui, int32_t index, const Ref<Node>& n) {
  if (index < 0 || !ui.hideSupply.inRange(index)) return;
  ui.hideSupply[index] = n;
  n->setActive(false);
}

void supplyPanel(Game& game, UIController& ui, SupplyController& supply) {
  Node& p = *ui.townSupplyPanel;
  Ref<Node> hire = row(p, "Hire", {1000, 90});
  hire->setPosition(0, 185);
  ui.townSupplyText = Array<Ref<Node>>::New(kConversionChains + 1);
  ui.townSupplyText[0] = text(*hire, "Text", {-130, 0}, {720, 86}, "", 24);
  ui.townSupplyWorkerText = text(*hire, "Workers", {300, 0}, {160, 86}, "WORKERS: 0 / 0", 24);
  supply.supplyBuyButton = Array<Ref<Node>>::New(kConversionChains + 1);
  supply.supplyBuyButton[kConversionChains] =
      button(*hire, "Buy", {440, 0}, {100, 70}, "Hire", [&supply] { supply.purchaseSupply(0); });

  Ref<Node> rows = list(p, "Chains", {0, -50}, {1000, 370});
  ui.townSupplyTextSec = Array<Ref<Node>>::New(kConversionChains);
  ui.townSupplyTextWorker = Array<Ref<Node>>::New(kConversionChains);
  ui.supplyCastBar = Array<Ref<Node>>::New(kConversionChains);
  for (int32_t k = 0; k < kConversionChains; ++k) {
    Ref<Node> r = row(*rows, "Chain" + intText(k), {1000, 110});
    ui.townSupplyText[k + 1] = text(*r, "Text", {-120, 10}, {740, 86}, "", 22);
    ui.townSupplyTextSec[k] = text(*r, "Rate", {330, 25}, {160, 40}, "0/s", 24, TextAlign::MiddleCenter);
    ui.townSupplyTextWorker[k] = text(*r, "Workers", {330, -15}, {160, 40}, "0", 24, TextAlign::MiddleCenter);
    button(*r, "Remove", {440, 25}, {90, 44}, "-", [&supply, k] { supply.removeWorker(k); });
    button(*r, "Add", {440, -25}, {90, 44}, "+", [&supply, k] { supply.addWorker(k); });
    Ref<Node> track = addNode(*r, "CastBar", {-120, -44}, {740, 14});
    track->addImage().color = kTrack;
    Ref<Node> fill = addNode(*track, "Fill", {0, 0}, {740, 14});
    fill->addImage().color = kCastFill;
    fill->image()->setFillAmount(0);
    ui.supplyCastBar[k] = fill;
    revealable(ui, kSupplyRowReveal[static_cast<size_t>(k)], r);
  }
  (void)game;
}

void bagPanel(UIController& ui) {
  Node& p = *ui.townBagPanel;
  Ref<Node> counters = list(p, "Counters", {0, 0}, {1000, 460}, 3);
  ui.resourcesText = Array<Ref<Node>>::New(static_cast<int32_t>(kTownBag.size()));
  for (size_t i = 0; i < kTownBag.size(); ++i) {
    Ref<Node> r = row(*counters, "Stock" + intText(static_cast<int64_t>(i)), {320, 50});
    text(*r, "Caption", {-60, 0}, {190, 46}, kTownBag[i].caption, 22, TextAlign::MiddleLeft, kPanelDim);
    ui.resourcesText[static_cast<int32_t>(i)] = text(*r, "Amount", {95, 0}, {120, 46}, "0", 24, TextAlign::MiddleRight);
    revealable(ui, kBagReveal[i], r);
  }
}

void upgradePanel(UIController& ui, SupplyController& supply) {
  Node& p = *ui.townUpgradePanel;
  Ref<Node> rows = list(p, "Levels", {0, 0}, {1000, 460});
  ui.townUpgradeText = Array<Ref<Node>>::New(kConversionChains);
  for (int32_t k = 0; k < kConversionChains; ++k) {
    Ref<Node> r = row(*rows, "Level" + intText(k), {1000, 80});
    ui.townUpgradeText[k] = text(*r, "Text", {-70, 0}, {840, 76}, "", 22);
    supply.supplyBuyButton[kBuyButtonOfSlot[static_cast<size_t>(k)]] =
        button(*r, "Buy", {430, 0}, {120, 60}, "Buy", [&supply, k] { supply.purchaseSupply(k + 1); });
    revealable(ui, kUpgradeRowReveal[static_cast<size_t>(k)], r);
  }
}

Ref<Node> researchButton(UIController& ui, SupplyController& supply, Node& rows, int32_t slot) {
  Ref<Node> r = row(rows, "Research" + intText(slot), {1000, 80});
  ui.townResearchText[slot] = text(*r, "Text", {-70, 0}, {840, 76}, "", 22);
  button(*r, "Buy", {430, 0}, {120, 60}, "Learn", [&supply, slot] { supply.purchaseResearch(slot); });
  const int32_t own = kResearch[static_cast<size_t>(slot)].hides;
  if (ui.hideSupply.inRange(own)) ui.hideSupply[own] = r;
  r->setActive(own == kDiamondsButton);
  return r;
}

void researchPanels(UIController& ui, SupplyController& supply) {
  ui.townResearchText = Array<Ref<Node>>::New(kResearchSlots);
  Ref<Node> rows = list(*ui.townResearchPanel, "Research", {0, 0}, {1000, 460});
  Ref<Node> autoRows = list(*ui.townAutoPanel, "Automation", {0, 0}, {1000, 460});
  for (int32_t slot = 0; slot < kResearchSlots; ++slot) {
    const bool automation = slot >= kAutoResearch[0] && slot <= kAutoResearch[2];
    researchButton(ui, supply, automation ? *autoRows : *rows, slot);
  }
  for (int32_t i = 0; i < 3; ++i) {
    Ref<Node> done = row(*autoRows, "Unlocked" + intText(i), {1000, 60});
    text(*done, "Text", {0, 0}, {960, 56}, kAutomationDoneText[i], 24, TextAlign::MiddleCenter);
    revealable(ui, kAutomationDone[i], done);
  }
  Ref<Node> note = row(*autoRows, "Note", {1000, 60});
  text(*note, "Text", {0, 0}, {960, 56}, "Switch the automations on where they work.", 24, TextAlign::MiddleCenter,
       kPanelDim);
  revealable(ui, kAutomationNote, note);
}

}  // namespace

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
  for (int32_t i = 0; i < 5; ++i) {
    Ref<Node> b = button(
        page, std::string("Tab") + tabs[i].caption, {-400.0f + 200.0f * static_cast<float>(i), 225}, {180, 60},
        tabs[i].caption, [&ui, open = tabs[i].open] { (ui.*open)(); }, 28);
    if (i == 3) revealable(ui, kResearchTab, b);
  }
  // The gold counter, beside the page's title: the town's texts write it
  // while the town is open.
  ui.goldText =
      text(page, "Gold", {380, 270}, {240, 56}, "", 32, TextAlign::MiddleRight, Color::fromBytes(240, 200, 60));
  ui.townSupplyPanel = panel(page, "SupplyPanel", true);
  ui.townBagPanel = panel(page, "BagPanel", false);
  ui.townUpgradePanel = panel(page, "UpgradePanel", false);
  ui.townResearchPanel = panel(page, "ResearchPanel", false);
  ui.townAutoPanel = panel(page, "AutoPanel", false);
  supplyPanel(game, ui, supply);
  bagPanel(ui);
  upgradePanel(ui, supply);
  researchPanels(ui, supply);
}

}  // namespace fw
