#include "scene/HeroPanelScene.h"

#include <functional>
#include <string>
#include <utility>

#include "hero/TrainingSlots.h"
#include "maps/InventoryController.h"
#include "maps/LootTables.h"
#include "platform/core/NumberText.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

constexpr Color kRow = Color::fromBytes(40, 46, 62);
constexpr Color kButtonFace = Color::fromBytes(220, 190, 110);
constexpr Color kToggleFace = Color::fromBytes(70, 80, 104);

constexpr Vec2 kPageAt{0, -75};
constexpr Vec2 kPageSize{1040, 490};
constexpr Vec2 kRowSize{1000, 110};
constexpr int32_t kAttributes = 5;
// Enough for the sheet's some 200 lines.
constexpr float kSheetHeight = 7200;

Ref<Node> tabPage(Node& tab, std::string name, bool shown) {
  Ref<Node> p = addNode(tab, std::move(name), kPageAt, kPageSize);
  CanvasGroup& g = p->addCanvasGroup();
  g.setAlpha(shown ? 1.0f : 0.0f);
  g.setInput(shown);
  return p;
}

Ref<Node> list(Node& page, std::string name, Vec2 pos, Vec2 size) {
  Ref<Node> l = addNode(page, std::move(name), pos, size);
  l->addScrollList().setSpacing(6);
  return l;
}

// Automation toggle `flag` with its caption; a switch sets the flag.
Ref<Node> autoToggle(Game& game, Node& parent, std::string name, Vec2 pos, const char* caption, int32_t flag) {
  Ref<Node> t = addNode(parent, std::move(name), pos, {56, 56});
  t->addImage().color = kToggleFace;
  t->addToggle().onValueChanged = [&inv = game.inventoryController(), flag](bool) { inv.autoToggleSet(flag); };
  addCaption(*t, "Caption", {0, -44}, {120, 30}, caption, 22);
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
  addPressButton(page, "BuyAllDamage", {-330, 210}, {300, 60}, "Buy all damage", kButtonFace, 28,
                 [&inv] { inv.buyAll(0); });
  addPressButton(page, "BuyAllArmor", {0, 210}, {300, 60}, "Buy all armor", kButtonFace, 28, [&inv] { inv.buyAll(1); });
  Ref<Node> scaler = addPressButton(page, "Multiplier", {330, 210}, {200, 60}, "X1", kButtonFace, 28,
                                    [&ui] { ui.trainButtonScaler(); });
  ui.trainSlotScalerText = scaler->findChild("Label");

  Ref<Node> rows = list(page, "TrainList", {0, -35}, {1020, 410});
  ui.heroTrainText = Array<Ref<Node>>::New(kTrainingSlotCount);
  for (int32_t s = 0; s < kTrainingSlotCount; ++s) {
    Ref<Node> r = addNode(*rows, "Train" + intText(s), {0, 0}, kRowSize);
    r->addImage().color = kRow;
    ui.heroTrainText[s] = addCaption(*r, "Text", {-140, 0}, {700, 104}, "", 24, TextAlign::MiddleLeft);
    if (const int32_t flag = flagOfRow(s); flag >= 0) autoToggle(game, *r, "Auto", {280, 12}, "Auto", flag);
    addPressButton(*r, "Buy", {420, 0}, {140, 80}, "Buy", kButtonFace, 32, [&inv, s] { inv.SpendCoins(s); });
  }
}

void attributePage(Game& game, Node& page) {
  UIController& ui = game.uiController();
  StatsController& stats = game.statsController();
  Ref<Node> scaler = addPressButton(page, "Multiplier", {380, 210}, {200, 60}, "X1", kButtonFace, 28,
                                    [&ui] { ui.passiveButtonScaler(); });
  ui.passiveSlotScalerText = scaler->findChild("Label");
  ui.heroPassivesText = Array<Ref<Node>>::New(kAttributes + 1);
  ui.heroPassivesText[kAttributes] = addCaption(page, "Points", {-130, 210}, {760, 60}, "", 28, TextAlign::MiddleLeft);
  for (int32_t a = 0; a < kAttributes; ++a) {
    Ref<Node> r = addNode(page, "Attribute" + intText(a), {0, 120.0f - 85.0f * a}, {1000, 80});
    r->addImage().color = kRow;
    ui.heroPassivesText[a] = addCaption(*r, "Text", {-130, 0}, {720, 76}, "", 26, TextAlign::MiddleLeft);
    addPressButton(*r, "Plus", {330, 0}, {110, 70}, "+", kButtonFace, 40, [&stats, a] { stats.passivePointsApply(a); });
    addPressButton(*r, "Minus", {450, 0}, {90, 70}, "-", kButtonFace, 40,
                   [&stats, a] { stats.passivePointsRemove(a); });
  }
}

void sheetPage(Game& game, Node& page) {
  Ref<Node> scroll = list(page, "SheetList", {0, 0}, {1020, 480});
  game.uiController().heroStatText =
      addCaption(*scroll, "Sheet", {0, 0}, {1000, kSheetHeight}, "", 26, TextAlign::UpperLeft);
}

}  // namespace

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
  for (int32_t i = 0; i < 4; ++i)
    addPressButton(tab, tabs[i].name, {-390.0f + 260.0f * i, 225}, {240, 56}, tabs[i].caption, kButtonFace, 30,
                   [&ui, open = tabs[i].open] { (ui.*open)(); });

  ui.heroTrainPanel = tabPage(tab, "heroTrainPanel", true);
  ui.heroPassivePanel = tabPage(tab, "heroPassivePanel", false);
  ui.heroStatPanel = tabPage(tab, "heroStatPanel", false);
  ui.heroTreePanel = tabPage(tab, "heroTreePanel", false);
  ui.heroTreePanel->setActive(false);

  InventoryController& inv = game.inventoryController();
  inv.autoToggles = Array<Ref<Node>>::New(kAutoToggles);
  trainingPage(game, *ui.heroTrainPanel);
  attributePage(game, *ui.heroPassivePanel);
  sheetPage(game, *ui.heroStatPanel);
  // The per-kill claims and the map placement beside the pages they serve.
  Node& quests = ui.questPerPanel ? *ui.questPerPanel : *ui.heroTrainPanel;
  autoToggle(game, quests, "AutoClaimToggle", {440, 235}, "Auto", 16);
  Node& maps = ui.mapPanels.inRange(0) && ui.mapPanels[0] ? *ui.mapPanels[0] : *ui.heroTrainPanel;
  // Beside the map page's button row, clear of the twelfth active slot.
  autoToggle(game, maps, "AutoMapToggle", {430, 145}, "Auto", 17);
}

}  // namespace fw
