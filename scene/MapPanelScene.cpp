#include "scene/MapPanelScene.h"

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "maps/MapController.h"
#include "maps/MapSlot.h"
#include "platform/core/NumberText.h"
#include "platform/screen/Screen.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"
#include "shell/HoldButton.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr Color kFace = Color::fromBytes(48, 55, 78);
constexpr Color kSlot = Color::fromBytes(40, 46, 62);
constexpr Color kWell = Color::fromBytes(16, 18, 24);
constexpr Color kChoice = Color::fromBytes(120, 130, 160);

constexpr const char* kMapCellTemplate = "MapCell";
constexpr int32_t kActiveSlots = 12;
constexpr int32_t kTradeInputs = 3;
constexpr float kCell = 76;
constexpr float kSmeltRatingTop = 600;
constexpr float kFirstTierReach = 100;

Ref<Node> tapButton(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string s, std::function<void()> tap) {
  return addPressButton(parent, std::move(name), pos, size, std::move(s), kChoice, 22, std::move(tap));
}

Ref<Node> hiddenPanel(Node& page, std::string name, Vec2 pos, Vec2 size, int32_t layer) {
  return addClosedPanel(page, std::move(name), pos, size, kFace, layer);
}

// A holder of one map cell; its tap is the holder's own.
Ref<Node> holder(Node& parent, std::string name, Vec2 pos, std::function<void()> tap) {
  return addCellHolder(parent, std::move(name), pos, kCell, kWell, std::move(tap));
}

// The map cell: the rarity border, then the runs (the first text, which the
// run counter of an active slot writes), tier, rarity letter and bonuses.
Ref<Node> mapCell(Game& game) {
  Ref<Node> cell = Node::create("MapCell");
  cell->setSize(kCell, kCell);
  cell->setTakesTouch(true);
  cell->addCanvasGroup();
  Ref<Node> border = addNode(*cell, "Border", {0, 0}, {kCell, kCell});
  border->addImage().color = Color::white;
  Ref<Node> runs = addCaption(*cell, "Runs", {24, 26}, {30, 22}, "", 16);
  Ref<Node> tier = addCaption(*cell, "Tier", {-22, 26}, {36, 22}, "", 16);
  Ref<Node> rank = addCaption(*cell, "Rank", {0, 26}, {20, 22}, "", 16);
  Ref<Node> bonuses = addCaption(*cell, "QualQuant", {0, -12}, {74, 44}, "", 13);
  for (const Ref<Node>& c : cell->children()) c->setTakesTouch(false);
  MapSlot& slot = cell->addBehaviour<MapSlot>(game);
  slot.border = border;
  slot.ecount = runs;
  slot.tier = tier;
  slot.rank = rank;
  slot.qualquant = bonuses;
  slot.parent = cell;
  HoldButtonEventHandler& hold = cell->addBehaviour<HoldButtonEventHandler>(game);
  hold.tooltipRequired = true;
  hold.mapToolTip = true;
  hold.OnButtonHeld = [&slot] { slot.UIcall(); };
  return cell;
}

Ref<Node> wholeSlider(Node& parent, std::string name, Vec2 pos, float low, float high, std::function<void()> changed) {
  Ref<Node> n = addNode(parent, std::move(name), pos, {420, 36});
  n->addImage().color = kWell;
  Slider& s = n->addSlider();
  s.setWholeNumbers(true, false);
  s.setMaxValue(high, false);
  s.setMinValue(low, false);
  s.setValue(low, false);
  s.onValueChanged = [changed = std::move(changed)](float) { changed(); };
  return n;
}

Ref<Node> toggleBox(Node& parent, std::string name, Vec2 pos, std::string caption, std::function<void(bool)> changed) {
  Ref<Node> t = addNode(parent, std::move(name), pos, {44, 44});
  t->addImage().color = kSlot;
  t->addToggle().onValueChanged = std::move(changed);
  addCaption(*t, "Label", {0, -34}, {90, 22}, std::move(caption), 16);
  return t;
}

const char* const kRarities[] = {"Common", "Magic", "Rare", "Unique", "Boss"};

void activeSlots(Game& game, Node& page) {
  UIController& ui = game.uiController();
  ui.mapSlotUIPicked = Array<Ref<Node>>::New(kActiveSlots);
  for (int32_t i = 0; i < kActiveSlots; ++i) {
    Ref<Node> h = holder(page, "Active" + intText(i), {-458.0f + 83.3f * static_cast<float>(i), 215},
                         [&ui, i] { ui.PopulateMaps(i); });
    ui.mapSlotUIPicked[i] = h;
  }
}

