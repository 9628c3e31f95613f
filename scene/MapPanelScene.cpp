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
#include "scene/GearTabScene.h"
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
// Gold faces with dark labels, as every button of the game.
constexpr Color kChoice = Color::fromBytes(220, 190, 110);

// The page's own face, the tab's colour, so that the gear page under it
// does not show through.
constexpr Color kPageFace = Color::fromBytes(30, 35, 48);

constexpr const char* kMapCellTemplate = "MapCell";
constexpr int32_t kActiveSlots = 12;
constexpr int32_t kTradeInputs = 3;
// A cell's texts are small print that shrinks to fit: tier, rarity letter
// and runs along the top, the two bonuses under them.
constexpr Vec2 kCell{124, 100};
// The rarity border's width round a cell's face.
constexpr float kCellRim = 4;
constexpr int32_t kCellFont = 24;
constexpr int32_t kSmall = 24;
constexpr int32_t kBody = 28;
constexpr float kCloseSide = 72;
// The page (the items tab's pages, tabPages): the active slots in two lines
// of six at its top, the buttons under them, the list at the bottom; the
// panels that open lie over the buttons and the whole list, so the slots
// stay in sight and no map cell shows half.
constexpr Vec2 kPageSize = tabPages().size;
constexpr float kSlotPitch = kCell.x + 12;
constexpr float kSlotLinePitch = kCell.y + 12;
constexpr float kFirstSlotsY = kPageSize.y / 2 - kCell.y / 2;
// The first slot's centre: the slots keep to the left, so that the map
// automation's check box beside them (HeroPanelScene) lies clear of them,
// in the column right of the sixth slot, over the map count.
constexpr float kSlotsLeft = -2.5f * kSlotPitch - 84;
constexpr float kSpareLeft = kSlotsLeft + 5 * kSlotPitch + kCell.x / 2 + kit::kGap;
constexpr float kSpareX = (kSpareLeft + kPageSize.x / 2 - kit::kMargin) / 2;
constexpr float kButtonsY = kFirstSlotsY - kSlotLinePitch - kCell.y / 2 - kit::kGap - kit::kButtonHeight / 2;
constexpr Box kOver = Box::spanning(-kPageSize.x / 2 + kit::kMargin, -kPageSize.y / 2,
                                    kPageSize.x / 2 - kit::kMargin, kButtonsY + kit::kButtonHeight / 2);
constexpr Vec2 kOverAt = kOver.at;
constexpr Vec2 kOverSize = kOver.size;
// A panel's top line, for its title or its first buttons.
constexpr float kOverTop = kOverSize.y / 2 - kit::kGap;
constexpr float kSmeltRatingTop = 600;
constexpr float kFirstTierReach = 100;

Ref<Node> tapButton(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string s, std::function<void()> tap) {
  return addPressButton(parent, std::move(name), pos, size, std::move(s), kChoice, kSmall, std::move(tap));
}

Ref<Node> hiddenPanel(Node& page, std::string name, Vec2 pos, Vec2 size, int32_t layer) {
  return addClosedPanel(page, std::move(name), pos, size, kFace, layer);
}

// A holder of one map cell, as large as the cell; its tap is the holder's own.
Ref<Node> holder(Node& parent, std::string name, Vec2 pos, std::function<void()> tap) {
  Ref<Node> h = addCellHolder(parent, std::move(name), pos, kCell.x, kWell, std::move(tap));
  h->setSize(kCell);
  return h;
}

// A close button in the top right corner of a panel of `size`.
void closeButton(Node& panel, Vec2 size, std::function<void()> tap) {
  tapButton(panel, "Close", {size.x / 2 - 12 - kCloseSide / 2, size.y / 2 - 12 - kCloseSide / 2},
            {kCloseSide, kCloseSide}, "X", std::move(tap));
}

