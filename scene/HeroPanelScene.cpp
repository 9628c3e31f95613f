#include "scene/HeroPanelScene.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "hero/TrainingSlots.h"
#include "maps/InventoryController.h"
#include "maps/LootTables.h"
#include "platform/core/NumberText.h"
#include "scene/MapPanelScene.h"
#include "scene/QuestPanelScene.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

// The tab's row of page buttons (tabButtonRow) with the experience bar (the
// game screen's) at its right; the pages below it (tabPages).
constexpr float kTabButtonWidth = 170;
constexpr float kExpBarHeight = 44;
constexpr Box kPage{tabPages().at, tabPages().size};
// Rows are as wide as the space left of the list's scroll bar; what they
// hold lies a gap in from their ends, and a page's first line lines up with
// it.
constexpr float kRowWidth = 1000;
constexpr float kListWidth = kRowWidth + 20;
// A training row holds its text's two lines, a toggle and a button.
constexpr float kTrainRowHeight = 110;
constexpr int32_t kAttributes = 5;
// The sheet's some 200 lines at the body size.
constexpr float kSheetHeight = 210 * kit::kBodyText;

// A page, in the tab's units.
Ref<Node> tabPage(Node& tab, std::string name, bool shown) {
  Ref<Node> p = addNode(tab, std::move(name), kPage);
  CanvasGroup& g = p->addCanvasGroup();
  g.setAlpha(shown ? 1.0f : 0.0f);
  g.setInput(shown);
  return p;
}
// The column a page lays its content out in, in the page's units.
Stack pageColumn() { return Stack::column(Box{{0, 0}, kPage.size}); }

// A row's or line's slots from its left, a gap in from its ends.
Stack rowSlots(const Box& b) { return Stack::row(withWidth(b, kRowWidth - 2 * kit::kGap)); }

// Automation toggle `flag`: its box at the left of its rectangle and its
// caption beside it, inside the same rectangle, so a tap on either flips it;
// a switch sets the flag.
constexpr Vec2 kToggleSize{150, kit::kButtonHeight};

Ref<Node> autoToggle(Game& game, Node& parent, std::string name, Vec2 pos, const char* caption, int32_t flag) {
  Ref<Node> t = addBox(parent, std::move(name), pos, kToggleSize, kit::kDeepButtonFace);
  t->addToggle().onValueChanged = [&inv = game.inventoryController(), flag](bool) { inv.autoToggleSet(flag); };
  // The box is 0.9 of the height square at the left; the caption takes the rest.
  const float box = kToggleSize.y * 0.9f;
  addCaption(*t, "Caption", {box / 2, 0}, {kToggleSize.x - box - 8, kToggleSize.y}, caption, kit::kSmallText);
  game.inventoryController().autoToggles[flag] = t;
  return t;
}

// The flag whose first row is `slot`, or -1.
int32_t flagOfRow(int32_t slot) {
  for (int32_t k = 0; k < kTrainingFlags; ++k)
    if (trainingFlagSlots(k)[0] == slot) return k;
  return -1;
}

void trainingPage(Game& game, Node& page) {
  UIController& ui = game.uiController();
  InventoryController& inv = game.inventoryController();
  Stack column = pageColumn();
  Stack line = rowSlots(column.next(kit::kButtonHeight));
  const Box damage = line.next(300);
  const Box armor = line.next(300);
  const Box scale = line.last(200);
  addPressButton(page, "BuyAllDamage", damage.at, damage.size, "Buy all damage", kit::kButtonFace, kit::kBodyText,
                 [&inv] { inv.buyAll(0); });
  addPressButton(page, "BuyAllArmor", armor.at, armor.size, "Buy all armor", kit::kButtonFace, kit::kBodyText,
                 [&inv] { inv.buyAll(1); });
  Ref<Node> scaler = addPressButton(page, "Multiplier", scale.at, scale.size, "X1", kit::kButtonFace, kit::kBodyText,
                                    [&ui] { ui.trainButtonScaler(); });
  ui.trainSlotScalerText = scaler->findChild("Label");

  // Three whole rows show at a time.
  const Box listBox = withWidth(column.next(3 * kTrainRowHeight + 2 * kit::kGap), kListWidth);
  Ref<Node> rows = addList(page, "TrainList", listBox.at, listBox.size);
  ui.heroTrainText = Array<Ref<Node>>::New(kTrainingSlotCount);
  const Box rowBox{{0, 0}, {kRowWidth, kTrainRowHeight}};
  Stack slots = rowSlots(rowBox);
  const Box buy = withHeight(slots.last(140), kit::kButtonHeight);
  const Box toggle = withHeight(slots.last(kToggleSize.x), kit::kButtonHeight);
  const Box text = slots.rest();
  for (int32_t s = 0; s < kTrainingSlotCount; ++s) {
    Ref<Node> r = addBox(*rows, "Train" + intText(s), rowBox.at, rowBox.size, kit::kCardFace);
    ui.heroTrainText[s] = addCaption(*r, "Text", text.at, text.size, "", kit::kSmallText, TextAlign::MiddleLeft);
    if (const int32_t flag = flagOfRow(s); flag >= 0) autoToggle(game, *r, "Auto", toggle.at, "Auto", flag);
    addPressButton(*r, "Buy", buy.at, buy.size, "Buy", kit::kButtonFace, kit::kBodyText,
                   [&inv, s] { inv.SpendCoins(s); });
  }
}

