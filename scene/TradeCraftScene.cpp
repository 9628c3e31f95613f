#include "scene/TradeCraftScene.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "equipment/EquipController.h"
#include "platform/core/NumberText.h"
#include "platform/screen/Screen.h"
#include "scene/GearPanelScene.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr int32_t kInputs = 3;
// The holders' and the cells' size: a one-column list of one cell centres it.
constexpr float kCell = kItemCell;
constexpr float kFirstTierReach = 100;
// The craft panel's lines of text at the foot: the costs (six materials at
// most, a line each) and the crafted item's (its rating and at most five
// attributes).
constexpr int32_t kCraftTextLines = 6;
// The caption of a group of choices, at the left of its first line.
constexpr float kGroupCaption = 120;
// The craft dialog: as wide as the canvas less its margins; as high as
// its rows: the title's, the tier's and the ticket's, the choices (the
// rarities on one line, the elements and the slots on two each), the
// costs, and a guidance line under the craft button.
constexpr float kChoicesHeight = 5 * kit::kButtonHeight + 4 * kit::kGap;
constexpr Vec2 kCraftDialog{Screen::canvasWidth - 2 * kit::kMargin,
                            2 * kit::kMargin + kit::kCloseSide + 2 * kit::kButtonHeight + kChoicesHeight +
                                kCraftTextLines* kit::kDenseSmallText + 60 + 5 * kit::kGap};

Ref<Node> tapButton(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string s, std::function<void()> tap) {
  return addPressButton(parent, std::move(name), pos, size, std::move(s), kit::kButtonFace, kit::kDenseBodyText,
                        std::move(tap));
}

Ref<Node> hiddenPanel(Node& page, std::string name, Vec2 pos, Vec2 size, int32_t layer) {
  return addClosedPanel(page, std::move(name), pos, size, kit::kDialogFace, layer);
}

// A holder of one item cell; its tap is the holder's own.
Ref<Node> holder(Node& parent, std::string name, Vec2 pos, std::function<void()> tap) {
  return addCellHolder(parent, std::move(name), pos, kCell, kit::kWell, std::move(tap));
}

// How many of the choices `widths` go to a line of `room`: as few lines as
// hold them, each but the last as full as the first and the last no fuller
// (seven over two lines are four and three, six are three and three).
size_t choicesPerLine(const std::vector<float>& widths, float room) {
  const size_t n = widths.size();
  for (size_t lines = 1; lines < n; ++lines) {
    const size_t per = (n + lines - 1) / lines;
    bool fits = true;
    for (size_t first = 0; first < n && fits; first += per) {
      float used = -kit::kGap;
      for (size_t i = first; i < n && i < first + per; ++i) used += widths[i] + kit::kGap;
      fits = used <= room;
    }
    if (fits) return per;
  }
  return 1;
}