// The map cell: the rarity border, a dark face inside it that the light
// texts read on (a rarity's colour is too light for them), then the runs
// (the first text, which the run counter of an active slot writes), tier,
// rarity letter and bonuses.
Ref<Node> mapCell(Game& game) {
  Ref<Node> cell = Node::create("MapCell");
  cell->setSize(kCell);
  cell->setTakesTouch(true);
  cell->addCanvasGroup();
  Ref<Node> border = addNode(*cell, "Border", {0, 0}, kCell);
  border->addImage().color = Color::white;
  addBox(*cell, "Face", {0, 0}, {kCell.x - 2 * kCellRim, kCell.y - 2 * kCellRim}, kWell);
  Ref<Node> runs = addCaption(*cell, "Runs", {38, 33}, {40, 26}, "", kCellFont, TextAlign::MiddleRight);
  Ref<Node> tier = addCaption(*cell, "Tier", {-32, 33}, {52, 26}, "", kCellFont, TextAlign::MiddleLeft);
  Ref<Node> rank = addCaption(*cell, "Rank", {6, 33}, {20, 26}, "", kCellFont);
  Ref<Node> bonuses = addCaption(*cell, "QualQuant", {0, -14}, {kCell.x - 8, 52}, "", kCellFont);
  for (const Ref<Node>& c : cell->children()) c->setTakesTouch(false);
  for (const Ref<Node>& t : {runs, tier, rank, bonuses}) shrinkToFit(*t->text());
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

Ref<Node> wholeSlider(Node& parent, std::string name, Vec2 pos, float low, float high, std::function<void()> changed,
                      float width = 420) {
  Ref<Node> n = addNode(parent, std::move(name), pos, {width, 36});
  n->addImage().color = kWell;
  Slider& s = n->addSlider();
  s.setWholeNumbers(true, false);
  s.setMaxValue(high, false);
  s.setMinValue(low, false);
  s.setValue(low, false);
  s.onValueChanged = [changed = std::move(changed)](float) { changed(); };
  return n;
}

// A check box whose rectangle holds its box and, right of it, its label,
// as wide as the label needs (14 units a letter at the small size).
Ref<Node> toggleBox(Node& parent, std::string name, Vec2 left, std::string caption,
                    std::function<void(bool)> changed) {
  constexpr float kLabelAt = 44;
  const float width = kLabelAt + 8 + 14 * static_cast<float>(caption.size());
  Ref<Node> t = addNode(parent, std::move(name), {left.x + width / 2, left.y}, {width, 40});
  t->addImage().color = kSlot;
  t->addToggle().onValueChanged = std::move(changed);
  shrinkToFit(*addCaption(*t, "Label", {kLabelAt / 2, 0}, {width - kLabelAt, 40}, std::move(caption), kSmall,
             TextAlign::MiddleLeft)->text());
  return t;
}

// Check boxes in a line from `left`, 12 apart; `add` makes each.
template <typename Add>
void toggleLine(Vec2 left, int32_t count, Add add) {
  for (int32_t i = 0; i < count; ++i) left.x += add(i, left)->width() + 12;
}

const char* const kRarities[] = {"Common", "Magic", "Rare", "Unique", "Boss"};

void activeSlots(Game& game, Node& page) {
  UIController& ui = game.uiController();
  ui.mapSlotUIPicked = Array<Ref<Node>>::New(kActiveSlots);
  for (int32_t i = 0; i < kActiveSlots; ++i) {
    const Vec2 at{kSlotsLeft + kSlotPitch * static_cast<float>(i % 6),
                  kFirstSlotsY - kSlotLinePitch * static_cast<float>(i / 6)};
    Ref<Node> h = holder(page, "Active" + intText(i), at, [&ui, i] { ui.PopulateMaps(i); });
    ui.mapSlotUIPicked[i] = h;
  }
}

// The picked slot's map: its text on the left, its buttons on the right.
void infoPanel(Game& game, Node& page) {
  UIController& ui = game.uiController();
  MapController& maps = game.mapController();
  Ref<Node> p = hiddenPanel(page, "InfoPanel", kOverAt, kOverSize, 1);
  ui.mapInfoParent = p;
  ui.MapText = addCaption(*p, "Text", {-182, 0}, {604, kOverSize.y - 2 * kit::kGap}, "", kSmall, TextAlign::UpperLeft);
  const float first = kOverTop - kit::kButtonHeight / 2;
  const float second = first - kit::kButtonHeight - kit::kGap;
  tapButton(*p, "Change", {197, first}, {130, 72}, "Change", [&ui] { ui.openMapParent(); });
  tapButton(*p, "Remove", {339, first}, {130, 72}, "Remove", [&ui] { ui.removeMap(); });
  tapButton(*p, "Upgrade", {197, second}, {130, 72}, "Slot +", [&ui] { ui.mapSlotUpgrade(); });
  ui.mapSlotScalerText = tapButton(*p, "Scaler", {339, second}, {130, 72}, "X1", [&ui] { ui.mapButtonScaler(); });
  Ref<Node> lock = toggleBox(*p, "Lock", {132, second - kit::kButtonHeight / 2 - kit::kGap - 20}, "Lock",
                             [&maps](bool) { maps.lockMap(); });
  maps.lockToggle = lock;
  tapButton(*p, "Close", {448, first}, {kCloseSide, kCloseSide}, "X", [&ui] { closePanel(ui.mapInfoParent); });
  shrinkToFit(*ui.MapText->text());
}

// Over the whole page until closed: the sum's lines (fifteen at most) left
// of the close button.
void allPanel(Game& game, Node& page) {
  UIController& ui = game.uiController();
  Ref<Node> p = hiddenPanel(page, "AllPanel", {0, 0}, kPageSize, 4);
  ui.mapInfoParentAll = p;
  Stack across = Stack::row(innerBox(kPageSize));
  across.last(kCloseSide);
  const Box text = across.rest();
  ui.MapTextAll = addCaption(*p, "Text", text.at, text.size, "", kSmall, TextAlign::UpperLeft);
  shrinkToFit(*ui.MapTextAll->text());
  // The sums follow the text's heading; with no map in a slot there are none.
  addEmptyNote(game.scheduler(), *p, "EmptyNote", {text.at, {text.size.x, 60}},
               "Place maps in the map slots to see their bonuses added up here.", [&ui] {
                 const Text* t = ui.MapTextAll->text();
                 const size_t heading = t->text.find('\n');
                 return heading == std::string::npos || t->text.find_first_not_of('\n', heading) == std::string::npos;
               });
  closeButton(*p, kPageSize, [&ui] { closePanel(ui.mapInfoParentAll); });
}

// The tier and rating thresholds side by side over the rarities.
void smeltPanel(Game& game, Node& page) {
  UIController& ui = game.uiController();
  MapController& maps = game.mapController();
  Ref<Node> p = hiddenPanel(page, "SmeltPanel", kOverAt, kOverSize, 3);
  ui.mapSmeltPanel = p;
  // From the top, 8 apart: the title, the thresholds' texts over their
  // sliders, the rarities.
  const float titleY = kOverTop - 24;
  const float textY = titleY - 24 - 8 - 16;
  const float sliderY = textY - 16 - 8 - 18;
  const float raritiesY = sliderY - 18 - kit::kGap - 20;
  addCaption(*p, "Title", {-42, titleY}, {520, 48}, "AUTO-SMELT DROPPED MAPS", kBody);
  maps.smeltTierText = addCaption(*p, "TierText", {-170, textY}, {320, 32}, "TIER: 0", kSmall);
  maps.tiersmeltslider =
      wholeSlider(*p, "TierSlider", {-170, sliderY}, 0, kFirstTierReach, [&maps] { maps.slidersmeltTier(); }, 300);
  maps.smeltRatingText = addCaption(*p, "RatingText", {170, textY}, {320, 32}, "RATING: 0", kSmall);
  maps.ratingsmeltslider = wholeSlider(*p, "RatingSlider", {170, sliderY}, 0, kSmeltRatingTop,
                                       [&maps] { maps.slidersmeltRating(); }, 300);
  maps.smeltToggle = Array<Ref<Node>>::New(5);
  toggleLine({-338, raritiesY}, 5, [&](int32_t i, Vec2 at) {
    return maps.smeltToggle[i] = toggleBox(*p, "Rarity" + intText(i), at, kRarities[i],
                                           [&maps, i](bool) { maps.slidersmeltRarity(i); });
  });
  closeButton(*p, kOverSize, [&ui] { ui.smeltMapButton(1); });
}

// Three inputs, an arrow to the result, the trade button under them.
void tradePanel(Game& game, Node& page) {
  UIController& ui = game.uiController();
  Ref<Node> p = hiddenPanel(page, "TradePanel", kOverAt, kOverSize, 2);
  ui.mapTradeTransform = p;
  // From the top, 6 apart: the title, the inputs and the result, the trade
  // button at the bottom.
  const float titleY = kOverTop - 20;
  const float cellsY = titleY - 20 - 6 - kCell.y / 2;
  const float tradeY = -kOverTop + kit::kButtonHeight / 2;
  addCaption(*p, "Title", {-42, titleY}, {520, 40}, "TRADE THREE FOR ONE", kBody);
  ui.mapSlotTradePicked = Array<Ref<Node>>::New(kTradeInputs);
  for (int32_t i = 0; i < kTradeInputs; ++i)
    ui.mapSlotTradePicked[i] = holder(*p, "Input" + intText(i), {-270.0f + kSlotPitch * static_cast<float>(i), cellsY},
                                      [&ui, i] { ui.PopulateMapTrade(i); });
  addCaption(*p, "Arrow", {90, cellsY}, {60, 40}, ">", kBody);
  ui.mapSlotTraded = holder(*p, "Result", {200, cellsY}, [&ui] { ui.PopulateMapTrade(kTradeInputs); });
  tapButton(*p, "Trade", {0, tradeY}, {200, 72}, "Trade", [&ui] { ui.tradeEnter(); });
  closeButton(*p, kOverSize, [&ui] { closePanel(ui.mapTradeTransform); });

  Ref<Node> info = hiddenPanel(page, "TradeInfoPanel", kOverAt, kOverSize, 3);
  ui.mapTradeInfo = info;
  ui.MapTextTrade =
      addCaption(*info, "Text", {-42, 0}, {592, kOverSize.y - 2 * kit::kGap}, "", kSmall, TextAlign::UpperLeft);
  shrinkToFit(*ui.MapTextTrade->text());
  closeButton(*info, kOverSize, [&ui] { ui.MapCloseButton(); });
}

// Under the page's title: the tier and its slider beside the crafted cell,
// the rarities, the ticket; the costs on the left and the crafted map's text
// over the craft button on the right.
void craftPanel(Game& game, Node& page) {
  UIController& ui = game.uiController();
  MapController& maps = game.mapController();
  ui.mapCraftPanel = page.shared_from_this();
  // Under the page's title (scene/GameScene.cpp's pages: 60 high, 10 from
  // the top), the left column from the top, 8 apart: the tier over its
  // slider, the rarities, the ticket, the costs to the bottom; the right
  // column: the crafted cell, its text, the craft button at the bottom.
  const float bottom = -kPageSize.y / 2 + kit::kGap;
  const float top = kPageSize.y / 2 - 70 - kit::kGap;
  const float tierY = top - 18;
  const float sliderY = tierY - 18 - 8 - 18;
  const float raritiesY = sliderY - 18 - 8 - 20;
  const float ticketY = raritiesY - 20 - 8 - 20;
  const float costTop = ticketY - 20 - kit::kGap;
  const float cellY = top - kCell.y / 2;
  const float mapTextTop = cellY - kCell.y / 2 - kit::kGap;
  const float craftY = bottom + kit::kButtonHeight / 2;
  const float mapTextBottom = craftY + kit::kButtonHeight / 2 + kit::kGap;
  maps.craftTierText = addCaption(page, "TierText", {-256, tierY}, {480, 36}, "TIER: 1", kBody);
  // From 0: below record level 50 the slider's top is 0, and the craft
  // button refuses it.
  maps.tiercraftslider =
      wholeSlider(page, "TierSlider", {-256, sliderY}, 0, kFirstTierReach, [&maps] { maps.sliderTier(); });
  maps.tiercraftslider->slider()->setValue(1, false);
  // Exactly one rarity is on: turning one on turns the others off, turning
  // the chosen one off is undone.
  auto row = std::make_shared<std::vector<Ref<Node>>>();
  toggleLine({-496, raritiesY}, 5, [&](int32_t i, Vec2 at) {
    row->push_back(toggleBox(page, "Rarity" + intText(i), at, kRarities[i], nullptr));
    return row->back();
  });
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
  // The ticket's label lies in its check box's rectangle and lets the tap
  // through to it.
  maps.ticketToggle = addNode(page, "Ticket", {-256, ticketY}, {480, 40});
  maps.ticketToggle->addImage().color = kSlot;
  maps.ticketToggle->addToggle().onValueChanged = [&maps](bool) { maps.tktToggle(); };
  addCaption(page, "TicketLabel", {-234, ticketY}, {436, 40}, "Pay with one tier ticket", kSmall,
             TextAlign::MiddleLeft);
  maps.craftCostText = addCaption(page, "CostText", {-256, (costTop + bottom) / 2}, {480, costTop - bottom}, "",
                                  kSmall, TextAlign::UpperLeft);
  ui.mapSlotCrafted = holder(page, "Crafted", {256, cellY}, nullptr);
  maps.MapText = addCaption(page, "MapText", {256, (mapTextTop + mapTextBottom) / 2},
                            {480, mapTextTop - mapTextBottom}, "", kSmall, TextAlign::UpperLeft);
  for (const Ref<Node>& t : {maps.craftCostText, maps.MapText}) shrinkToFit(*t->text());
  tapButton(page, "Craft", {256, craftY}, {240, 72}, "CRAFT", [&maps] { maps.craftgear(); });
  const Vec2 close{kPageSize.x / 2 - kit::kMargin - kCloseSide / 2, kPageSize.y / 2 - kit::kGap - kCloseSide / 2};
  tapButton(page, "Close", close, {kCloseSide, kCloseSide}, "X", [&ui] { closePanel(ui.mapCraftPanel); });
}

}  // namespace

