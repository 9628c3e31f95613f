// The gear page's trade and craft panels as the player works them, by taps
// on the screen: a trade from a full bag filled by the automatic fill and
// by hand, then a craft paid with materials and one paid with a ticket.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "economy/SupplyController.h"
#include "equipment/EquipTestKit.h"
#include "platform/screen/Screen.h"
#include "progression/DailyController.h"
#include "records/Resources.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "support/Taps.h"

namespace fw {
namespace {

constexpr float kFrame = 1.0f / 60;

class TradeCraftScenario : public test::EquipTest {
 protected:
  void tap(const Ref<Node>& n) {
    ASSERT_TRUE(n);
    game.screen().tap(*n);
    game.step(kFrame);
  }
  Ref<Node> gearPage(const std::string& path) const { return ui.equipPanels[0]->find(path); }
  Ref<Node> craftPanel(const std::string& path) const { return ui.equipCraftPanel->find(path); }
  // A craft choice: every one is in reach as the panel opens.
  void choose(const std::string& path) {
    const Ref<Node> n = craftPanel("Choices/" + path);
    ASSERT_TRUE(n) << path;
    ASSERT_TRUE(test::reachable(game.screen(), *n)) << path;
    tap(n);
  }
  Ref<Node> cellOf(int32_t id) const {
    for (const Ref<Node>& c : ui.equipSlotParentContent->children())
      if (slotOf(*c)->equipItemSlot->equipID == id) return c;
    return nullptr;
  }
  Ref<EquipItem> input(int32_t i) const { return wornItem(ui.equipSlotTradePicked[i]); }
  std::string cv(double v) const { return game.gameController().convertValue(v); }

