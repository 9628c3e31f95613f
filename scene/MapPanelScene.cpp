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
#include "scene/GearPanelScene.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"
#include "shell/HoldButton.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr const char* kMapCellTemplate = "MapCell";
constexpr int32_t kActiveSlots = 12;
constexpr int32_t kTradeInputs = 3;
// A cell's texts are small print that shrinks to fit: tier, rarity letter
// and runs along the top, the two bonuses under them.
constexpr Vec2 kCell{124, 100};
// The rarity border's width round a cell's face.
constexpr float kCellRim = 4;
constexpr Vec2 kPageSize = tabPages().size;
constexpr float kSmeltRatingTop = 600;
constexpr float kFirstTierReach = 100;
constexpr float kSliderHeight = 36;
// The page's buttons, three to a line beside the list.
constexpr float kMapButtonWidth = 136;
// The picked slot's buttons, three to a line beside its text.
constexpr float kMapInfoButtonWidth = 130;
constexpr int32_t kListColumns = 4;

// The page (the items tab's pages, tabPages): the active slots in two lines
// of six at its top, the list under them with the buttons at its right; the
// panels that open lie over the buttons and the whole list, so the slots
// stay in sight and no map cell shows half.
struct MapPageLayout {
  Box slots;
  Box autoToggle;
  Box count;
  Box over;
  Box buttons;
  Box list;
};

MapPageLayout mapPageLayout() {
  const Box page{{0, 0}, kPageSize};
  Stack down =
      Stack::column(Box::spanning(page.left() + kit::kMargin, page.bottom(), page.right() - kit::kMargin, page.top()));
  MapPageLayout l;
  // The slots keep to the left, so that the map automation's check box
  // beside them (HeroPanelScene) lies clear of them, in the column right of
  // the sixth slot, over the map count.
  Stack across = Stack::row(down.next(2 * kCell.y + kit::kGap));
  l.slots = across.next(6 * kCell.x + 5 * kit::kGap);
  Stack spare = Stack::column(across.rest());
  l.autoToggle = spare.next(kCell.y);
  l.count = spare.last(kCell.y);
  // Under them the list, four cells to a line, and at its right the
  // buttons, three to a line at the guide's size.
  l.over = down.rest();
  Stack below = Stack::row(l.over);
  l.buttons =
      Stack::column(below.last(3 * kMapButtonWidth + 2 * kit::kGap)).next(3 * kit::kButtonHeight + 2 * kit::kGap);
  l.list = below.rest();
  return l;
}

Ref<Node> tapButton(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string s, std::function<void()> tap) {
  return addPressButton(parent, std::move(name), pos, size, std::move(s), kit::kButtonFace, kit::kDenseSmallText,
                        std::move(tap));
}

Ref<Node> hiddenPanel(Node& page, std::string name, const Box& at, int32_t layer) {
  return addClosedPanel(page, std::move(name), at.at, at.size, kit::kDialogFace, layer);
}

// A holder of one map cell, as large as the cell; its tap is the holder's own.
Ref<Node> holder(Node& parent, std::string name, Vec2 pos, std::function<void()> tap) {
  Ref<Node> h = addCellHolder(parent, std::move(name), pos, kCell.x, kit::kWell, std::move(tap));
  h->setSize(kCell);
  return h;
}

// A panel's inside, 12 from its edges, and its top right corner, where its
// close button goes.
Box panelInside(Vec2 size) { return innerBox(size, kit::kGap); }
Box closeBox(Vec2 size) {
  return Stack::row(Stack::column(panelInside(size)).next(kit::kPanelCloseSide)).last(kit::kPanelCloseSide);
}

