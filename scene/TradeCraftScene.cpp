#include "scene/TradeCraftScene.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "equipment/EquipController.h"
#include "platform/core/NumberText.h"
#include "scene/GearTabScene.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr Color kFace = Color::fromBytes(48, 55, 78);
constexpr Color kSlot = Color::fromBytes(40, 46, 62);
constexpr Color kWell = Color::fromBytes(16, 18, 24);
// Gold faces with dark labels, as every button of the game.
constexpr Color kChoice = Color::fromBytes(220, 190, 110);

constexpr int32_t kInputs = 3;
// The holders' and the cells' size: a one-column list of one cell centres it.
constexpr float kCell = kItemCell;
constexpr float kFirstTierReach = 100;
constexpr float kCloseSide = 72;
constexpr float kChoiceHeight = 40;
constexpr int32_t kSmall = 24;
constexpr int32_t kBody = 28;

Ref<Node> tapButton(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string s, std::function<void()> tap) {
  return addPressButton(parent, std::move(name), pos, size, std::move(s), kChoice, kBody, std::move(tap));
}

Ref<Node> hiddenPanel(Node& page, std::string name, Vec2 pos, Vec2 size, int32_t layer) {
  return addClosedPanel(page, std::move(name), pos, size, kFace, layer);
}

// A holder of one item cell; its tap is the holder's own.
Ref<Node> holder(Node& parent, std::string name, Vec2 pos, std::function<void()> tap) {
  return addCellHolder(parent, std::move(name), pos, kCell, kWell, std::move(tap));
}

// Toggles of which exactly one is on, in a line from `left`: each toggle's
// rectangle holds its box and, right of it, its label, as wide as the label
// needs. Turning one on turns the others off and passes its fixed number;
// turning the chosen one off is undone.
void choiceRow(Node& parent, const std::string& name, Vec2 left, const std::vector<std::string>& captions,
               std::function<void(int32_t)> chosen) {
  constexpr float kHeight = 40;
  constexpr float kLabelAt = 44;
  auto row = std::make_shared<std::vector<Ref<Node>>>();
  float x = left.x;
  for (size_t i = 0; i < captions.size(); ++i) {
    // 14 units a letter: more than these labels take at the small size.
    const float width = kLabelAt + 8 + 14 * static_cast<float>(captions[i].size());
    Ref<Node> t = addNode(parent, name + intText(static_cast<int64_t>(i)), {x + width / 2, left.y}, {width, kHeight});
    t->addImage().color = kSlot;
    shrinkToFit(*addCaption(*t, "Label", {kLabelAt / 2, 0}, {width - kLabelAt, kHeight}, captions[i], kSmall,
               TextAlign::MiddleLeft)->text());
    row->push_back(t);
    x += width + 12;
  }
  for (size_t i = 0; i < row->size(); ++i) {
    Toggle& toggle = (*row)[i]->addToggle();
    toggle.setIsOn(i == 0, false);
    Node* self = (*row)[i].get();
    toggle.onValueChanged = [row, self, i, chosen](bool on) {
      if (!on) {
        self->toggle()->setIsOn(true, false);
        return;
      }
      for (const Ref<Node>& other : *row)
        if (other.get() != self) other->toggle()->setIsOn(false, false);
      chosen(static_cast<int32_t>(i));
    };
  }
}

// Over the gear list, from the top: the title beside the close button, the
// three inputs, the arrow, the result, the auto-fill and trade buttons.
void tradePanel(Game& game, Node& page) {
  UIController& ui = game.uiController();
  const Box list = gearListBox();
  const Vec2 size = list.size;
  Ref<Node> panel = hiddenPanel(page, "TradePanel", list.at, size, 2);
  ui.equipTradeTransform = panel;
  Stack down = Stack::column(innerBox(size, kit::kGap), 8);
  // The close button in the top right corner, the title beside it.
  const Box head = down.next(kCloseSide);
  const Vec2 close{head.right() - kCloseSide / 2, head.at.y};
  addCaption(*panel, "Title", {-42, close.y}, {372, kCloseSide}, "TRADE THREE FOR ONE", kBody);
  const float inputsY = down.next(kCell).at.y;
  for (int32_t i = 0; i < kInputs; ++i)
    ui.equipSlotTradePicked[i] = holder(*panel, "Input" + intText(i),
                                        {-120.0f + 120.0f * static_cast<float>(i), inputsY},
                                        [&ui, i] { ui.PopulateEquipTrade(i); });
  const Box arrow = down.next(40);
  addCaption(*panel, "Arrow", arrow.at, {100, arrow.size.y}, "v", kBody);
  ui.equipSlotTraded = holder(*panel, "Result", down.next(kCell).at, [&ui] { ui.PopulateEquipTrade(kInputs); });
  const float buttonsY = down.last(kit::kButtonHeight).at.y;
  tapButton(*panel, "AutoFill", {-110, buttonsY}, {200, 72}, "Auto-fill", [&ui] { ui.autoEquipTrade(); });
  tapButton(*panel, "Trade", {110, buttonsY}, {200, 72}, "Trade", [&ui] { ui.tradeEquipEnter(); });
  tapButton(*panel, "Close", close, {kCloseSide, kCloseSide}, "X", [&ui] {
    closePanel(ui.equipTradeTransform);
    showPanel(ui.equipSlotParent);
  });

  Ref<Node> info = hiddenPanel(page, "TradeInfoPanel", list.at, size, 3);
  ui.equipTradeInfo = info;
  const float textTop = close.y - kCloseSide / 2 - 12;
  const float textBottom = -size.y / 2 + 12;
  ui.equipTextTrade = addCaption(*info, "Text", {0, (textTop + textBottom) / 2},
                                 {size.x - 24, textTop - textBottom}, "", kSmall, TextAlign::UpperLeft);
  shrinkToFit(*ui.equipTextTrade->text());
  tapButton(*info, "Close", close, {kCloseSide, kCloseSide}, "X", [&ui] { ui.equipTradeCloseButton(); });
}