  Resources& res = *game.supplyController().resources;
  DailyController& daily = game.dailyController();
};

TEST_F(TradeCraftScenario, TradeFromAFullBagThenCraftWithMaterialsAndWithATicket) {
  daily.newDayTrack = true;
  // A full bag: first a locked tier-2 piece, then 96 of tier 20, then three
  // low ones; a worn piece in gear slot 0 that the trade must not touch.
  Ref<EquipItem> locked = item(50, 10, 2);
  locked->locked = true;
  inv.equipInv.Add(locked);
  for (int32_t id = 1; id <= 96; ++id) inv.equipInv.Add(item(id, 100, 20));
  for (int32_t id : {98, 99, 100}) inv.equipInv.Add(item(id, 30, id - 95));
  ec.equipActive[0] = item(500, 80, 6);
  ec.populateEquipsOnBoot();
  res.parts = 5000;

  tap(game.screen().find("GameScreen/BottomBar/Items"));
  EXPECT_EQ(ui.equipInvCount->text()->text(), "100 / 100");
  tap(gearPage("TradeOpen"));
  EXPECT_EQ(panelAlpha(ui.equipTradeTransform), 1);

  // The automatic fill takes the three lowest unlocked tiers.
  tap(gearPage("TradePanel/AutoFill"));
  EXPECT_EQ(input(0)->equipID, 98);
  EXPECT_EQ(input(1)->equipID, 99);
  EXPECT_EQ(input(2)->equipID, 100);

  // By hand: the locked piece into input 1. Meanwhile the information
  // panel's level control does not reach the worn piece of gear slot 0.
  tap(ui.equipSlotTradePicked[1]);
  EXPECT_EQ(panelAlpha(ui.equipInfoParent), 1);
  EXPECT_NE(ui.EquipText->text()->text().find("Tier: 4.0\n"), std::string::npos);
  tap(ui.equipInfoParent->findChild("Level"));
  EXPECT_EQ(ec.equipActive[0]->level, 0);
  EXPECT_EQ(res.parts, 5000);
  tap(ui.equipInfoParent->findChild("Change"));
  tap(cellOf(50));
  EXPECT_EQ(input(1), locked);
  EXPECT_EQ(panelAlpha(ui.equipTradeTransform), 1);
  EXPECT_TRUE(cellOf(99));

  // Tiers 3, 2 and 5 make a tier-4 piece; the bag is 101 inside the roll
  // and 98 once the inputs have left it.
  random.expectInt(0, 3, 0).expectInt(0, 3, 1).expectInt(0, 3, 2).expectInt(0, 48, 13);
  tap(gearPage("TradePanel/Trade"));
  const Ref<EquipItem> traded = wornItem(ui.equipSlotTraded);
  ASSERT_TRUE(traded);
  EXPECT_EQ(traded->tier, 4);
  EXPECT_EQ(inv.equipInv.Count(), 98);
  EXPECT_EQ(ui.equipInvCount->text()->text(), "98 / 100");
  EXPECT_EQ(daily.dailyTracker[3], 1);
  // The refill: the result lies in its holder, so 99 and two of tier 20.
  EXPECT_EQ(input(0)->equipID, 99);
  EXPECT_EQ(input(1)->tier, 20);
  EXPECT_EQ(input(2)->tier, 20);

  tap(ui.equipSlotTraded);
  EXPECT_EQ(panelAlpha(ui.equipTradeInfo), 1);
  const double v4 = std::pow(static_cast<double>(1.06f), 4.0) + 4;
  EXPECT_EQ(ui.equipTextTrade->text()->text(), "THIS EQUIPMENT\n\nTier: 4.0\nRating: " + cv(v4) +
                                                   "\nRarity: Common\nSlot: Head\nStrength: +" + cv(v4) + "\n");
  tap(gearPage("TradeInfoPanel/Close"));
  EXPECT_EQ(panelAlpha(ui.equipTradeTransform), 1);
  tap(gearPage("TradePanel/Close"));
  EXPECT_EQ(panelAlpha(ui.equipTradeTransform), 0);

  // The craft: tier 2 by the slider, Rare, Fire, Foot.
  tap(gearPage("CraftOpen"));
  EXPECT_EQ(panelAlpha(ui.equipCraftPanel), 1);
  game.gameController().MaxEnemyLevel = 36;
  tap(craftPanel("TierSlider"));
  EXPECT_EQ(ec.craftTierText->text()->text(), "TIER: 3");
  tap(craftPanel("TierSlider"));
  EXPECT_EQ(ec.craftTierText->text()->text(), "TIER: 2");
  res.gold = 1000;
  res.astatine = 250;
  res.fireRock = 1000;
  res.FStone = 500;
  res.FMarble = 100;
  choose("Rarity/Rarity2");
  choose("Element/Element1");
  choose("Slot/Slot3");
  EXPECT_FALSE(craftPanel("Choices/Rarity/Rarity0")->toggle()->isOn());
  EXPECT_EQ(ec.craftCostText->text()->text(),
            "Gold: 1.0a/1.0a\nParts: 1.0a/5.0a\nAstatine: 250.0/250.0\nRocks: 1.0a/1.0a\nStones: 500.0/500.0\n"
            "Marbles: 100.0/100.0\n");

  random.expectFloat(0, 100, 50).expectInt(0, 4, 0).expectInt(0, 4, 2).expectInt(0, 48, 13);
  tap(craftPanel("Craft"));
  EXPECT_EQ(ec.craftCostText->text()->text(),
            "Gold: 1.0a/0.0\nParts: 1.0a/4.0a\nAstatine: 250.0/0.0\nRocks: 1.0a/0.0\nStones: 500.0/0.0\n"
            "Marbles: 100.0/0.0\n");
  const double v2 = std::pow(static_cast<double>(1.06f), 2.0) + 2;
  EXPECT_EQ(ec.EquipText->text()->text(), "Rating: 9\nStrength: +" + cv(v2) + "\nFire Base Damage: +" + cv(v2) +
                                              "\nFire Base Defence: +" + cv(v2) + "\n");
  const Ref<EquipItem> crafted = wornItem(ui.equipSlotCrafted);
  ASSERT_TRUE(crafted);
  EXPECT_EQ(crafted->EquipmentSlot, EquipmentSlot::Foot);
  EXPECT_EQ(crafted->EquipRarity, EquipRarity::Rare);
  EXPECT_EQ(crafted->equipJewelSlot, 1);
  EXPECT_EQ(inv.equipInv.Count(), 99);

  // With the ticket: no materials needed.
  res.tierTicket = 2;
  tap(craftPanel("Ticket"));
  EXPECT_EQ(ec.craftCostText->text()->text(), "Ticket: 1/2.0\n");
  random.expectFloat(0, 100, 90).expectInt(0, 4, 1).expectInt(0, 4, 3).expectInt(0, 48, 2);
  tap(craftPanel("Craft"));
  EXPECT_EQ(res.tierTicket, 1);
  EXPECT_EQ(ec.craftCostText->text()->text(), "Ticket: 1/1.0\n");
  EXPECT_EQ(ec.EquipText->text()->text(),
            "Rating: 9\nHP: +" + cv(v2) + "%\nFire Damage: +" + cv(v2) + "%\nFire Defence: +" + cv(v2) + "%\n");
  EXPECT_EQ(wornItem(ui.equipSlotCrafted), ec.rolledEquipItemCraft);
  EXPECT_EQ(cellOf(crafted->equipID)->parent(), ui.equipSlotParentContent.get());
  EXPECT_EQ(inv.equipInv.Count(), 100);
  EXPECT_EQ(daily.dailyTracker[2], 2);
  random.expectDone();

  tap(craftPanel("Close"));
  EXPECT_EQ(panelAlpha(ui.equipCraftPanel), 0);
}

// The cost text goes stale between its writers, the slider, the toggles and
// the craft: the dialog's opener mends that, so each opening shows the
// stock as it stands; while it is open a drop shows at the next choice.
TEST_F(TradeCraftScenario, TheCraftDialogOpensWithTheStockAsItStands) {
  tap(game.screen().find("GameScreen/BottomBar/Items"));
  res.gold = 40;
  tap(gearPage("CraftOpen"));
  const std::string& costs = ec.craftCostText->text()->text();
  EXPECT_EQ(costs.substr(0, costs.find('\n')), "Gold: 100.0/40.0") << "costs, not a blank, at the first opening";
  res.gold = 70;
  EXPECT_EQ(costs.substr(0, costs.find('\n')), "Gold: 100.0/40.0") << "only a choice or the craft writes it";
  choose("Slot/Slot1");
  EXPECT_EQ(costs.substr(0, costs.find('\n')), "Gold: 100.0/70.0");
  tap(craftPanel("Close"));
  // The stock changes while the dialog is closed; the next opening shows it.
  res.gold = 250;
  tap(gearPage("CraftOpen"));
  EXPECT_EQ(costs.substr(0, costs.find('\n')), "Gold: 100.0/250.0");
}

}  // namespace
}  // namespace fw