void attributePage(Game& game, Node& page) {
  UIController& ui = game.uiController();
  StatsController& stats = game.statsController();
  Stack column = pageColumn();
  Stack line = rowSlots(column.next(kit::kButtonHeight));
  const Box scale = line.last(200);
  Ref<Node> scaler = addPressButton(page, "Multiplier", scale.at, scale.size, "X1", kit::kButtonFace, kit::kBodyText,
                                    [&ui] { ui.passiveButtonScaler(); });
  ui.passiveSlotScalerText = scaler->findChild("Label");
  ui.heroPassivesText = Array<Ref<Node>>::New(kAttributes + 1);
  const Box points = line.rest();
  ui.heroPassivesText[kAttributes] =
      addCaption(page, "Points", points.at, points.size, "", kit::kSmallText, TextAlign::MiddleLeft);
  // Five attribute rows share the space under the level line, each as high
  // as its buttons, the space between them what is left.
  const Box rest = column.rest();
  const float gap = (rest.size.y - kAttributes * kit::kButtonHeight) / (kAttributes - 1);
  Stack rows = Stack::column(rest, gap);
  for (int32_t a = 0; a < kAttributes; ++a) {
    const Box rowBox = withWidth(rows.next(kit::kButtonHeight), kRowWidth);
    Ref<Node> r = addBox(page, "Attribute" + intText(a), rowBox.at, rowBox.size, kit::kCardFace);
    Stack slots = rowSlots(Box{{0, 0}, rowBox.size});
    const Box minus = slots.last(kit::kButtonMinWidth);
    const Box plus = slots.last(kit::kButtonMinWidth);
    const Box text = slots.rest();
    ui.heroPassivesText[a] = addCaption(*r, "Text", text.at, text.size, "", kit::kSmallText, TextAlign::MiddleLeft);
    addPressButton(*r, "Plus", plus.at, plus.size, "+", kit::kButtonFace, kit::kHeading,
                   [&stats, a] { stats.passivePointsApply(a); });
    addPressButton(*r, "Minus", minus.at, minus.size, "-", kit::kButtonFace, kit::kHeading,
                   [&stats, a] { stats.passivePointsRemove(a); });
  }
}

void sheetPage(Game& game, Node& page) {
  const Box listBox = withWidth(Box{{0, 0}, kPage.size}, kListWidth);
  Ref<Node> scroll = addList(page, "SheetList", listBox.at, listBox.size);
  game.uiController().heroStatText = addCaption(*scroll, "Sheet", {0, 0}, {kRowWidth - 2 * kit::kGap, kSheetHeight}, "",
                                                kit::kBodyText, TextAlign::UpperLeft);
}

// The four page buttons from the left of the row, and what they leave.
struct HeroRow {
  Box buttons[4];
  Box rest;
};
HeroRow heroRow() {
  HeroRow r;
  Stack across = Stack::row(tabButtonRow());
  for (Box& b : r.buttons) b = across.next(kTabButtonWidth);
  r.rest = across.rest();
  return r;
}

}  // namespace

Box heroExpBarBox() {
  const Box rest = heroRow().rest;
  return {rest.at, {rest.size.x, kExpBarHeight}};
}

void buildHeroPanel(Game& game, Node& tab) {
  UIController& ui = game.uiController();
  struct Tab {
    const char* name;
    const char* caption;
    void (UIController::*open)();
  };
  const Tab tabs[] = {{"TabTraining", "Training", &UIController::heroTrainButton},
                      {"TabAttributes", "Attributes", &UIController::heroPassiveButton},
                      {"TabStats", "Stats", &UIController::heroStatsButton},
                      {"TabTree", "Tree", &UIController::heroTreeButton}};
  const HeroRow row = heroRow();
  std::vector<Ref<Node>> tabRow;
  for (int32_t i = 0; i < 4; ++i)
    tabRow.push_back(addPressButton(tab, tabs[i].name, row.buttons[i].at, row.buttons[i].size, tabs[i].caption,
                                    kit::kButtonFace, kit::kBodyText, [&ui, open = tabs[i].open] { (ui.*open)(); }));

  ui.heroTrainPanel = tabPage(tab, "heroTrainPanel", true);
  ui.heroPassivePanel = tabPage(tab, "heroPassivePanel", false);
  ui.heroStatPanel = tabPage(tab, "heroStatPanel", false);
  ui.heroTreePanel = tabPage(tab, "heroTreePanel", false);
  ui.heroTreePanel->setActive(false);
  markOpenPage(tabRow, {ui.heroTrainPanel, ui.heroPassivePanel, ui.heroStatPanel, ui.heroTreePanel});

  InventoryController& inv = game.inventoryController();
  inv.autoToggles = Array<Ref<Node>>::New(kAutoToggles);
  trainingPage(game, *ui.heroTrainPanel);
  attributePage(game, *ui.heroPassivePanel);
  sheetPage(game, *ui.heroStatPanel);
  // The per-kill claims and the map placement beside the pages they serve.
  Node& quests = ui.questPerPanel ? *ui.questPerPanel : *ui.heroTrainPanel;
  autoToggle(game, quests, "AutoClaimToggle", kQuestTitleSpare, "Auto", 16);
  Node& maps = ui.mapPanels.inRange(0) && ui.mapPanels[0] ? *ui.mapPanels[0] : *ui.heroTrainPanel;
  autoToggle(game, maps, "AutoMapToggle", mapAutoToggleAt(), "Auto", 17);
}

}  // namespace fw
