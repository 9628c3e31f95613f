#include "scene/TradeCraftScene.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "equipment/EquipController.h"
#include "platform/core/NumberText.h"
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
constexpr float kCell = 80;
constexpr float kFirstTierReach = 100;
// The trade panels lie over the gear list; the craft panel over the whole
// page, inside its margins.
constexpr Vec2 kTradeAt{256, -42};
constexpr Vec2 kTradeSize{480, 444};
constexpr Vec2 kCraftSize{992, 512};
constexpr float kCloseSide = 72;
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

void tradePanel(Game& game, Node& page) {
  UIController& ui = game.uiController();
  Ref<Node> panel = hiddenPanel(page, "TradePanel", kTradeAt, kTradeSize, 2);
  ui.equipTradeTransform = panel;
  // The close button in the top right corner, the title beside it.
  const Vec2 close{kTradeSize.x / 2 - 12 - kCloseSide / 2, kTradeSize.y / 2 - 12 - kCloseSide / 2};
  addCaption(*panel, "Title", {-42, close.y}, {372, kCloseSide}, "TRADE THREE FOR ONE", kBody);
  for (int32_t i = 0; i < kInputs; ++i)
    ui.equipSlotTradePicked[i] = holder(*panel, "Input" + intText(i), {-120.0f + 120.0f * static_cast<float>(i), 80},
                                        [&ui, i] { ui.PopulateEquipTrade(i); });
  addCaption(*panel, "Arrow", {0, 10}, {100, 40}, "v", kBody);
  ui.equipSlotTraded = holder(*panel, "Result", {0, -60}, [&ui] { ui.PopulateEquipTrade(kInputs); });
  tapButton(*panel, "AutoFill", {-110, -174}, {200, 72}, "Auto-fill", [&ui] { ui.autoEquipTrade(); });
  tapButton(*panel, "Trade", {110, -174}, {200, 72}, "Trade", [&ui] { ui.tradeEquipEnter(); });
  tapButton(*panel, "Close", close, {kCloseSide, kCloseSide}, "X", [&ui] {
    closePanel(ui.equipTradeTransform);
    showPanel(ui.equipSlotParent);
  });

  Ref<Node> info = hiddenPanel(page, "TradeInfoPanel", kTradeAt, kTradeSize, 3);
  ui.equipTradeInfo = info;
  const float textTop = close.y - kCloseSide / 2 - 12;
  const float textBottom = -kTradeSize.y / 2 + 12;
  ui.equipTextTrade = addCaption(*info, "Text", {0, (textTop + textBottom) / 2},
                                 {kTradeSize.x - 24, textTop - textBottom}, "", kSmall, TextAlign::UpperLeft);
  shrinkToFit(*ui.equipTextTrade->text());
  tapButton(*info, "Close", close, {kCloseSide, kCloseSide}, "X", [&ui] { ui.equipTradeCloseButton(); });
}

// The craft panel, inside margins of 24: the title with the close button;
// the tier with its slider beside the ticket's check box; the three lines
// of choices; along the bottom the costs, the crafted item's text, and its
// cell over the craft button.
void craftPanel(Game& game, Node& page) {
  UIController& ui = game.uiController();
  EquipController& ec = game.equipController();
  Ref<Node> panel = hiddenPanel(page, "CraftPanel", {0, 0}, kCraftSize, 2);
  ui.equipCraftPanel = panel;
  const float left = -kCraftSize.x / 2 + 24;
  const float right = kCraftSize.x / 2 - 24;
  const float titleY = kCraftSize.y / 2 - 24 - kCloseSide / 2;
  addCaption(*panel, "Title", {0, titleY}, {600, kCloseSide}, "CRAFT GEAR", 32);
  tapButton(*panel, "Close", {right - kCloseSide / 2, titleY}, {kCloseSide, kCloseSide}, "X",
            [&ui] { closePanel(ui.equipCraftPanel); });

  const float tierY = 126;
  ec.craftTierText = addCaption(*panel, "TierText", {left + 90, tierY}, {180, 44}, "TIER: 1", kBody);
  Ref<Node> slider = addNode(*panel, "TierSlider", {left + 192 + 190, tierY}, {380, 36});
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
  const float ticketLeft = left + 192 + 380 + 12;
  Ref<Node> ticket = addNode(*panel, "Ticket", {(ticketLeft + right) / 2, tierY}, {right - ticketLeft, 40});
  ticket->addImage().color = kSlot;
  ticket->addToggle().onValueChanged = [&ec](bool) { ec.tktToggle(); };
  ec.ticketToggle = ticket;
  addCaption(*panel, "TicketLabel", {(ticketLeft + 44 + right) / 2, tierY}, {right - ticketLeft - 44, 40},
             "Pay with one tier ticket", kSmall, TextAlign::MiddleLeft);

  choiceRow(*panel, "Rarity", {left, 64}, {"Common", "Magic", "Rare", "Unique", "Boss"},
            [&ec](int32_t i) { ec.rarityTogle(i); });
  choiceRow(*panel, "Element", {left, 12}, {"Normal", "Fire", "Ice", "Lightning", "Wind", "Chaos", "Holy"},
            [&ec](int32_t i) { ec.elementTogle(i); });
  choiceRow(*panel, "Slot", {left, -40}, {"Head", "Chest", "Pants", "Foot", "Mainhand", "Offhand"},
            [&ec](int32_t i) { ec.slotTogle(i); });

  // Seven lines of 24: the six materials and the line the last one ends.
  const float bottom = -kCraftSize.y / 2 + 24;
  const float listTop = bottom + 7 * kSmall;
  const float listY = (listTop + bottom) / 2;
  ec.craftCostText =
      addCaption(*panel, "CostText", {left + 130, listY}, {260, listTop - bottom}, "", kSmall, TextAlign::UpperLeft);
  ec.EquipText = addCaption(*panel, "ItemText", {left + 272 + 200, listY}, {400, listTop - bottom}, "", kSmall,
                            TextAlign::UpperLeft);
  for (const Ref<Node>& t : {ec.craftCostText, ec.EquipText}) shrinkToFit(*t->text());
  const float cellX = right - 130;
  ui.equipSlotCrafted = holder(*panel, "Crafted", {cellX, listTop - kCell / 2}, nullptr);
  tapButton(*panel, "Craft", {cellX, bottom + 36}, {240, 72}, "CRAFT", [&ec] { ec.craftgear(); });
}

}  // namespace

void buildTradeCraftPanels(Game& game) {
  UIController& ui = game.uiController();
  Node& gear = *ui.equipPanels[0];
  // The two openers at the left of the gear page's top row.
  tapButton(gear, "TradeOpen", {-436, 228}, {120, 72}, "Trade", [&ui] { ui.tradeEquipButton(); });
  tapButton(gear, "CraftOpen", {-304, 228}, {120, 72}, "Craft", [&ui] { ui.craftEquipButton(); });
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