void infoPanel(Game& game, Node& page) {
  UIController& ui = game.uiController();
  MapController& maps = game.mapController();
  Ref<Node> p = hiddenPanel(page, "InfoPanel", {0, -95}, {1000, 350}, 1);
  ui.mapInfoParent = p;
  ui.MapText = addCaption(*p, "Text", {-180, 0}, {600, 330}, "", 18, TextAlign::UpperLeft);
  tapButton(*p, "Change", {250, 110}, {150, 50}, "Change", [&ui] { ui.openMapParent(); });
  tapButton(*p, "Remove", {410, 110}, {150, 50}, "Remove", [&ui] { ui.removeMap(); });
  tapButton(*p, "Upgrade", {250, 40}, {150, 50}, "Slot +", [&ui] { ui.mapSlotUpgrade(); });
  ui.mapSlotScalerText = tapButton(*p, "Scaler", {410, 40}, {150, 50}, "X1", [&ui] { ui.mapButtonScaler(); });
  Ref<Node> lock = toggleBox(*p, "Lock", {250, -50}, "Lock", [&maps](bool) { maps.lockMap(); });
  maps.lockToggle = lock;
  tapButton(*p, "Close", {470, 150}, {50, 44}, "X", [&ui] { closePanel(ui.mapInfoParent); });
}

void allPanel(Game& game, Node& page) {
  UIController& ui = game.uiController();
  Ref<Node> p = hiddenPanel(page, "AllPanel", {0, 0}, {1000, 540}, 4);
  ui.mapInfoParentAll = p;
  ui.MapTextAll = addCaption(*p, "Text", {0, -20}, {960, 480}, "", 20, TextAlign::UpperLeft);
  tapButton(*p, "Close", {460, 240}, {60, 50}, "X", [&ui] { closePanel(ui.mapInfoParentAll); });
}

void smeltPanel(Game& game, Node& page) {
  UIController& ui = game.uiController();
  MapController& maps = game.mapController();
  Ref<Node> p = hiddenPanel(page, "SmeltPanel", {0, -60}, {700, 420}, 3);
  ui.mapSmeltPanel = p;
  addCaption(*p, "Title", {0, 180}, {500, 40}, "AUTO-SMELT DROPPED MAPS", 26);
  maps.smeltTierText = addCaption(*p, "TierText", {0, 130}, {400, 36}, "TIER: 0", 24);
  maps.tiersmeltslider =
      wholeSlider(*p, "TierSlider", {0, 90}, 0, kFirstTierReach, [&maps] { maps.slidersmeltTier(); });
  maps.smeltRatingText = addCaption(*p, "RatingText", {0, 40}, {400, 36}, "RATING: 0", 24);
  maps.ratingsmeltslider =
      wholeSlider(*p, "RatingSlider", {0, 0}, 0, kSmeltRatingTop, [&maps] { maps.slidersmeltRating(); });
  maps.smeltToggle = Array<Ref<Node>>::New(5);
  for (int32_t i = 0; i < 5; ++i)
    maps.smeltToggle[i] = toggleBox(*p, "Rarity" + intText(i), {-240.0f + 120.0f * static_cast<float>(i), -90},
                                    kRarities[i], [&maps, i](bool) { maps.slidersmeltRarity(i); });
  tapButton(*p, "Close", {320, 180}, {50, 44}, "X", [&ui] { ui.smeltMapButton(1); });
}

void tradePanel(Game& game, Node& page) {
  UIController& ui = game.uiController();
  Ref<Node> p = hiddenPanel(page, "TradePanel", {0, -95}, {700, 350}, 2);
  ui.mapTradeTransform = p;
  addCaption(*p, "Title", {0, 140}, {400, 40}, "TRADE THREE FOR ONE", 26);
  ui.mapSlotTradePicked = Array<Ref<Node>>::New(kTradeInputs);
  for (int32_t i = 0; i < kTradeInputs; ++i)
    ui.mapSlotTradePicked[i] = holder(*p, "Input" + intText(i), {-120.0f + 120.0f * static_cast<float>(i), 60},
                                      [&ui, i] { ui.PopulateMapTrade(i); });
  addCaption(*p, "Arrow", {0, -5}, {100, 30}, "v", 26);
  ui.mapSlotTraded = holder(*p, "Result", {0, -65}, [&ui] { ui.PopulateMapTrade(kTradeInputs); });
  tapButton(*p, "Trade", {0, -145}, {200, 50}, "Trade", [&ui] { ui.tradeEnter(); });
  tapButton(*p, "Close", {320, 140}, {50, 44}, "X", [&ui] { closePanel(ui.mapTradeTransform); });

  Ref<Node> info = hiddenPanel(page, "TradeInfoPanel", {0, -95}, {700, 350}, 3);
  ui.mapTradeInfo = info;
  ui.MapTextTrade = addCaption(*info, "Text", {0, -10}, {660, 320}, "", 18, TextAlign::UpperLeft);
  tapButton(*info, "Close", {320, 140}, {50, 44}, "X", [&ui] { ui.MapCloseButton(); });
}

