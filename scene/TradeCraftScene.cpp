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
constexpr Color kChoice = Color::fromBytes(120, 130, 160);

constexpr int32_t kInputs = 3;
// The holders' and the cells' size: a one-column list of one cell centres it.
constexpr float kCell = 90;
constexpr float kFirstTierReach = 100;

Ref<Node> tapButton(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string s, std::function<void()> tap) {
  return addPressButton(parent, std::move(name), pos, size, std::move(s), kChoice, 26, std::move(tap));
}

Ref<Node> hiddenPanel(Node& page, std::string name, Vec2 pos, Vec2 size, int32_t layer) {
  return addClosedPanel(page, std::move(name), pos, size, kFace, layer);
}

// A holder of one item cell; its tap is the holder's own.
Ref<Node> holder(Node& parent, std::string name, Vec2 pos, std::function<void()> tap) {
  return addCellHolder(parent, std::move(name), pos, kCell, kWell, std::move(tap));
}

// Toggles of which exactly one is on: turning one on turns the others off
// and passes its fixed number; turning the chosen one off is undone.
void choiceRow(Node& parent, const std::string& name, float y, float width, const std::vector<std::string>& captions,
               std::function<void(int32_t)> chosen) {
  const float step = width + 8;
  const float left = -0.5f * step * static_cast<float>(captions.size() - 1) - 250;
  auto row = std::make_shared<std::vector<Ref<Node>>>();
  for (size_t i = 0; i < captions.size(); ++i) {
    Ref<Node> t =
        addNode(parent, name + intText(static_cast<int64_t>(i)), {left + step * static_cast<float>(i), y}, {width, 44});
    t->addImage().color = kSlot;
    addCaption(*t, "Label", {0, -30}, {width + 8, 20}, captions[i], 14);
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

void tradePanel(Game& game, Node& page) {
  UIController& ui = game.uiController();
  Ref<Node> panel = hiddenPanel(page, "TradePanel", {250, -10}, {520, 440}, 2);
  ui.equipTradeTransform = panel;
  addCaption(*panel, "Title", {0, 185}, {400, 50}, "TRADE THREE FOR ONE", 30);
  for (int32_t i = 0; i < kInputs; ++i)
    ui.equipSlotTradePicked[i] = holder(*panel, "Input" + intText(i), {-150.0f + 150.0f * static_cast<float>(i), 90},
                                        [&ui, i] { ui.PopulateEquipTrade(i); });
  addCaption(*panel, "Arrow", {0, 10}, {100, 40}, "v", 30);
  ui.equipSlotTraded = holder(*panel, "Result", {0, -70}, [&ui] { ui.PopulateEquipTrade(kInputs); });
  tapButton(*panel, "AutoFill", {-130, -180}, {200, 56}, "Auto-fill", [&ui] { ui.autoEquipTrade(); });
  tapButton(*panel, "Trade", {130, -180}, {200, 56}, "Trade", [&ui] { ui.tradeEquipEnter(); });
  tapButton(*panel, "Close", {225, 190}, {50, 44}, "X", [&ui] {
    closePanel(ui.equipTradeTransform);
    showPanel(ui.equipSlotParent);
  });

  Ref<Node> info = hiddenPanel(page, "TradeInfoPanel", {250, -10}, {520, 440}, 3);
  ui.equipTradeInfo = info;
  ui.equipTextTrade = addCaption(*info, "Text", {0, -10}, {500, 400}, "", 20, TextAlign::UpperLeft);
  tapButton(*info, "Close", {225, 190}, {50, 44}, "X", [&ui] { ui.equipTradeCloseButton(); });
}

void craftPanel(Game& game, Node& page) {
  UIController& ui = game.uiController();
  EquipController& ec = game.equipController();
  Ref<Node> panel = hiddenPanel(page, "CraftPanel", {0, -10}, {1020, 540}, 2);
  ui.equipCraftPanel = panel;
  addCaption(*panel, "Title", {0, 240}, {600, 50}, "CRAFT GEAR", 32);
  tapButton(*panel, "Close", {475, 240}, {50, 44}, "X", [&ui] { closePanel(ui.equipCraftPanel); });

  ec.craftTierText = addCaption(*panel, "TierText", {-250, 190}, {480, 40}, "TIER: 1", 28);
  Ref<Node> slider = addNode(*panel, "TierSlider", {-250, 145}, {460, 36});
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

  choiceRow(*panel, "Rarity", 85, 84, {"Common", "Magic", "Rare", "Unique", "Boss"},
            [&ec](int32_t i) { ec.rarityTogle(i); });
  choiceRow(*panel, "Element", 15, 64, {"Normal", "Fire", "Ice", "Lightning", "Wind", "Chaos", "Holy"},
            [&ec](int32_t i) { ec.elementTogle(i); });
  choiceRow(*panel, "Slot", -55, 70, {"Head", "Chest", "Pants", "Foot", "Mainhand", "Offhand"},
            [&ec](int32_t i) { ec.slotTogle(i); });

  Ref<Node> ticket = addNode(*panel, "Ticket", {-460, -115}, {44, 44});
  ticket->addImage().color = kSlot;
  ticket->addToggle().onValueChanged = [&ec](bool) { ec.tktToggle(); };
  ec.ticketToggle = ticket;
  addCaption(*panel, "TicketLabel", {-260, -115}, {340, 40}, "Pay with one tier ticket", 22, TextAlign::MiddleLeft);
  ec.craftCostText = addCaption(*panel, "CostText", {-250, -205}, {480, 130}, "", 20, TextAlign::UpperLeft);

  ui.equipSlotCrafted = holder(*panel, "Crafted", {250, 170}, nullptr);
  ec.EquipText = addCaption(*panel, "ItemText", {250, -10}, {480, 240}, "", 20, TextAlign::UpperLeft);
  tapButton(*panel, "Craft", {250, -210}, {220, 60}, "CRAFT", [&ec] { ec.craftgear(); });
}

}  // namespace

void buildTradeCraftPanels(Game& game) {
  UIController& ui = game.uiController();
  Node& gear = *ui.equipPanels[0];
  tapButton(gear, "TradeOpen", {-380, 240}, {120, 44}, "Trade", [&ui] { ui.tradeEquipButton(); });
  tapButton(gear, "CraftOpen", {-250, 240}, {120, 44}, "Craft", [&ui] { ui.craftEquipButton(); });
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
