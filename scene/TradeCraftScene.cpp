#include "scene/TradeCraftScene.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "equipment/EquipController.h"
#include "platform/core/NumberText.h"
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
// A line of check boxes (a check box's own parts: the kit's checkLabel).
constexpr float kChoiceHeight = 40;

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

// Toggles of which exactly one is on, in a line from the left of `line`:
// each toggle's rectangle holds its box and, right of it, its label, as wide
// as the label needs. Turning one on turns the others off and passes its
// fixed number; turning the chosen one off is undone.
void choiceRow(Node& parent, const std::string& name, const Box& line, const std::vector<std::string>& captions,
               std::function<void(int32_t)> chosen) {
  auto row = std::make_shared<std::vector<Ref<Node>>>();
  Stack across = Stack::row(line);
  for (size_t i = 0; i < captions.size(); ++i) {
    const Box at = across.next(checkBoxWidth(captions[i]));
    Ref<Node> t = addNode(parent, name + intText(static_cast<int64_t>(i)), at);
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
  Ref<Node> info = hiddenPanel(page, "TradeInfoPanel", list.at, size, 3);
  ui.equipTradeInfo = info;
  Stack infoDown = Stack::column(innerBox(size, kit::kGap));
  infoDown.next(kit::kPanelCloseSide);
  const Box textBox = infoDown.rest();
  ui.equipTextTrade =
      addCaption(*info, "Text", textBox.at, textBox.size, "", kit::kDenseSmallText, TextAlign::UpperLeft);
  shrinkToFit(*ui.equipTextTrade->text());
  tapButton(*info, "Close", close.at, close.size, "X", [&ui] { ui.equipTradeCloseButton(); });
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

  Stack top = Stack::row(down.next(kit::kPanelCloseSide));
  const Box tierText = top.next(160);
  const Box close = top.last(kit::kPanelCloseSide);
  const Box ticketBox = top.last(360);
  const Box sliderBox = top.rest();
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
  const Box ticketAt = ticketBox;
  Ref<Node> ticket = addNode(*panel, "Ticket", ticketAt);
  ticket->addImage().color = kit::kCardFace;
  ticket->addToggle().onValueChanged = [&ec](bool) { ec.tktToggle(); };
  ec.ticketToggle = ticket;
  const Box ticketLabel = checkLabel(ticketAt);
  shrinkToFit(*addCaption(*panel, "TicketLabel", ticketLabel.at, ticketLabel.size, "Pay with one tier ticket",
                          kit::kDenseSmallText, TextAlign::MiddleLeft)
                   ->text());
  tapButton(*panel, "Close", close.at, close.size, "X", [&ui] { closePanel(ui.equipCraftPanel); });

  choiceRow(*panel, "Rarity", down.next(kChoiceHeight), {"Common", "Magic", "Rare", "Unique", "Boss"},
            [&ec](int32_t i) { ec.rarityTogle(i); });
  choiceRow(*panel, "Element", down.next(kChoiceHeight),
            {"Normal", "Fire", "Ice", "Lightning", "Wind", "Chaos", "Holy"}, [&ec](int32_t i) { ec.elementTogle(i); });
  choiceRow(*panel, "Slot", down.next(kChoiceHeight), {"Head", "Chest", "Pants", "Foot", "Mainhand", "Offhand"},
            [&ec](int32_t i) { ec.slotTogle(i); });

  // The cell and the craft button side by side along the top of their
  // columns.
  Stack across = Stack::row(down.rest());
  const Box costs = across.next(260);
  const Box craft = Stack::column(across.last(240)).next(kCell);
  const Box cell = Stack::column(across.last(kCell)).next(kCell);
  const Box item = across.rest();
  ec.craftCostText =
      addCaption(*panel, "CostText", costs.at, costs.size, "", kit::kDenseSmallText, TextAlign::UpperLeft);
  ec.EquipText = addCaption(*panel, "ItemText", item.at, item.size, "", kit::kDenseSmallText, TextAlign::UpperLeft);
  for (const Ref<Node>& t : {ec.craftCostText, ec.EquipText}) shrinkToFit(*t->text());
  ui.equipSlotCrafted = holder(*panel, "Crafted", cell.at, nullptr);
  tapButton(*panel, "Craft", craft.at, {craft.size.x, kit::kButtonHeight}, "CRAFT", [&ec] { ec.craftgear(); });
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