// One group of the craft choices, a row of the list `list`: its caption at
// the left of its first line, and its toggles, one per caption, from the
// left of the lines, as high as the guide's buttons. Each toggle's
// rectangle holds its box and, right of it, its label, as wide as the label
// needs. Exactly one is on: turning one on turns the others off and passes
// its fixed number; turning the chosen one off is undone.
void choiceGroup(Node& list, const std::string& name, const std::string& caption,
                 const std::vector<std::string>& captions, std::function<void(int32_t)> chosen) {
  // Clear of the list's scroll bar at the right, as far in at the left.
  const float width = list.width() - 2 * kit::kGap;
  std::vector<float> widths;
  for (const std::string& c : captions) widths.push_back(checkBoxWidth(c, kit::kButtonHeight));
  const size_t per = choicesPerLine(widths, width - kGroupCaption - kit::kGap);
  const size_t lines = (captions.size() + per - 1) / per;
  const float height = static_cast<float>(lines) * (kit::kButtonHeight + kit::kGap) - kit::kGap;
  Ref<Node> group = addNode(list, name, {0, 0}, {width, height});
  Stack across = Stack::row({{0, 0}, {width, height}});
  const Box head = Stack::column(across.next(kGroupCaption)).next(kit::kButtonHeight);
  addCaption(*group, "Caption", head.at, head.size, caption, kit::kDenseSmallText, TextAlign::MiddleLeft,
             kit::kPanelDim);
  Stack down = Stack::column(across.rest());
  auto row = std::make_shared<std::vector<Ref<Node>>>();
  Stack line = Stack::row(down.next(kit::kButtonHeight));
  for (size_t i = 0; i < captions.size(); ++i) {
    if (i > 0 && i % per == 0) line = Stack::row(down.next(kit::kButtonHeight));
    const Box at = line.next(widths[i]);
    Ref<Node> t = addNode(*group, name + intText(static_cast<int64_t>(i)), at);
    t->addImage().color = kit::kCardFace;
    const Box label = checkLabel({{0, 0}, at.size});
    shrinkToFit(*addCaption(*t, "Label", label.at, label.size, captions[i], kit::kDenseSmallText, TextAlign::MiddleLeft)
                     ->text());
    row->push_back(t);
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

// Over the gear page's body, the holders and the list, and in front of the
// slot's information, which opening it leaves open beneath it (the trade
// shows it again for an input slot): from the top, the title beside the
// close button, the three inputs, the arrow, the result, the auto-fill and
// trade buttons.
void tradePanel(Game& game, Node& page) {
  UIController& ui = game.uiController();
  const Box body = gearPageBody();
  const Vec2 size = body.size;
  Ref<Node> panel = hiddenPanel(page, "TradePanel", body.at, size, 2);
  ui.equipTradeTransform = panel;
  Stack down = Stack::column(innerBox(size, kit::kGap), 8);
  // The close button in the top right corner, the title beside it.
  Stack head = Stack::row(down.next(kit::kPanelCloseSide));
  const Box close = head.last(kit::kPanelCloseSide);
  const Box title = head.rest();
  addCaption(*panel, "Title", title.at, title.size, "TRADE THREE FOR ONE", kit::kDenseBodyText);
  // The inputs side by side in the middle of their line.
  const Box inputsLine = down.next(kCell);
  const Box inputs{inputsLine.at, {kInputs * kCell + (kInputs - 1) * kit::kGap, kCell}};
  for (int32_t i = 0; i < kInputs; ++i)
    ui.equipSlotTradePicked[i] = holder(*panel, "Input" + intText(i), gridCell(inputs, kInputs, 1, i).at,
                                        [&ui, i] { ui.PopulateEquipTrade(i); });
  const Box arrow = down.next(40);
  addCaption(*panel, "Arrow", arrow.at, {100, arrow.size.y}, "v", kit::kDenseBodyText);
  ui.equipSlotTraded = holder(*panel, "Result", down.next(kCell).at, [&ui] { ui.PopulateEquipTrade(kInputs); });
  // The two buttons side by side in the middle of the bottom line.
  const Box buttonsLine = down.last(kit::kButtonHeight);
  const std::vector<Box> buttons = Stack::row({buttonsLine.at, {2 * 200 + kit::kGap, kit::kButtonHeight}}).split(2);
  tapButton(*panel, "AutoFill", buttons[0].at, buttons[0].size, "Auto-fill", [&ui] { ui.autoEquipTrade(); });
  tapButton(*panel, "Trade", buttons[1].at, buttons[1].size, "Trade", [&ui] { ui.tradeEquipEnter(); });
  tapButton(*panel, "Close", close.at, close.size, "X", [&ui] {
    closePanel(ui.equipTradeTransform);
    showPanel(ui.equipSlotParent);
  });

  // The result's text under the close button's line.
  Ref<Node> info = hiddenPanel(page, "TradeInfoPanel", body.at, size, 3);
  ui.equipTradeInfo = info;
  Stack infoDown = Stack::column(innerBox(size, kit::kGap));
  infoDown.next(kit::kPanelCloseSide);
  const Box textBox = infoDown.rest();
  ui.equipTextTrade =
      addCaption(*info, "Text", textBox.at, textBox.size, "", kit::kDenseSmallText, TextAlign::UpperLeft);
  shrinkToFit(*ui.equipTextTrade->text());
  tapButton(*info, "Close", close.at, close.size, "X", [&ui] { ui.equipTradeCloseButton(); });
}

// The craft panel, a dialog of the game screen, since its choices and
// costs take more room than the gear page has: its title and close button
// along the top; the tier with its slider, and the ticket's check box; the
// three groups of choices, every line of them in view; along the foot the
// costs, the crafted item's lines, and its cell beside the craft button,
// which the guidance line under it may point at.
void craftPanel(Game& game, Node& screenRoot) {
  UIController& ui = game.uiController();
  EquipController& ec = game.equipController();
  Ref<Node> panel = addClosedPanel(screenRoot, "CraftPanel", {0, 0}, kCraftDialog, kit::kDialogFace, 0);
  ui.equipCraftPanel = panel;
  const Box title = dialogTitleBox(kCraftDialog);
  addCaption(*panel, "Title", title.at, title.size, "Gear crafting", kit::kHeading);
  addCloseButton(*panel, [&ui] { closePanel(ui.equipCraftPanel); });
  Stack down = Stack::column(innerBox(kCraftDialog));
  down.next(kit::kCloseSide);

  Stack tierLine = Stack::row(down.next(kit::kButtonHeight));
  const Box tierText = tierLine.next(160);
  const Box sliderBox = tierLine.rest();
  ec.craftTierText = addCaption(*panel, "TierText", tierText.at, tierText.size, "TIER: 1", kit::kDenseBodyText);
  Ref<Node> slider = addNode(*panel, "TierSlider", sliderBox.at, sliderBox.size);
  slider->addImage().color = kit::kWell;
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
  const char* ticketCaption = "Pay with one tier ticket";
  const Box ticketAt = Stack::row(down.next(kit::kButtonHeight)).next(checkBoxWidth(ticketCaption, kit::kButtonHeight));
  Ref<Node> ticket = addNode(*panel, "Ticket", ticketAt);
  ticket->addImage().color = kit::kCardFace;
  ticket->addToggle().onValueChanged = [&ec](bool) { ec.tktToggle(); };
  ec.ticketToggle = ticket;
  const Box ticketLabel = checkLabel(ticketAt);
  shrinkToFit(*addCaption(*panel, "TicketLabel", ticketLabel.at, ticketLabel.size, ticketCaption, kit::kDenseSmallText,
                          TextAlign::MiddleLeft)
                   ->text());

  // The choices' list is as high as its groups, which it lays out.
  const Box choices = down.next(kChoicesHeight);
  Ref<Node> list = addList(*panel, "Choices", choices.at, choices.size, 1, kit::kGap, kit::kWell);
  choiceGroup(*list, "Rarity", "Rarity", {"Common", "Magic", "Rare", "Unique", "Boss"},
              [&ec](int32_t i) { ec.rarityTogle(i); });
  choiceGroup(*list, "Element", "Element", {"Normal", "Fire", "Ice", "Lightning", "Wind", "Chaos", "Holy"},
              [&ec](int32_t i) { ec.elementTogle(i); });
  choiceGroup(*list, "Slot", "Slot", {"Head", "Chest", "Pants", "Foot", "Mainhand", "Offhand"},
              [&ec](int32_t i) { ec.slotTogle(i); });

  // The cell and the craft button side by side along the top of their
  // columns.
  Stack across = Stack::row(down.next(kCraftTextLines * kit::kDenseSmallText));
  const Box costs = across.next(260);
  const Box craft = Stack::column(across.last(240)).next(kCell);
  const Box cell = Stack::column(across.last(kCell)).next(kCell);
  const Box item = across.rest();
  ec.craftCostText =
      addCaption(*panel, "CostText", costs.at, costs.size, "", kit::kDenseSmallText, TextAlign::UpperLeft);
  ec.EquipText = addCaption(*panel, "ItemText", item.at, item.size, "", kit::kDenseSmallText, TextAlign::UpperLeft);
  for (const Ref<Node>& t : {ec.craftCostText, ec.EquipText}) shrinkToFit(*t->text());
  ui.equipSlotCrafted = holder(*panel, "Crafted", cell.at, nullptr);
  // Before a craft, and once the tab switch has taken the piece back to the
  // list, there is nothing to show.
  showWhileHolding(*ui.equipSlotCrafted);
  tapButton(*panel, "Craft", craft.at, {craft.size.x, kit::kButtonHeight}, "CRAFT", [&ec] { ec.craftgear(); });
  // What the player weighs: the tier, the ticket, every choice and the
  // costs.
  for (const Ref<Node>& part : {ec.craftTierText, slider, ticket, list, ec.craftCostText}) markDecision(*part);
}

}  // namespace

void buildTradeCraftPanels(Game& game) {
  UIController& ui = game.uiController();
  Node& gear = *ui.equipPanels[0];
  // The two openers, which the page's row of buttons places
  // (buildGearPageButtons).
  tapButton(gear, "TradeOpen", {0, 0}, {kit::kButtonMinWidth, kit::kButtonHeight}, "Trade",
            [&ui] { ui.tradeEquipButton(); });
  // The dialog opens with the costs of the choices it shows and the stock
  // as it stands. Its handlers and the craft are what write the cost text;
  // left to them, it would open with the figures of the last of them, from
  // however long ago (none at all before the first), a stale display that
  // the opening mends. While it is open, only they write it.
  tapButton(gear, "CraftOpen", {0, 0}, {kit::kButtonMinWidth, kit::kButtonHeight}, "Craft", [&ui, &game] {
    game.equipController().craftCost();
    ui.craftEquipButton();
  });
  tradePanel(game, gear);
  if (const Ref<Node> root = game.screen().find("GameScreen")) craftPanel(game, *root);
  if (ui.equipInfoParent) {
    ui.equipInfoUpgradeControls = Array<Ref<Node>>::New(3);
    ui.equipInfoUpgradeControls[0] = ui.equipInfoParent->findChild("Level");
    ui.equipInfoUpgradeControls[1] = ui.equipInfoParent->findChild("Tier");
    ui.equipInfoUpgradeControls[2] = game.equipController().lockToggle;
  }
}

}  // namespace fw