// The craft panel over the gear page's body, below the page's row of
// buttons, inside margins of 12: the tier with its slider, the ticket's
// check box and the close button along the top; the three lines of
// choices; along the bottom the costs (six materials at most, a line each),
// the crafted item's lines (its rating and at most five attributes), and its
// cell beside the craft button.
void craftPanel(Game& game, Node& page) {
  UIController& ui = game.uiController();
  EquipController& ec = game.equipController();
  const Box body = gearPageBody();
  Ref<Node> panel = hiddenPanel(page, "CraftPanel", body.at, body.size, 2);
  ui.equipCraftPanel = panel;
  Stack down = Stack::column(innerBox(body.size, kit::kGap), 8);

  Stack top = Stack::row(down.next(kCloseSide));
  const Box tierText = top.next(160);
  const Box close = top.last(kCloseSide);
  const Box ticketBox = top.last(360);
  const Box sliderBox = top.rest();
  ec.craftTierText = addCaption(*panel, "TierText", tierText.at, tierText.size, "TIER: 1", kBody);
  Ref<Node> slider = addNode(*panel, "TierSlider", sliderBox.at, {sliderBox.size.x, 36});
  slider->addImage().color = kWell;
  Slider& s = slider->addSlider();
  // A first reach wide enough to move: the handler sets the real end from
  // the record level at every change.
  s.setWholeNumbers(true, false);
  s.setMaxValue(kFirstTierReach, false);
  s.setMinValue(1, false);
  s.setValue(1, false);
  s.onValueChanged = [&ec](float) { ec.sliderTier(); };
  ec.tiercraftslider = slider;
  // The ticket's label lies in its check box's rectangle and lets the tap
  // through to it.
  Ref<Node> ticket = addNode(*panel, "Ticket", ticketBox.at, {ticketBox.size.x, kChoiceHeight});
  ticket->addImage().color = kSlot;
  ticket->addToggle().onValueChanged = [&ec](bool) { ec.tktToggle(); };
  ec.ticketToggle = ticket;
  addCaption(*panel, "TicketLabel", {ticketBox.at.x + 22, ticketBox.at.y}, {ticketBox.size.x - 44, kChoiceHeight},
             "Pay with one tier ticket", kSmall, TextAlign::MiddleLeft);
  tapButton(*panel, "Close", close.at, close.size, "X", [&ui] { closePanel(ui.equipCraftPanel); });

  const float left = tierText.left();
  choiceRow(*panel, "Rarity", {left, down.next(kChoiceHeight).at.y}, {"Common", "Magic", "Rare", "Unique", "Boss"},
            [&ec](int32_t i) { ec.rarityTogle(i); });
  choiceRow(*panel, "Element", {left, down.next(kChoiceHeight).at.y},
            {"Normal", "Fire", "Ice", "Lightning", "Wind", "Chaos", "Holy"}, [&ec](int32_t i) { ec.elementTogle(i); });
  choiceRow(*panel, "Slot", {left, down.next(kChoiceHeight).at.y},
            {"Head", "Chest", "Pants", "Foot", "Mainhand", "Offhand"}, [&ec](int32_t i) { ec.slotTogle(i); });

  Stack across = Stack::row(down.rest());
  const Box costs = across.next(260);
  const Box craft = across.last(240);
  const Box cell = across.last(kCell);
  const Box item = across.rest();
  ec.craftCostText = addCaption(*panel, "CostText", costs.at, costs.size, "", kSmall, TextAlign::UpperLeft);
  ec.EquipText = addCaption(*panel, "ItemText", item.at, item.size, "", kSmall, TextAlign::UpperLeft);
  for (const Ref<Node>& t : {ec.craftCostText, ec.EquipText}) shrinkToFit(*t->text());
  ui.equipSlotCrafted = holder(*panel, "Crafted", {cell.at.x, cell.top() - kCell / 2}, nullptr);
  tapButton(*panel, "Craft", {craft.at.x, cell.top() - kCell / 2}, {craft.size.x, kit::kButtonHeight}, "CRAFT",
            [&ec] { ec.craftgear(); });
}

}  // namespace

void buildTradeCraftPanels(Game& game) {
  UIController& ui = game.uiController();
  Node& gear = *ui.equipPanels[0];
  // The two openers, which the page's row of buttons places
  // (buildGearPageButtons).
  tapButton(gear, "TradeOpen", {0, 0}, {kit::kButtonMinWidth, kit::kButtonHeight}, "Trade",
            [&ui] { ui.tradeEquipButton(); });
  tapButton(gear, "CraftOpen", {0, 0}, {kit::kButtonMinWidth, kit::kButtonHeight}, "Craft",
            [&ui] { ui.craftEquipButton(); });
  tradePanel(game, gear);
  craftPanel(game, gear);
  if (ui.equipInfoParent) {
    ui.equipInfoUpgradeControls = Array<Ref<Node>>::New(3);
    ui.equipInfoUpgradeControls[0] = ui.equipInfoParent->findChild("Level");
    ui.equipInfoUpgradeControls[1] = ui.equipInfoParent->findChild("Tier");
    ui.equipInfoUpgradeControls[2] = game.equipController().lockToggle;
  }
}

}  // namespace fw