Vec2 mapAutoToggleAt() { return {kSpareX, kFirstSlotsY}; }

void buildMapPanels(Game& game) {
  UIController& ui = game.uiController();
  MapController& maps = game.mapController();
  if (!ui.mapPanels || ui.mapPanels.lengthOrZero() < 2 || !ui.mapSlotParentContent) return;
  Node& page = *ui.mapPanels[0];
  game.screen().registerTemplate(kMapCellTemplate, [&game] { return mapCell(game); });
  maps.mapCellTemplate = kMapCellTemplate;

  if (Node* items = page.parent()) {
    const Box maps = itemsTabRow().maps;
    tapButton(*items, "MapsOpen", maps.at, maps.size, "Maps", [&ui] { showPanel(ui.mapPanels[0]); });
  }
  page.addImage().color = kPageFace;
  // The slots fill the top of the page, where its title would be; the Maps
  // button names the page.
  if (Ref<Node> title = page.findChild("Title")) title->setActive(false);

  // The list below the active slots and the buttons.
  Ref<Node> list = ui.mapSlotParentContent;
  const Box listBox = Box::spanning(kOver.left(), kOver.bottom(), kOver.right(),
                                    kButtonsY - kit::kButtonHeight / 2 - kit::kGap);
  place(*list, listBox);
  list->addImage().color = kWell;
  list->scrollList()->setColumns(7);
  list->scrollList()->setSpacing(8);
  ui.mapSlotParent = list;
  maps.MapParentContent = list;

  activeSlots(game, page);
  struct Control {
    const char* name;
    const char* caption;
    std::function<void()> tap;
  };
  const Control controls[] = {
      {"Gear", "Gear", [&ui] { closePanel(ui.mapPanels[0]); }},
      {"SortQuality", "QL", [&maps] { maps.sortMaps(0); }},
      {"SortQuantity", "QT", [&maps] { maps.sortMaps(1); }},
      {"SortRating", "QQ", [&maps] { maps.sortMaps(2); }},
      {"Smelt", "Smelt", [&ui] { ui.smeltMapButton(0); }},
      {"Craft", "Craft", [&ui] { ui.craftMapButton(); }},
      {"Trade", "Trade", [&ui] { ui.tradeButton(); }},
      {"All", "All", [&ui] { ui.updateAllMapInfo(0); }},
      {"RemoveAll", "Clear", [&ui] { ui.removeMapAll(); }},
  };
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(controls)); ++i)
    tapButton(page, controls[i].name, {-447.0f + 110.0f * static_cast<float>(i), kButtonsY}, {98, 72},
              controls[i].caption, controls[i].tap);
  ui.MapInvCount = addCaption(page, "MapCount", {kSpareX, kFirstSlotsY - kSlotLinePitch},
                              {kPageSize.x / 2 - kit::kMargin - kSpareLeft, 28}, "0 / 100", kSmall);

  infoPanel(game, page);
  tradePanel(game, page);
  smeltPanel(game, page);
  allPanel(game, page);
  ui.mapPanels[1]->addImage().color = kPageFace;
  craftPanel(game, *ui.mapPanels[1]);
  // A tab switch closes the map pages and every panel over them.
  const Ref<Node> pages[] = {ui.mapPanels[0],  ui.mapPanels[1],      ui.mapInfoParent, ui.mapInfoParentAll,
                             ui.mapSmeltPanel, ui.mapTradeTransform, ui.mapTradeInfo};
  ui.mapPanels = Array<Ref<Node>>::New(static_cast<int32_t>(std::size(pages)));
  for (int32_t i = 0; i < ui.mapPanels.Length(); ++i) ui.mapPanels[i] = pages[i];

  maps.Start();
}

}  // namespace fw
