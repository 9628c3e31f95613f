// The craft panel: the player's choice of tier, rarity, element and gear
// type, its price in materials or one tier ticket, the craft roll that makes
// the paid piece and the text that describes it.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "economy/SupplyController.h"
#include "equipment/AttributeTable.h"
#include "equipment/CellMoves.h"
#include "equipment/EquipController.h"
#include "equipment/EquipSlot.h"
#include "itemviews/ItemLines.h"
#include "maps/InventoryController.h"
#include "platform/core/IntMath.h"
#include "platform/core/NumberText.h"
#include "platform/core/Random.h"
#include "progression/DailyController.h"
#include "records/Resources.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/Refusal.h"
#include "shell/UIController.h"
#include "shell/WorldController.h"

namespace fw {

namespace {

constexpr int32_t kCraftTask = 2;
constexpr int32_t kRarities = 5;  // Common to Boss: Legendary is never crafted
constexpr int32_t kElements = 7;
constexpr int32_t kGearTypes = 6;
// The tier slider ends at a twelfth of the record level.
constexpr int32_t kLevelsPerTier = 12;
constexpr float kCraftBase = 1.06f;

using R = Resources;

// The element's rock, stone and marble.
struct ElementStocks {
  double R::*rock;
  double R::*stone;
  double R::*marble;
};
// clang-format off
constexpr std::array<ElementStocks, kElements> kElementStocks{{
    {&R::normalRock,    &R::NStone, &R::NMarble},
    {&R::fireRock,      &R::FStone, &R::FMarble},
    {&R::IceRock,       &R::IStone, &R::IMarble},
    {&R::LightningRock, &R::LStone, &R::LMarble},
    {&R::WindRock,      &R::WStone, &R::WMarble},
    {&R::ChaosRock,     &R::CStone, &R::CMarble},
    {&R::HolyRock,      &R::HStone, &R::HMarble},
}};

// The element's four attributes by the draw 0 to 3: damage, damage percent,
// defence, defence percent.
using A = EquipAttributes;
constexpr std::array<std::array<EquipAttributes, 4>, kElements> kElementAttributes{{
    {A::pdmg, A::ppdmg, A::pdef, A::ppdef},
    {A::fdmg, A::pfdmg, A::fdef, A::pfdef},
    {A::idmg, A::pidmg, A::idef, A::pidef},
    {A::ldmg, A::pldmg, A::ldef, A::pldef},
    {A::wdmg, A::pwdmg, A::wdef, A::pwdef},
    {A::cdmg, A::pcdmg, A::cdef, A::pcdef},
    {A::hdmg, A::phdmg, A::hdef, A::phdef},
}};
// clang-format on

// One material's cost line: the label, the stock and the unit per tier.
struct Material {
  const char* label;
  double R::*stock;
  float unit;
};

// Gold, parts and astatine, then the element's three, in the cost text's
// order; the first three alone for an element outside the table.
int32_t materials(int32_t element, std::array<Material, 6>& out) {
  out[0] = {"Gold: ", &R::gold, 100};
  out[1] = {"Parts: ", &R::parts, 100};
  out[2] = {"Astatine: ", &R::astatine, 25};
  if (element < 0 || element >= kElements) return 3;
  const ElementStocks& e = kElementStocks[static_cast<size_t>(element)];
  out[3] = {"Rocks: ", e.rock, 100};
  out[4] = {"Stones: ", e.stone, 50};
  out[5] = {"Marbles: ", e.marble, 10};
  return 6;
}

// The panel offers the numbers below `count` only: another would index
// past the roll's tables.
bool offered(Game& game, int32_t slot, int32_t count, std::string_view what) {
  if (slot >= 0 && slot < count) return true;
  refuseNumber(game, what, slot, "craft panel");
  return false;
}

Slider* sliderOf(const Ref<Node>& n) { return n ? n->slider() : nullptr; }

// tier x unit x (2 x rarity + 1), multiplied in float left to right.
double craftPrice(int32_t tier, float unit, int32_t rarity) {
  const float factor = static_cast<float>(2 * rarity + 1);
  return static_cast<double>(static_cast<float>(tier) * unit * factor);
}

}  // namespace

void EquipController::sliderTier() {
  Slider* s = sliderOf(tiercraftslider);
  if (!s) return;
  // The bound first, so that a value past it is lowered before it is read.
  s->setMaxValue(static_cast<float>(game.gameController().MaxEnemyLevel / kLevelsPerTier), false);
  // A whole-number slider whose end fell below its start of 1 still
  // reads 1: the end is what the record level allows.
  crafttier = toIntSat(std::min(s->value(), s->maxValue()));
  setText(craftTierText, "TIER: " + intText(crafttier));
  craftCost();
}

void EquipController::rarityTogle(int32_t slot) {
  if (!offered(game, slot, kRarities, "craft rarity")) return;
  craftrarity = slot;
  craftCost();
}

void EquipController::elementTogle(int32_t slot) {
  if (!offered(game, slot, kElements, "craft element")) return;
  craftelement = slot;
  craftCost();
}

void EquipController::slotTogle(int32_t slot) {
  if (!offered(game, slot, kGearTypes, "craft gear type")) return;
  craftslot = slot;
  craftCost();
}

void EquipController::tktToggle() {
  if (ticketToggle && ticketToggle->toggle()) ticket = ticketToggle->toggle()->isOn();
  craftCost();
}

void EquipController::craftCost() {
  const GameController& gc = game.gameController();
  const Resources& res = *game.supplyController().resources;
  std::string s;
  if (ticket) {
    s = "Ticket: 1/" + gc.convertValue(res.tierTicket) + "\n";
  } else {
    std::array<Material, 6> m;
    const int32_t lines = materials(craftelement, m);
    for (int32_t i = 0; i < lines; ++i)
      s += m[i].label + gc.convertValue(craftPrice(crafttier, m[i].unit, craftrarity)) + "/" +
           gc.convertValue(res.*m[i].stock) + "\n";
  }
  setText(craftCostText, std::move(s));
}

void EquipController::craftgear() {
  Resources& res = *game.supplyController().resources;
  if (crafttier < 1) {
    // The slider ends at 0 below record level 12: nothing to make.
    game.gameController().floatingMessage("Reach level 12 to craft gear.", Color::white);
  } else if (ticket) {
    if (res.tierTicket >= 1) {
      res.tierTicket = res.tierTicket - 1;
      rollCraft();
    }
  } else if (craftelement >= 0 && craftelement < kElements) {
    std::array<Material, 6> m;
    materials(craftelement, m);
    bool enough = true;
    for (const Material& x : m)
      // A stock that is not a number is short.
      if (!(res.*x.stock >= craftPrice(crafttier, x.unit, craftrarity))) enough = false;
    if (!enough) {
      game.gameController().floatingMessage("Insufficient funds..", Color::white);
    } else {
      // Gold, parts, the element's three, then astatine.
      for (int32_t i : {0, 1, 3, 4, 5, 2}) {
        double& stock = res.*m[static_cast<size_t>(i)].stock;
        stock = stock - std::trunc(craftPrice(crafttier, m[static_cast<size_t>(i)].unit, craftrarity));
      }
      rollCraft();
    }
  }
  craftCost();
}

void EquipController::rollCraft() {
  UIController& ui = game.uiController();
  if (ui.equipSlotCrafted && ui.equipSlotCrafted->childCount() >= 1)
    backToList(ui.equipSlotCrafted->child(0), ui.equipSlotParentContent);

  List<Ref<EquipItem>>& bag = game.inventoryController().equipInv;
  if (!beginRoll(bag, equipParentContent, "Gear inventory is full!!", true, false, rolledEquipItemCraft,
                 rolledAttributeCraft))
    return;
  EquipItem& piece = *rolledEquipItemCraft;
  piece.tier = crafttier;
  piece.equipSlotID = craftslot;
  piece.EquipmentSlot = static_cast<EquipmentSlot>(craftslot);
  rarityRollCraft = craftrarity + 1;
  piece.EquipRarity = static_cast<EquipRarity>(craftrarity);

  const int32_t maxWorld = game.worldController().maxWorld;
  piece.equipJewelSlot = rollSockets(maxWorld);

  const double t = static_cast<double>(piece.tier);
  const double v = std::pow(static_cast<double>(kCraftBase), t) + t;
  Random& random = game.random();
  int32_t given = 0;
  if (craftelement >= 0 && craftelement < kElements) {
    const auto& own = kElementAttributes[static_cast<size_t>(craftelement)];
    const int32_t wanted = rarityRollCraft == 1 ? 1 : 2;
    while (given < wanted) {
      const int32_t i = static_cast<int32_t>(own[static_cast<size_t>(random.Range(0, 4))]);
      if (rolledAttributeCraft[i]) continue;
      giveAttribute(piece, kAttributeTable[static_cast<size_t>(i)], v);
      rolledAttributeCraft[i] = true;
      ++given;
    }
  }
  if (given < rarityRollCraft)
    attributeRoll(piece, rolledAttributeCraft, rarityRollCraft - given, static_cast<float>(piece.tier), kCraftBase,
                  maxWorld, equipAttributesCraft);

  if (Ref<Node> cell = newCell(rolledEquipItemCraft, piece.equipSlotID, ui.equipSlotCrafted.get())) {
    setTouch(cell, false);
    EquipSlot& s = *slotOf(*cell);
    s.slotPos = piece.equipSlotID;
    s.ratingFloat = piece.rating;
    s.drawSlot();
  }
  bag.Add(rolledEquipItemCraft);
  craftedInfo(rolledEquipItemCraft);
}

void EquipController::craftedInfo(const Ref<EquipItem>& equipItem) {
  game.dailyController().dailyTrack(kCraftTask);
  if (!equipItem) return;
  std::string s = "Rating: " + f0(equipItem->rating) + "\n";
  appendAttributeLines(s, *equipItem, ItemText::Crafted, 1, game.gameController().shorthand);
  setText(EquipText, std::move(s));
}

}  // namespace fw