// A close button in the top right corner of a panel of `size`.
void closeButton(Node& panel, Vec2 size, std::function<void()> tap) {
  const Box at = closeBox(size);
  tapButton(panel, "Close", at.at, at.size, "X", std::move(tap));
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
  const Box face = Box{{0, 0}, kCell}.inset(kCellRim);
  addBox(*cell, "Face", face.at, face.size, kit::kWell);
  // On the face: the top line, its texts 2 apart, and the bonuses' two
  // lines under it.
  Stack down = Stack::column(face, 8);
  Stack top = Stack::row(down.next(26), 2);
  const Box tierAt = top.next(52);
  const Box rankAt = top.next(20);
  const Box runsAt = top.rest();
  const Box bonusesAt = down.next(52);
  constexpr int32_t kFont = kit::kDenseSmallText;
  Ref<Node> runs = addCaption(*cell, "Runs", runsAt.at, runsAt.size, "", kFont, TextAlign::MiddleRight);
  Ref<Node> tier = addCaption(*cell, "Tier", tierAt.at, tierAt.size, "", kFont, TextAlign::MiddleLeft);
  Ref<Node> rank = addCaption(*cell, "Rank", rankAt.at, rankAt.size, "", kFont);
  Ref<Node> bonuses = addCaption(*cell, "QualQuant", bonusesAt.at, bonusesAt.size, "", kFont);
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

Ref<Node> wholeSlider(Node& parent, std::string name, const Box& at, float low, float high,
                      std::function<void()> changed) {
  Ref<Node> n = addNode(parent, std::move(name), at.at, at.size);
  n->addImage().color = kit::kWell;
  Slider& s = n->addSlider();
  s.setWholeNumbers(true, false);
  s.setMaxValue(high, false);
  s.setMinValue(low, false);
  s.setValue(low, false);
  s.onValueChanged = [changed = std::move(changed)](float) { changed(); };
  return n;
}

// A check box at the left of `line`, as high as the line and, with words
// on it, at least as wide as the guide's buttons once the line is as high
// as theirs.
Ref<Node> toggleBox(Node& parent, std::string name, const Box& line, std::string caption,
                    std::function<void(bool)> changed) {
  const float width = checkBoxWidth(caption, line.size.y);
  const Box at{Stack::row(line).next(width).at, {width, line.size.y}};
  Ref<Node> t = addNode(parent, std::move(name), at);
  t->addImage().color = kit::kCardFace;
  t->addToggle().onValueChanged = std::move(changed);
  const Box label = checkLabel({{0, 0}, at.size});
  shrinkToFit(
      *addCaption(*t, "Label", label.at, label.size, std::move(caption), kit::kDenseSmallText, TextAlign::MiddleLeft)
           ->text());
  return t;
}

const char* const kRarities[] = {"Common", "Magic", "Rare", "Unique", "Boss"};

// The rarities' check boxes in a line from the left of `line`, 12 apart;
// `add` makes each in the line left of it.
template <typename Add>
void rarityLine(const Box& line, Add add) {
  Stack across = Stack::row(line);
  for (int32_t i = 0; i < 5; ++i) {
    const Box rest = across.rest();
    across.next(add(i, rest)->width());
  }
}

void activeSlots(Game& game, Node& page, const Box& slots) {
  UIController& ui = game.uiController();
  ui.mapSlotUIPicked = Array<Ref<Node>>::New(kActiveSlots);
  for (int32_t i = 0; i < kActiveSlots; ++i) {
    Ref<Node> h = holder(page, "Active" + intText(i), gridCell(slots, 6, 2, i).at, [&ui, i] { ui.PopulateMaps(i); });
    ui.mapSlotUIPicked[i] = h;
  }
}

// The picked slot's map: its text on the left, its buttons on the right.
void infoPanel(Game& game, Node& page, const Box& over) {
  UIController& ui = game.uiController();
  MapController& maps = game.mapController();
  Ref<Node> p = hiddenPanel(page, "InfoPanel", over, 1);
  ui.mapInfoParent = p;
  Stack across = Stack::row(panelInside(over.size));
  const Box close = Stack::column(across.last(kit::kPanelCloseSide)).next(kit::kPanelCloseSide);
  // Two lines of buttons, the lock's check box last: as high as a button,
  // so that a finger finds it as surely.
  Stack buttons = Stack::column(across.last(3 * kMapInfoButtonWidth + 2 * kit::kGap));
  const Box text = across.rest();
  ui.MapText = addCaption(*p, "Text", text.at, text.size, "", kit::kDenseSmallText, TextAlign::UpperLeft);
  const std::vector<Box> first = Stack::row(buttons.next(kit::kButtonHeight)).split(3);
  Stack second = Stack::row(buttons.next(kit::kButtonHeight));
  tapButton(*p, "Change", first[0].at, first[0].size, "Change", [&ui] { ui.openMapParent(); });
  tapButton(*p, "Remove", first[1].at, first[1].size, "Remove", [&ui] { ui.removeMap(); });
  tapButton(*p, "Upgrade", first[2].at, first[2].size, "Slot +", [&ui] { ui.mapSlotUpgrade(); });
  const Box scaler = second.next(kMapInfoButtonWidth);
  ui.mapSlotScalerText = tapButton(*p, "Scaler", scaler.at, scaler.size, "X1", [&ui] { ui.mapButtonScaler(); });
  Ref<Node> lock = toggleBox(*p, "Lock", second.rest(), "Lock", [&maps](bool) { maps.lockMap(); });
  maps.lockToggle = lock;
  tapButton(*p, "Close", close.at, close.size, "X", [&ui] { closePanel(ui.mapInfoParent); });
  shrinkToFit(*ui.MapText->text());
}

// Over the whole page until closed: the sum's lines (fifteen at most) left
// of the close button.
void allPanel(Game& game, Node& page) {
  UIController& ui = game.uiController();
  Ref<Node> p = hiddenPanel(page, "AllPanel", {{0, 0}, kPageSize}, 4);
  ui.mapInfoParentAll = p;
  Stack across = Stack::row(innerBox(kPageSize));
  across.last(kit::kPanelCloseSide);
  const Box text = across.rest();
  ui.MapTextAll = addCaption(*p, "Text", text.at, text.size, "", kit::kDenseSmallText, TextAlign::UpperLeft);
  shrinkToFit(*ui.MapTextAll->text());
  // The sums follow the text's heading; with no map in a slot there are none.
  addEmptyNote(*p, "EmptyNote", {text.at, {text.size.x, 60}},
               "Place maps in the map slots to see their bonuses added up here.",
               [&ui] {
                 const Text* t = ui.MapTextAll->text();
                 const size_t heading = t->text().find('\n');
                 return heading == std::string::npos || t->text().find_first_not_of('\n', heading) == std::string::npos;
               },
               {{ui.MapTextAll}});
  closeButton(*p, kPageSize, [&ui] { closePanel(ui.mapInfoParentAll); });
}

// The title beside a panel's close button, along the top of `down`.
Box titleLine(Stack& down, float height) {
  Stack head = Stack::row(down.next(height));
  head.last(kit::kPanelCloseSide);
  return head.rest();
}

// The tier and rating thresholds side by side over the rarities.
void smeltPanel(Game& game, Node& page, const Box& over) {
  UIController& ui = game.uiController();
  MapController& maps = game.mapController();
  Ref<Node> p = hiddenPanel(page, "SmeltPanel", over, 3);
  ui.mapSmeltPanel = p;
  // From the top, 8 apart: the title, the thresholds' texts beside their
  // sliders, the rarities, all but the title in the middle of the panel and
  // as high as the guide's buttons.
  Stack down = Stack::column(panelInside(over.size), 8);
  const Box title = titleLine(down, 48);
  // Two columns of 370, two margins apart so that the sliders read apart,
  // clear of the close button.
  constexpr float kApart = 2 * kit::kMargin;
  constexpr float kSliderText = 150;
  const auto middle = [](const Box& line) { return Box{{0, line.at.y}, {2 * 370 + kApart, line.size.y}}; };
  std::vector<Box> texts, sliders;
  for (const Box& column : Stack::row(middle(down.next(kit::kButtonHeight)), kApart).split(2)) {
    Stack across = Stack::row(column);
    texts.push_back(across.next(kSliderText));
    sliders.push_back(across.rest());
  }
  const Box rarities = middle(down.next(kit::kButtonHeight));
  addCaption(*p, "Title", title.at, title.size, "AUTO-SMELT DROPPED MAPS", kit::kDenseBodyText);
  maps.smeltTierText = addCaption(*p, "TierText", texts[0].at, texts[0].size, "TIER: 0", kit::kDenseSmallText);
  maps.tiersmeltslider =
      wholeSlider(*p, "TierSlider", sliders[0], 0, kFirstTierReach, [&maps] { maps.slidersmeltTier(); });
  maps.smeltRatingText = addCaption(*p, "RatingText", texts[1].at, texts[1].size, "RATING: 0", kit::kDenseSmallText);
  maps.ratingsmeltslider =
      wholeSlider(*p, "RatingSlider", sliders[1], 0, kSmeltRatingTop, [&maps] { maps.slidersmeltRating(); });
  maps.smeltToggle = Array<Ref<Node>>::New(5);
  rarityLine(rarities, [&](int32_t i, const Box& at) {
    return maps.smeltToggle[i] =
               toggleBox(*p, "Rarity" + intText(i), at, kRarities[i], [&maps, i](bool) { maps.slidersmeltRarity(i); });
  });
  closeButton(*p, over.size, [&ui] { ui.smeltMapButton(1); });
}

// Three inputs, an arrow to the result, the trade button under them.
void tradePanel(Game& game, Node& page, const Box& over) {
  UIController& ui = game.uiController();
  Ref<Node> p = hiddenPanel(page, "TradePanel", over, 2);
  ui.mapTradeTransform = p;
  // From the top, 6 apart, so that they fit the short panel: the title, the
  // inputs and the result in the middle of their line, the trade button at
  // the bottom.
  Stack down = Stack::column(panelInside(over.size), 6);
  const Box title = titleLine(down, 40);
  constexpr float kArrow = 60;
  const Box cellsLine = down.next(kCell.y);
  Stack cells = Stack::row({cellsLine.at, {(kTradeInputs + 1) * (kCell.x + kit::kGap) + kArrow, kCell.y}});
  const Box trade = down.last(kit::kButtonHeight);
  addCaption(*p, "Title", title.at, title.size, "TRADE THREE FOR ONE", kit::kDenseBodyText);
  ui.mapSlotTradePicked = Array<Ref<Node>>::New(kTradeInputs);
  for (int32_t i = 0; i < kTradeInputs; ++i)
    ui.mapSlotTradePicked[i] =
        holder(*p, "Input" + intText(i), cells.next(kCell.x).at, [&ui, i] { ui.PopulateMapTrade(i); });
  const Box arrow = cells.next(kArrow);
  addCaption(*p, "Arrow", arrow.at, {arrow.size.x, 40}, ">", kit::kDenseBodyText);
  ui.mapSlotTraded = holder(*p, "Result", cells.next(kCell.x).at, [&ui] { ui.PopulateMapTrade(kTradeInputs); });
  tapButton(*p, "Trade", trade.at, {200, kit::kButtonHeight}, "Trade", [&ui] { ui.tradeEnter(); });
  closeButton(*p, over.size, [&ui] { closePanel(ui.mapTradeTransform); });

  // The result's text left of the close button.
  Ref<Node> info = hiddenPanel(page, "TradeInfoPanel", over, 3);
  ui.mapTradeInfo = info;
  Stack across = Stack::row(panelInside(over.size));
  across.last(kit::kPanelCloseSide);
  const Box text = across.rest();
  ui.MapTextTrade = addCaption(*info, "Text", text.at, text.size, "", kit::kDenseSmallText, TextAlign::UpperLeft);
  shrinkToFit(*ui.MapTextTrade->text());
  closeButton(*info, over.size, [&ui] { ui.MapCloseButton(); });
}

// The page opens with the costs of the choices it shows and the stock as it
// stands, as the gear craft dialog does: the choices and the craft are
// what write the cost text, so left to them it would open blank before the
// first of them and stale after. While it is open, only they write it.
void openMapCraft(Game& game) {
  game.mapController().craftCost();
  game.uiController().craftMapButton();
}

// Under the page's title: the tier, its slider and the ticket, the
// rarities; the costs on the left, the crafted cell and the craft button
// over the crafted map's text on the right.
void craftPanel(Game& game, Node& page) {
  UIController& ui = game.uiController();
  MapController& maps = game.mapController();
  ui.mapCraftPanel = page.shared_from_this();
  // Under the page's title (scene/GameScene.cpp's pages(): 60 high, 10 from
  // the top), from the top, 8 apart, each line as high as the guide's
  // buttons: the tier beside its slider and the ticket's check box, the
  // rarities; then two columns a margin apart: the costs at the left; the
  // crafted cell beside the craft button, and its text under them, at the
  // right.
  constexpr float kPageTitle = 70;
  const Box whole{{0, 0}, kPageSize};
  Stack down = Stack::column(Box::spanning(whole.left() + kit::kMargin, whole.bottom() + kit::kGap,
                                           whole.right() - kit::kMargin, whole.top() - kPageTitle - kit::kGap),
                             8);
  Stack topLine = Stack::row(down.next(kit::kButtonHeight));
  const Box tier = topLine.next(150);
  topLine.last(kit::kPanelCloseSide);  // the page's close button reaches down to it
  const Box ticket = topLine.last(400);
  const Box slider = topLine.rest();
  const Box rarities = down.next(kit::kButtonHeight);
  const std::vector<Box> columns = Stack::row(down.rest(), kit::kMargin).split(2);
  const Box costs = columns[0];
  Stack right = Stack::column(columns[1]);
  Stack cellLine = Stack::row(right.next(kCell.y));
  const Box cell = cellLine.next(kCell.x);
  const Box craft = withHeight(cellLine.last(240), kit::kButtonHeight);
  const Box mapText = right.rest();
  maps.craftTierText = addCaption(page, "TierText", tier.at, tier.size, "TIER: 1", kit::kDenseBodyText);
  // From 0: below record level 50 the slider's top is 0, and the craft
  // button refuses it.
  maps.tiercraftslider = wholeSlider(page, "TierSlider", slider, 0, kFirstTierReach, [&maps] { maps.sliderTier(); });
  maps.tiercraftslider->slider()->setValue(1, false);
  // Exactly one rarity is on: turning one on turns the others off, turning
  // the chosen one off is undone.
  auto row = std::make_shared<std::vector<Ref<Node>>>();
  rarityLine(rarities, [&](int32_t i, const Box& at) {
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
  maps.ticketToggle = addNode(page, "Ticket", ticket);
  maps.ticketToggle->addImage().color = kit::kCardFace;
  maps.ticketToggle->addToggle().onValueChanged = [&maps](bool) { maps.tktToggle(); };
  const Box ticketLabel = checkLabel(ticket);
  shrinkToFit(*addCaption(page, "TicketLabel", ticketLabel.at, ticketLabel.size, "Pay with one tier ticket",
                          kit::kDenseSmallText, TextAlign::MiddleLeft)
                   ->text());
  maps.craftCostText =
      addCaption(page, "CostText", costs.at, costs.size, "", kit::kDenseSmallText, TextAlign::UpperLeft);
  ui.mapSlotCrafted = holder(page, "Crafted", cell.at, nullptr);
  // Before a craft, and once the crafted map has gone back to the list,
  // there is nothing to show.
  showWhileHolding(*ui.mapSlotCrafted);
  maps.MapText = addCaption(page, "MapText", mapText.at, mapText.size, "", kit::kDenseSmallText, TextAlign::UpperLeft);
  for (const Ref<Node>& t : {maps.craftCostText, maps.MapText}) shrinkToFit(*t->text());
  tapButton(page, "Craft", craft.at, craft.size, "CRAFT", [&maps] { maps.craftgear(); });
  // The close button at the title's height, over the right column's end.
  const Box close = Stack::row(Stack::column(Box::spanning(columns[1].left(), whole.bottom(), columns[1].right(),
                                                           whole.top() - kit::kGap))
                                   .next(kit::kPanelCloseSide))
                        .last(kit::kPanelCloseSide);
  tapButton(page, "Close", close.at, close.size, "X", [&ui] { closePanel(ui.mapCraftPanel); });
}

}  // namespace

Vec2 mapAutoToggleAt() { return mapPageLayout().autoToggle.at; }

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
  page.addImage().color = kit::kPageFace;
  // The slots fill the top of the page, where its title would be; the Maps
  // button names the page.
  if (Ref<Node> title = page.findChild("Title")) title->setActive(false);

  // The list below the active slots and the buttons.
  const MapPageLayout layout = mapPageLayout();
  Ref<Node> list = ui.mapSlotParentContent;
  place(*list, layout.list);
  list->addImage().color = kit::kWell;
  list->scrollList()->setColumns(kListColumns);
  list->scrollList()->setSpacing(8);
  ui.mapSlotParent = list;
  maps.MapParentContent = list;

  activeSlots(game, page, layout.slots);
  struct Control {
    const char* name;
    const char* caption;
    std::function<void()> tap;
  };
  // Three to a line: the page's own, the list's sorts, the rest.
  const Control controls[] = {
      {"Gear", "Gear", [&ui] { closePanel(ui.mapPanels[0]); }}, {"Smelt", "Smelt", [&ui] { ui.smeltMapButton(0); }},
      {"Craft", "Craft", [&game] { openMapCraft(game); }},      {"SortQuality", "QL", [&maps] { maps.sortMaps(0); }},
      {"SortQuantity", "QT", [&maps] { maps.sortMaps(1); }},    {"SortRating", "QQ", [&maps] { maps.sortMaps(2); }},
      {"Trade", "Trade", [&ui] { ui.tradeButton(); }},          {"All", "All", [&ui] { ui.updateAllMapInfo(0); }},
      {"RemoveAll", "Clear", [&ui] { ui.removeMapAll(); }},
  };

  for (size_t i = 0; i < std::size(controls); ++i) {
    const Box b = gridCell(layout.buttons, 3, 3, static_cast<int32_t>(i));
    tapButton(page, controls[i].name, b.at, b.size, controls[i].caption, controls[i].tap);
  }
  // One line of small print in the middle of the slots' second line.
  ui.MapInvCount =
      addCaption(page, "MapCount", layout.count.at, {layout.count.size.x, 28}, "0 / 100", kit::kDenseSmallText);

  infoPanel(game, page, layout.over);
  tradePanel(game, page, layout.over);
  smeltPanel(game, page, layout.over);
  allPanel(game, page);
  ui.mapPanels[1]->addImage().color = kit::kPageFace;
  craftPanel(game, *ui.mapPanels[1]);
  // A tab switch closes the map pages and every panel over them.
  const Ref<Node> pages[] = {ui.mapPanels[0],  ui.mapPanels[1],      ui.mapInfoParent, ui.mapInfoParentAll,
                             ui.mapSmeltPanel, ui.mapTradeTransform, ui.mapTradeInfo};
  ui.mapPanels = Array<Ref<Node>>::New(static_cast<int32_t>(std::size(pages)));
  for (int32_t i = 0; i < ui.mapPanels.Length(); ++i) ui.mapPanels[i] = pages[i];

  maps.Start();
}

}  // namespace fw