void craftPanel(Game& game, Node& page) {
  UIController& ui = game.uiController();
  MapController& maps = game.mapController();
  ui.mapCraftPanel = page.shared_from_this();
  maps.craftTierText = addCaption(page, "TierText", {-250, 190}, {480, 40}, "TIER: 1", 26);
  // From 0: below record level 50 the slider's top is 0, and the craft
  // button refuses it.
  maps.tiercraftslider =
      wholeSlider(page, "TierSlider", {-250, 145}, 0, kFirstTierReach, [&maps] { maps.sliderTier(); });
  maps.tiercraftslider->slider()->setValue(1, false);
  // Exactly one rarity is on: turning one on turns the others off, turning
  // the chosen one off is undone.
  auto row = std::make_shared<std::vector<Ref<Node>>>();
  for (int32_t i = 0; i < 5; ++i)
    row->push_back(
        toggleBox(page, "Rarity" + intText(i), {-450.0f + 100.0f * static_cast<float>(i), 70}, kRarities[i], nullptr));
  for (int32_t i = 0; i < 5; ++i) {
    Node* self = (*row)[static_cast<size_t>(i)].get();
    self->toggle()->setIsOn(i == 0, false);
    self->toggle()->onValueChanged = [row, self, i, &maps](bool on) {
      if (!on) {
        self->toggle()->setIsOn(true, false);
        return;
      }
      for (const Ref<Node>& other : *row)
        if (other.get() != self) other->toggle()->setIsOn(false, false);
      maps.rarityTogle(i);
    };
  }
  maps.ticketToggle = toggleBox(page, "Ticket", {-450, -30}, "Ticket", [&maps](bool) { maps.tktToggle(); });
  addCaption(page, "TicketLabel", {-230, -30}, {340, 40}, "Pay with one tier ticket", 20, TextAlign::MiddleLeft);
  maps.craftCostText = addCaption(page, "CostText", {-250, -150}, {480, 130}, "", 20, TextAlign::UpperLeft);
  ui.mapSlotCrafted = holder(page, "Crafted", {250, 170}, nullptr);
  maps.MapText = addCaption(page, "MapText", {250, -20}, {480, 260}, "", 18, TextAlign::UpperLeft);
  tapButton(page, "Craft", {250, -210}, {220, 56}, "CRAFT", [&maps] { maps.craftgear(); });
  tapButton(page, "Close", {480, 240}, {50, 44}, "X", [&ui] { closePanel(ui.mapCraftPanel); });
}

}  // namespace

void buildMapPanels(Game& game) {
  UIController& ui = game.uiController();
  MapController& maps = game.mapController();
  if (!ui.mapPanels || ui.mapPanels.lengthOrZero() < 2 || !ui.mapSlotParentContent) return;
  Node& page = *ui.mapPanels[0];
  game.screen().registerTemplate(kMapCellTemplate, [&game] { return mapCell(game); });
  maps.mapCellTemplate = kMapCellTemplate;

  if (Node* items = page.parent())
    tapButton(*items, "MapsOpen", {-460, 290}, {110, 44}, "Maps", [&ui] { showPanel(ui.mapPanels[0]); });

  // The list below the active slots.
  Ref<Node> list = ui.mapSlotParentContent;
  list->setPosition(0, -95);
  list->setSize(1000, 350);
  list->addImage().color = kWell;
  list->scrollList()->setColumns(12);
  list->scrollList()->setSpacing(6);
  ui.mapSlotParent = list;
  maps.MapParentContent = list;

  activeSlots(game, page);
  const float row = 145;
  tapButton(page, "Gear", {-460, row}, {90, 44}, "Gear", [&ui] { closePanel(ui.mapPanels[0]); });
  tapButton(page, "SortQuality", {-365, row}, {90, 44}, "QL", [&maps] { maps.sortMaps(0); });
  tapButton(page, "SortQuantity", {-270, row}, {90, 44}, "QT", [&maps] { maps.sortMaps(1); });
  tapButton(page, "SortRating", {-175, row}, {90, 44}, "QQ", [&maps] { maps.sortMaps(2); });
  tapButton(page, "Smelt", {-80, row}, {90, 44}, "Smelt", [&ui] { ui.smeltMapButton(0); });
  tapButton(page, "Craft", {15, row}, {90, 44}, "Craft", [&ui] { ui.craftMapButton(); });
  tapButton(page, "Trade", {110, row}, {90, 44}, "Trade", [&ui] { ui.tradeButton(); });
  tapButton(page, "All", {205, row}, {90, 44}, "All", [&ui] { ui.updateAllMapInfo(0); });
  tapButton(page, "RemoveAll", {300, row}, {90, 44}, "Clear", [&ui] { ui.removeMapAll(); });
  ui.MapInvCount = addCaption(page, "MapCount", {0, -262}, {300, 30}, "0 / 100", 22);

  infoPanel(game, page);
  tradePanel(game, page);
  smeltPanel(game, page);
  allPanel(game, page);
  craftPanel(game, *ui.mapPanels[1]);
  // A tab switch closes the map pages and every panel over them.
  const Ref<Node> pages[] = {ui.mapPanels[0],  ui.mapPanels[1],      ui.mapInfoParent, ui.mapInfoParentAll,
                             ui.mapSmeltPanel, ui.mapTradeTransform, ui.mapTradeInfo};
  ui.mapPanels = Array<Ref<Node>>::New(static_cast<int32_t>(std::size(pages)));
  for (int32_t i = 0; i < ui.mapPanels.Length(); ++i) ui.mapPanels[i] = pages[i];

  maps.Start();
}

}  // namespace fw
