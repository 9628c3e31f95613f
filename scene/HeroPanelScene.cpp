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

constexpr Color kRow = Color::fromBytes(40, 46, 62);
constexpr Color kButtonFace = Color::fromBytes(220, 190, 110);
constexpr Color kToggleFace = Color::fromBytes(70, 80, 104);

// The tab's row of page buttons (tabButtonRow) with the experience bar (the
// game screen's) at its right; the pages below it (tabPages).
constexpr float kTabButtonWidth = 170;
constexpr float kExpBarHeight = 44;
constexpr Vec2 kPageAt = tabPages().at;
constexpr Vec2 kPageSize = tabPages().size;
// A page's first row (its buy-all or level line) and the space beneath it.
constexpr float kTopRowY = kPageSize.y / 2 - kit::kButtonHeight / 2;
constexpr float kContentTop = kPageSize.y / 2 - kit::kButtonHeight - kit::kGap;
constexpr float kContentBottom = -kPageSize.y / 2;
constexpr Vec2 kRowSize{1000, 110};
constexpr float kRowGap = kit::kGap;
constexpr int32_t kAttributes = 5;
// Five attribute rows share the space under the level line, each as high
// as its buttons.
constexpr float kAttributeRowHeight = kit::kButtonHeight;
constexpr float kAttributePitch = (kContentTop - kContentBottom - kAttributeRowHeight) / (kAttributes - 1);
constexpr int32_t kFontBody = kit::kBodyText;
constexpr int32_t kFontSmall = kit::kSmallText;
// The sheet's some 200 lines at the body size.
constexpr float kSheetHeight = 210 * kFontBody;

Ref<Node> tabPage(Node& tab, std::string name, bool shown) {
  Ref<Node> p = addNode(tab, std::move(name), kPageAt, kPageSize);
  CanvasGroup& g = p->addCanvasGroup();
  g.setAlpha(shown ? 1.0f : 0.0f);
  g.setInput(shown);
  return p;
}

// Automation toggle `flag`: its box at the left of its rectangle and its
// caption beside it, inside the same rectangle, so a tap on either flips it;
// a switch sets the flag.
constexpr Vec2 kToggleSize{150, kit::kButtonHeight};

Ref<Node> autoToggle(Game& game, Node& parent, std::string name, Vec2 pos, const char* caption, int32_t flag) {
  Ref<Node> t = addBox(parent, std::move(name), pos, kToggleSize, kToggleFace);
  t->addToggle().onValueChanged = [&inv = game.inventoryController(), flag](bool) { inv.autoToggleSet(flag); };
  // The box is 0.9 of the height square at the left; the caption takes the rest.
  const float box = kToggleSize.y * 0.9f;
  addCaption(*t, "Caption", {box / 2, 0}, {kToggleSize.x - box - 8, kToggleSize.y}, caption, kFontSmall);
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
  addPressButton(page, "BuyAllDamage", {-330, kTopRowY}, {300, kit::kButtonHeight}, "Buy all damage", kButtonFace, kFontBody,
                 [&inv] { inv.buyAll(0); });
  addPressButton(page, "BuyAllArmor", {0, kTopRowY}, {300, kit::kButtonHeight}, "Buy all armor", kButtonFace, kFontBody,
                 [&inv] { inv.buyAll(1); });
  Ref<Node> scaler = addPressButton(page, "Multiplier", {330, kTopRowY}, {200, kit::kButtonHeight}, "X1", kButtonFace, kFontBody,
                                    [&ui] { ui.trainButtonScaler(); });
  ui.trainSlotScalerText = scaler->findChild("Label");

  // Three whole rows show at a time.
  const float listHeight = 3 * kRowSize.y + 2 * kRowGap;
  Ref<Node> rows = addList(page, "TrainList", {0, kContentTop - listHeight / 2}, {1020, listHeight});
  ui.heroTrainText = Array<Ref<Node>>::New(kTrainingSlotCount);
  for (int32_t s = 0; s < kTrainingSlotCount; ++s) {
    Ref<Node> r = addBox(*rows, "Train" + intText(s), {0, 0}, kRowSize, kRow);
    ui.heroTrainText[s] =
        addCaption(*r, "Text", {-165, 0}, {646, kRowSize.y - 8}, "", kFontSmall, TextAlign::MiddleLeft);
    if (const int32_t flag = flagOfRow(s); flag >= 0) autoToggle(game, *r, "Auto", {256, 0}, "Auto", flag);
    addPressButton(*r, "Buy", {420, 0}, {140, 80}, "Buy", kButtonFace, kFontBody, [&inv, s] { inv.SpendCoins(s); });
  }
}

void attributePage(Game& game, Node& page) {
  UIController& ui = game.uiController();
  StatsController& stats = game.statsController();
  Ref<Node> scaler = addPressButton(page, "Multiplier", {390, kTopRowY}, {200, kit::kButtonHeight}, "X1", kButtonFace, kFontBody,
                                    [&ui] { ui.passiveButtonScaler(); });
  ui.passiveSlotScalerText = scaler->findChild("Label");
  ui.heroPassivesText = Array<Ref<Node>>::New(kAttributes + 1);
  ui.heroPassivesText[kAttributes] =
      addCaption(page, "Points", {-120, kTopRowY}, {760, 72}, "", kFontSmall, TextAlign::MiddleLeft);
  for (int32_t a = 0; a < kAttributes; ++a) {
    const float y = kContentTop - kAttributeRowHeight / 2 - kAttributePitch * static_cast<float>(a);
    Ref<Node> r = addBox(page, "Attribute" + intText(a), {0, y}, {1000, kAttributeRowHeight}, kRow);
    ui.heroPassivesText[a] =
        addCaption(*r, "Text", {-128, 0}, {720, kAttributeRowHeight - 4}, "", kFontSmall, TextAlign::MiddleLeft);
    addPressButton(*r, "Plus", {304, 0}, {120, kAttributeRowHeight}, "+", kButtonFace, 40,
                   [&stats, a] { stats.passivePointsApply(a); });
    addPressButton(*r, "Minus", {432, 0}, {120, kAttributeRowHeight}, "-", kButtonFace, 40,
                   [&stats, a] { stats.passivePointsRemove(a); });
  }
}

void sheetPage(Game& game, Node& page) {
  Ref<Node> scroll = addList(page, "SheetList", {0, 0}, {1020, kPageSize.y});
  game.uiController().heroStatText =
      addCaption(*scroll, "Sheet", {0, 0}, {976, kSheetHeight}, "", kFontBody, TextAlign::UpperLeft);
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
                                    kButtonFace, kFontBody, [&ui, open = tabs[i].open] { (ui.*open)(); }));

  ui.heroTrainPanel = tabPage(tab, "heroTrainPanel", true);
  ui.heroPassivePanel = tabPage(tab, "heroPassivePanel", false);
  ui.heroStatPanel = tabPage(tab, "heroStatPanel", false);
  ui.heroTreePanel = tabPage(tab, "heroTreePanel", false);
  ui.heroTreePanel->setActive(false);
  markOpenPage(game.scheduler(), tabRow, {ui.heroTrainPanel, ui.heroPassivePanel, ui.heroStatPanel, ui.heroTreePanel});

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
