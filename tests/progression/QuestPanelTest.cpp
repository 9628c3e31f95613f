// The perk table and shop, the unlock and ascend slots, and the quest panel's
// tabs and automation buttons, on the game screen.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "battle/BattleController.h"
#include "economy/SupplyController.h"
#include "platform/services/Analytics.h"
#include "platform/services/Services.h"
#include "progression/QuestController.h"
#include "records/Perk.h"
#include "records/Resources.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "support/ShellScreen.h"
#include "support/TestGame.h"

namespace fw {
namespace {

// Drives the quest panel on a full TestGame. Each test sets points, levels or flags straight on
// the controllers' records, calls the method a button would call, then compares the records, row
// texts, floating messages and analytics events. The constructor writes the perk table and clears
// the floating messages, so a test can compare the whole message list exactly. The text helpers
// read the live nodes, so they show what the last writer left there, which can lag behind the
// records. Unlock slots share one rising price and so do ascend slots, which is why one claim is
// checked against the whole price array.
class QuestPanel : public ::testing::Test {
 protected:
  QuestPanel() {
    quests.initPerks();
    test::clearFloatingTexts(game);
  }

  // Must stay the first member: the references below bind into it, and members are initialised in
  // declaration order.
  test::TestGame g{false, true};
  Game& game = *g.game;
  QuestController& quests = game.questController();
  UIController& ui = game.uiController();
  Resources& res = *game.supplyController().resources;

  Perk& perk(int32_t k) { return *quests.perk[k]; }
  std::string rowText(int32_t k) const { return quests.questObjPerk[k]->child(1)->text()->text(); }
  std::string points() const { return quests.AscendTotal->text()->text(); }
  // Expected strings go through the game's own formatter, so the tests fix the layout of a line
  // and not how a number is abbreviated.
  std::string cv(double v) const { return game.gameController().convertValue(v); }
  std::string unlText(int32_t k) const { return firstText(quests.questTextUnl[k])->text(); }
  std::vector<std::string> floating() const {
    std::vector<std::string> out;
    for (const test::ShownText& t : test::floatingTexts(game)) out.push_back(t.text);
    return out;
  }
  const std::vector<AnalyticsEvent>& events() const { return game.services().recordedAnalytics->events(); }
  bool claimable(const Array<Ref<Node>>& buttons, int32_t k) const { return buttons[k]->button()->interactable; }
};

TEST_F(QuestPanel, InitPerksWritesTheTableAndKeepsComplete) {
  // Level, info and complete are all dirtied first, to tell what initPerks overwrites (level and
  // info) from what it leaves alone (complete).
  perk(3).level = 7;
  perk(3).complete = true;
  perk(16).info = String("old");
  quests.initPerks();
  struct Row {
    int32_t k;
    const char* info;
    double bonus, cost, cap;
  };
  const Row rows[] = {{0, "Game Speed Up", 0.1, 1, 1000},
                      {3, "Drop Quantity Up", 0.1, 1, 1000},
                      {4, "Damage Up", 1, 1, 10000},
                      {8, "Worker Effectiveness", 100, 100, 100},
                      {9, "HP Supply", 10, 1, 10000},
                      {12, "Training Multiplier", 1, 10, 1000},
                      {13, "Tree Multiplier", 1, 100, 1000},
                      {16, "Pet Pieces drop quantity", 100, 1000, 10},
                      {23, "Rock drop quantity", 100, 100, 10},
                      {24, "Quest reward quantity", 100, 100, 10}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.k);
    EXPECT_EQ(perk(r.k).info.str(), r.info);
    EXPECT_EQ(perk(r.k).bonus, r.bonus);
    EXPECT_EQ(perk(r.k).cost, r.cost);
    EXPECT_EQ(perk(r.k).cap, r.cap);
  }
  for (int32_t k = 0; k < QuestController::kPerks; ++k) {
    EXPECT_EQ(perk(k).level, 0) << k;
    // A perk at level 0 must be neutral: callers multiply by this factor, so it is 1 and not 0.
    EXPECT_EQ(perkFactor(quests.perk, k), 1.0f) << k;
  }
  EXPECT_TRUE(perk(3).complete);
}

TEST_F(QuestPanel, DropMultiplierIsTheWholeFactor) {
  // These slots give 100% a level, so level 3 makes 1 + 3 * 100 / 100 = 4.
  for (int32_t k = 16; k <= 24; ++k) {
    EXPECT_EQ(perkMultiplier(quests.perk, k), 1) << k;
    perk(k).level = 3;
    EXPECT_EQ(perkMultiplier(quests.perk, k), 4) << k;
  }
  perk(2).level = 5;  // 0.5%: the factor 1.005 counts once
  EXPECT_EQ(perkMultiplier(quests.perk, 2), 1);
  // An index past the table gives the neutral 1 instead of reading out of range.
  EXPECT_EQ(perkMultiplier(quests.perk, 99), 1);
}

TEST_F(QuestPanel, BuyingSellingAndTheCap) {
  struct Case {
    const char* name;
    int32_t slot;
    double level, held;
    int32_t scaler;
    double wantLevel, wantHeld;
    const char* floatingMessage;  // or nullptr
    bool popup;
  };
  // The price test uses the full multiplier, before the cap trims the purchase. At level 9990 of
  // 10000 with multiplier 1000, 500 points are refused although ten levels would cost 10. With
  // 1000 points the test passes, only the ten remaining levels are bought, and 990 points are
  // left.
  const Case cases[] = {
      {"one level of perk 8", 8, 0, 150, 1, 1, 50, nullptr, false},
      {"full price tested near the cap", 4, 9990, 500, 1000, 9990, 500, "Not enough Ascend Points!", false},
      {"only the remaining levels bought", 4, 9990, 1000, 1000, 10000, 990, nullptr, false},
      {"at the cap", 4, 10000, 1000, 1000, 10000, 1000, nullptr, true},
      {"too few points", 13, 0, 99, 1, 0, 99, "Not enough Ascend Points!", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::clearFloatingTexts(game);
    // Popups are not cleared between cases, so each case counts from what was already there.
    const size_t popupsBefore = test::popupTexts(game).size();
    perk(c.slot).level = c.level;
    res.ascend = c.held;
    res.ascendLifetime = 2000;
    ui.perkSlotScaler = c.scaler;
    quests.addPerk(c.slot);
    EXPECT_EQ(perk(c.slot).level, c.wantLevel);
    EXPECT_EQ(res.ascend, c.wantHeld);
    const std::vector<std::string> shown = floating();
    if (c.floatingMessage) EXPECT_EQ(shown, std::vector<std::string>{c.floatingMessage});
    else EXPECT_TRUE(shown.empty());
    const std::vector<std::string> popups = test::popupTexts(game);
    EXPECT_EQ(popups.size(), popupsBefore + (c.popup ? 1 : 0));
    if (c.popup) {
      EXPECT_EQ(popups.back(), "Max Level Reached!");
    }
  }
}

TEST_F(QuestPanel, TheThreeRowFormsAndThePointsLine) {
  res.ascend = 150;
  res.ascendLifetime = 150;
  // A row's text depends on who wrote it last. This method leaves a space before the line break
  // after the cost, addPerk writes none, and removePerk adds the bag count.
  quests.PopulateQuestPerkText();
  EXPECT_EQ(rowText(0), "Game Speed Up +0.1% (Total: " + cv(0) + "%) \nCost: 1 Ascend Point \nCap: 0 / 1000");
  EXPECT_EQ(points(), cv(150) + " / " + cv(150) + " Ascend Points");

  quests.addPerk(8);
  EXPECT_EQ(rowText(8), "Worker Effectiveness +100% (Total: " + cv(100) + "%) \nCost: 100 Ascend Point\nCap: 1 / 100");
  EXPECT_EQ(points(), cv(50) + " / " + cv(150) + " Ascend Points");

  // The multiplier turns one press into 1000 levels at 1 point each, which takes the bag to 0. The
  // sale then gives back one level and one point, hence 999 and 1.
  ui.perkSlotScaler = 1000;
  res.ascend = 1000;
  quests.addPerk(4);
  quests.removePerk(4);  // one level back whatever the multiplier
  EXPECT_EQ(perk(4).level, 999);
  EXPECT_EQ(res.ascend, 1);
  EXPECT_EQ(rowText(4), "Damage Up +1% (Total: " + cv(999) + "%) \nCost: 1 Ascend Point  |  Bag: 1\nCap: 999 / 10000");
  // A sale leaves the points line stale; the perk tab refreshes it.
  EXPECT_EQ(points(), cv(0) + " / " + cv(150) + " Ascend Points");
  ui.questPerkButton();
  EXPECT_EQ(points(), cv(1) + " / " + cv(150) + " Ascend Points");
  EXPECT_EQ(panelAlpha(ui.questPerkPanel), 1.0f);
  EXPECT_EQ(panelAlpha(ui.questOnePanel), 0.0f);

  // Selling at level 0 is refused with a message, so a level cannot go negative and no point is
  // made from nothing.
  quests.removePerk(7);
  EXPECT_EQ(floating().back(), "Not enough levels!");
  EXPECT_EQ(perk(7).level, 0);
}

TEST_F(QuestPanel, ResetRefundsOneMoreThanEarnedAndDropsTheGameSpeedBonus) {
  res.ascend = 0;
  // The refund follows the lifetime total, not the levels: 37 earned gives 38, although 520 levels
  // are set by hand below.
  res.ascendLifetime = 37;
  perk(0).level = 500;
  perk(5).level = 20;
  // The levels were written directly, past addPerk, so the speed has to be recomputed here. The
  // assertion after it makes sure there is a bonus for the reset to drop.
  game.gameController().setGameSpeed();
  ASSERT_GT(game.battleController().gameSpeed, 1.0f);
  quests.resetPerks();
  EXPECT_EQ(res.ascend, 38);
  for (int32_t k = 0; k < QuestController::kPerks; ++k) EXPECT_EQ(perk(k).level, 0) << k;
  EXPECT_EQ(game.battleController().gameSpeed, 1.0f);
  EXPECT_EQ(rowText(5), "Armor Up +1% (Total: " + cv(0) + "%) \nCost: 1 Ascend Point \nCap: 0 / 10000");
}

TEST_F(QuestPanel, PerkZeroSpeedsBattlesAtOnce) {
  res.ascend = 100;
  // 100 levels at 0.1% make 10%, a factor of 1.1. Selling one leaves 99 levels, 9.9%, and 1.099.
  // Both calls must update the battle speed themselves, since nothing else runs in between.
  ui.perkSlotScaler = 100;
  quests.addPerk(0);
  EXPECT_FLOAT_EQ(game.battleController().gameSpeed, 1.1f);
  quests.removePerk(0);
  EXPECT_FLOAT_EQ(game.battleController().gameSpeed, 1.099f);
}

TEST_F(QuestPanel, UnlockClaimsSpendAstatineAndMultiplyEveryPrice) {
  res.astatine = 60;
  quests.PopulateQuestUnlText();
  EXPECT_EQ(unlText(2), "New Item Drop: Skip Enemy Chance +1% \n(Cost: 10 Astatine  |  Bag: 60)");

  // Each claim pays the current price and then multiplies it by 5 for every slot: 60 - 10 = 50
  // left at price 50, then 50 - 50 = 0 left at price 250.
  quests.ClaimQuestUnl(2);
  quests.ClaimQuestUnl(5);
  EXPECT_EQ(res.astatine, 0);
  for (int32_t k = 0; k < QuestController::kUnlockSlots; ++k) EXPECT_EQ(quests.questGoalUnl[k], 250) << k;
  // A claimed slot hides its row, closes its button and turns its text green, while its entry in
  // the price array still rises with the others.
  for (int32_t k : {2, 5}) {
    EXPECT_TRUE(quests.questCompletedUnl[k]);
    EXPECT_FALSE(quests.questObjUnl[k]->activeSelf());
    EXPECT_FALSE(claimable(quests.questClaimButtonUnl, k));
    EXPECT_EQ(firstText(quests.questTextUnl[k])->color, Color::green);
  }
  // Slot 0 was never pressed, yet its text must quote the new price and the new bag.
  EXPECT_EQ(unlText(0), "New Item Drop: Game Speed Up +1% \n(Cost: " + cv(250) + " Astatine  |  Bag: " + cv(0) + ")");
  EXPECT_EQ(floating(), (std::vector<std::string>{"Claimed!", "Claimed!"}));
  ASSERT_EQ(events().size(), 2u);
  EXPECT_EQ(events()[0], (AnalyticsEvent{AnalyticsEventKind::LevelComplete, "Unlocked Slot 2", std::nullopt}));
  EXPECT_EQ(events()[1].name, "Unlocked Slot 5");

  // A claimed slot's button only recolours.
  res.astatine = 1000;
  quests.ClaimQuestUnl(2);
  EXPECT_EQ(res.astatine, 1000);
  EXPECT_EQ(events().size(), 2u);
}

TEST_F(QuestPanel, LockedAstatineIsNotSpendable) {
  res.astatine = 0;
  // Only the spendable amount counts towards a price. The locked amount of 500 would cover the
  // price of 10 many times over, and the claim must still fail without raising any price.
  res.astatinelocked = 500;
  quests.ClaimQuestUnl(0);
  EXPECT_FALSE(quests.questCompletedUnl[0]);
  EXPECT_EQ(quests.questGoalUnl[0], 10);
  EXPECT_EQ(floating(), std::vector<std::string>{"Not enough Astatine!"});
  EXPECT_TRUE(events().empty());
  ui.questUnlButton();
  // Index 11 lies past the claimable slots and holds the panel's info line. Opening the tab writes
  // it, and it is where the locked amount appears.
  EXPECT_EQ(
      unlText(11),
      "Astatine only drops while a Map is active. \nUnlock costs increases by x5 after each purchase. \nAscend to "
      "unlock and use Astatine gathered this run: " +
          cv(500));
  EXPECT_EQ(panelAlpha(ui.questUnlPanel), 1.0f);
}

TEST_F(QuestPanel, UnlockPricesStopAtTheIntsTop) {
  const int32_t top = std::numeric_limits<int32_t>::max();
  // 500,000,000 * 5 is 2,500,000,000, more than an int32_t holds (2,147,483,647), so the price has
  // to stop at the maximum.
  for (int32_t& p : quests.questGoalUnl) p = 500'000'000;
  res.astatine = 500'000'000;
  quests.ClaimQuestUnl(1);
  for (int32_t k = 0; k < QuestController::kUnlockSlots; ++k) EXPECT_EQ(quests.questGoalUnl[k], top) << k;
  // With an empty bag, a price that had wrapped to a negative number would count as affordable;
  // the clamped one is refused.
  res.astatine = 0;
  quests.ClaimQuestUnl(3);
  EXPECT_FALSE(quests.questCompletedUnl[3]);
  EXPECT_EQ(res.astatine, 0);
}

TEST_F(QuestPanel, MissingSlotsDoNothing) {
  res.astatine = 1000;
  res.ascend = 1000;
  // One refusal for each of the four bad indices below: an unlock slot past the last, the ascend
  // info line at 0, a perk past the table and a negative one.
  g.refusalsExpected = 4;
  quests.ClaimQuestUnl(11);
  quests.ClaimQuestAscend(0);
  quests.addPerk(25);
  quests.removePerk(-1);
  EXPECT_EQ(res.astatine, 1000);
  EXPECT_EQ(res.ascend, 1000);
  // A stored list shorter than the slots.
  quests.questGoalUnl = Array<int32_t>::New(3);
  quests.questCompletedUnl = Array<bool>::New(3);
  // Slot 7 exists on screen but not in the three stored entries. The claim must spend nothing, and
  // the two refreshes after it must stay inside the short arrays.
  quests.ClaimQuestUnl(7);
  quests.PopulateQuestUnlText();
  quests.updateUnlCost();
  EXPECT_EQ(res.astatine, 1000);
  EXPECT_TRUE(events().empty());
}

TEST_F(QuestPanel, AscendSlotsRaiseEveryPriceByOne) {
  res.ascend = 3;
  game.gameController().currentEnemyLevel = 250;
  quests.ClaimQuestAscend(4);
  EXPECT_EQ(res.ascend, 2);
  EXPECT_TRUE(quests.questCompletedAscend[4]);
  // Claimable ascend slots start at 1, so the loop includes kAscendSlots itself; index 0 is the
  // info line, whose price entry rises too. The claim paid the old price of 1, leaving 2 of 3
  // points.
  for (int32_t k = 0; k <= QuestController::kAscendSlots; ++k) EXPECT_EQ(quests.questGoalAscend[k], 2) << k;
  // The claim and PopulateQuestAscendText word slot 4 differently, so each text is checked right
  // after the call that writes it.
  EXPECT_EQ(firstText(quests.questTextAscend[4])->text(),
            "Increase Rock drop quantity +100% \n(Cost: 2 Ascend Point  |  Bag: 2)");
  EXPECT_EQ(
      firstText(quests.questTextAscend[0])->text(),
      "Ascend after beating level 50 enemy. \nAscend cost increases by 1 per purchase.  \nAscend to receive these "
      "points: 3");
  EXPECT_EQ(events().back().name, "Ascend Slot 4");

  quests.PopulateQuestAscendText();
  EXPECT_EQ(firstText(quests.questTextAscend[4])->text(),
            "Increase Rock points +100% \n(Cost: 2 Ascend Point  |  Bag: 2)");
  EXPECT_FALSE(quests.questObjAscend[4]->activeSelf());
  EXPECT_TRUE(quests.questObjAscend[5]->activeSelf());

  // The price is now 2, so a single point is just too little.
  res.ascend = 1;
  test::clearFloatingTexts(game);
  quests.ClaimQuestAscend(5);
  EXPECT_FALSE(quests.questCompletedAscend[5]);
  EXPECT_EQ(floating(), std::vector<std::string>{"Not enough Ascend Points!"});
}

TEST_F(QuestPanel, AutomationButtons) {
  // A row ties a button method to its gate in questCompletedAuto, the flag it toggles and the
  // label it recolours. Member pointers let one loop drive all three buttons on the live
  // controller.
  struct Case {
    void (UIController::*press)();
    int32_t gate;
    bool UIController::*flag;
    Ref<Node> UIController::*label;
    const char* name;
    const char* locked;  // or nullptr for silence
  };
  const Case cases[] = {
      {&UIController::autoQuestClaim, 0, &UIController::autoClaimBool, &UIController::autoClaimText, "Auto Claim",
       "Unlock with Ascend Points!"},
      {&UIController::AutoAddCall, 1, &UIController::autoAddBool, &UIController::autoAddText, "Auto Map", nullptr},
      {&UIController::autoHeroBuy, 2, &UIController::autoBuyBool, &UIController::autoBuyText, "Auto Train", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::clearFloatingTexts(game);
    // The gate is still closed, so the press must leave the flag off. Auto Claim answers with a
    // message and the other two stay silent.
    std::invoke(c.press, ui);
    EXPECT_FALSE(ui.*c.flag);
    if (c.locked) EXPECT_EQ(floating(), std::vector<std::string>{c.locked});
    else EXPECT_TRUE(floating().empty());

    quests.questCompletedAuto[c.gate] = true;
    // Cleared again so that the final list holds just the messages for switching on and off.
    test::clearFloatingTexts(game);
    std::invoke(c.press, ui);
    EXPECT_TRUE(ui.*c.flag);
    EXPECT_EQ(firstText(ui.*c.label)->color, Color::green);
    std::invoke(c.press, ui);
    EXPECT_FALSE(ui.*c.flag);
    EXPECT_EQ(firstText(ui.*c.label)->color, Color::white);
    EXPECT_EQ(floating(),
              (std::vector<std::string>{std::string(c.name) + " Actived!", std::string(c.name) + " Not Actived!"}));
  }
}

TEST_F(QuestPanel, RowButtonsAreBoundToTheirRow) {
  res.ascend = 10;
  // Goes through the row's own button instead of calling addPerk, so a handler bound to the wrong
  // index fails here. The 10 points pay for exactly one level of perk 12.
  quests.questObjPerk[12]->findChild("Plus")->button()->onClick();
  EXPECT_EQ(perk(12).level, 1);
  quests.questObjPerk[12]->findChild("Minus")->button()->onClick();
  EXPECT_EQ(perk(12).level, 0);
  res.astatine = 10;
  quests.questObjUnl[6]->findChild("Claim")->button()->onClick();
  EXPECT_TRUE(quests.questCompletedUnl[6]);
}

TEST_F(QuestPanel, TabsShowOnePanelEach) {
  const std::pair<void (UIController::*)(), Ref<Node> UIController::*> tabs[] = {
      {&UIController::questPerButton, &UIController::questPerPanel},
      {&UIController::questUnlButton, &UIController::questUnlPanel},
      {&UIController::questPerkButton, &UIController::questPerkPanel},
      {&UIController::questOneButton, &UIController::questOnePanel}};
  // Includes two panels that none of the tabs above opens. They must be hidden after every press
  // as well.
  Ref<Node> UIController::*all[] = {&UIController::questOnePanel,    &UIController::questPerPanel,
                                    &UIController::questUnlPanel,    &UIController::questPerkPanel,
                                    &UIController::questAscendPanel, &UIController::AscendInfoPanel};
  for (auto [press, shown] : tabs) {
    std::invoke(press, ui);
    for (Ref<Node> UIController::*p : all) EXPECT_EQ(panelAlpha(ui.*p), p == shown ? 1.0f : 0.0f);
  }
}

}  // namespace
}  // namespace fw
