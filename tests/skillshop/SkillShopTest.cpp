// Buying skill copies: the price every purchase doubles for all kinds, the
// refusal that keeps the pick, the three ways the outcome is announced and
// which kinds' buy buttons show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skillshop/ShopKit.h"

namespace fw {
namespace {

// Buying takes two steps that share state in the UI controller: skillBuy() records the kind and
// marks it picked, then skillPurchaseButton() acts on that pick. The tests follow what the second
// step does to the orbs, the price table, the copies, the cards and the buttons, and when it
// clears the pick.
class SkillShop : public test::ShopFixture {
 protected:
  // Gives every test the same screen size, so that no expected message position rests on a
  // default.
  SkillShop() {
    g.game->gameController().screenWidth = 1080;
    g.game->gameController().screenHeight = 1920;
  }
  // Does not check that the purchase went through. With too few orbs it leaves the pick standing,
  // which TheOutcomeIsAnnouncedByKind relies on.
  void buy(int32_t kind) {
    ui.skillBuy(kind);
    ui.skillPurchaseButton();
  }
  bool buttonShown(int32_t k) { return ui.skillBuyButtonObj[k]->activeSelf(); }
};

TEST_F(SkillShop, EveryPurchaseDoublesThePriceOfEveryKind) {
  // Enough for exactly two purchases: 10 for the first, then 20 at the doubled price.
  res().orb = 30;
  res().orblifetime = 30;
  buy(1);
  EXPECT_EQ(res().orb, 20);
  EXPECT_EQ(res().orblifetime, 20);
  // The price table has more entries than the 18 kinds, and the doubling covers all 50 checked
  // here.
  for (int32_t k = 0; k < 50; ++k) EXPECT_EQ(sc.skillcost[k], 20) << "entry " << k;

  // Exactly the price: bought, nothing left.
  buy(7);
  EXPECT_EQ(res().orb, 0);
  EXPECT_EQ(res().orblifetime, 0);
  for (int32_t k = 0; k < 50; ++k) EXPECT_EQ(sc.skillcost[k], 40) << "entry " << k;
  EXPECT_EQ(floatingTexts(), (std::vector<std::string>{"Purchased!", "Purchased!"}));

  EXPECT_EQ(sc.skillpurchasedCount[1], 1);
  EXPECT_EQ(sc.skillpurchasedCount[7], 1);
  EXPECT_TRUE(owned("Fire Hit")->unlocked);
  EXPECT_FALSE(owned("Fire Hit", 1)->unlocked);
  // Normal Hit is listed without a purchase because a new account already owns its first copy.
  // Active cards and support cards go to separate containers, hence the second check.
  EXPECT_EQ(records(ui.sSlotParentContent), (std::vector<Ref<Skill>>{owned("Normal Hit"), owned("Fire Hit")}));
  EXPECT_EQ(records(ui.sSlotParentSprtContent), std::vector<Ref<Skill>>{owned("More Damage")});
  EXPECT_FALSE(open(ui.sBuyInfo));
  EXPECT_FALSE(ui.skillBuyPicked);

  // Every kind's title now names the new price.
  for (int32_t k = 0; k < 18; ++k) {
    // Describing a kind costs nothing, so the price stays at 40 through the whole loop.
    ui.skillBuy(k);
    EXPECT_EQ(textOf(ui.skillBuyTitle), std::string(test::kKindArrays[k].name) + " (Cost: 40.0 Orbs) | Bag: 0.0");
  }
}

TEST_F(SkillShop, TheFirstUnownedCopyIsTakenAndTheSecondNormalHitIsCopyOne) {
  res().orb = 1000;
  buy(0);
  // The count starts at 1 for the copy already owned, so one purchase makes it 2 and unlocks index
  // 1.
  EXPECT_EQ(sc.skillpurchasedCount[0], 2);
  EXPECT_TRUE(owned("Normal Hit", 1)->unlocked);
  EXPECT_FALSE(owned("Normal Hit", 2)->unlocked);
  EXPECT_TRUE(owned("Normal Hit", 1)->created);
}

TEST_F(SkillShop, ARefusedPurchaseKeepsTheDescriptionAndThePick) {
  // One orb short of the starting price of 10.
  res().orb = 9;
  ui.skillBuy(3);
  const std::string description = textOf(ui.skillBuyCurrent);
  ui.skillPurchaseButton();
  EXPECT_EQ(floatingTexts(), std::vector<std::string>{"Insufficient funds"});
  EXPECT_EQ(res().orb, 9);
  EXPECT_EQ(sc.skillcost[3], 10);
  EXPECT_EQ(sc.skillpurchasedCount[3], 0);
  EXPECT_FALSE(owned("Lightning Hit")->unlocked);
  EXPECT_TRUE(ui.skillBuyPicked);
  EXPECT_TRUE(open(ui.sBuyInfo));
  EXPECT_EQ(textOf(ui.skillBuyCurrent), description);

  // The same pick buys once the orbs are there.
  res().orb = 10;
  // Pressed without a new skillBuy(): the refusal must have left the pick in place for this to buy
  // anything.
  ui.skillPurchaseButton();
  EXPECT_TRUE(owned("Lightning Hit")->unlocked);
  EXPECT_EQ(res().orb, 0);
  EXPECT_FALSE(ui.skillBuyPicked);
}

TEST_F(SkillShop, TheOutcomeIsAnnouncedByKind) {
  struct Case {
    int32_t kind;
    Vec3 position;
    Vec3 direction;
    int32_t size;
  };
  const GameController& gc = g.game->gameController();
  const Case cases[] = {
      {0, {0, 57.6f, 0}, {0, 1, 0}, 60},          {2, {0, 57.6f, 0}, {0, 1, 0}, 60},
      {3, gc.floatextpos, gc.floatextspeed, 60},  {16, gc.floatextpos, gc.floatextspeed, 60},
      {17, gc.floatextpos, gc.floatextspeed, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    test::clearFloatingTexts(*g.game);
    // No orbs, so buy() is refused and its pick survives for the second press below.
    res().orb = 0;
    buy(c.kind);
    // Read from the table each time, because every case ends in a purchase that doubles it: 10,
    // 20, 40, 80, then 160.
    res().orb = sc.skillcost[c.kind];
    ui.skillPurchaseButton();
    const std::vector<test::ShownText> shown = test::floatingTexts(*g.game);
    // Stops the test on a wrong count, since shown[0] and shown[1] are read below.
    ASSERT_EQ(shown.size(), 2u);
    // Both at the place the kind gives, the refusal still showing.
    for (const test::ShownText& t : shown) {
      EXPECT_EQ(t.color, Color::white);
      EXPECT_EQ(t.size, c.size);
      EXPECT_NEAR(t.position.x, c.position.x, 0.01f);
      EXPECT_NEAR(t.position.y, c.position.y, 0.01f);
      EXPECT_EQ(t.direction.y, c.direction.y);
    }
    EXPECT_EQ(shown[0].text, "Insufficient funds");
    EXPECT_EQ(shown[1].text, "Purchased!");
    // Each for its own 0.7 s.
    g.game->advance(0.65, 1.0f / 60);
    EXPECT_EQ(test::floatingTexts(*g.game).size(), 2u);
    g.game->advance(0.1, 1.0f / 60);
    EXPECT_TRUE(test::floatingTexts(*g.game).empty());
  }
}

TEST_F(SkillShop, ButtonsShowForUnlockedKindsAndGoAtThreeCopies) {
  sc.skillunlocked[0] = 1;
  sc.skillunlocked[4] = 1;
  sc.skillunlocked[9] = 1;
  // Unlocked but already at three copies, so its button must stay hidden.
  sc.skillpurchasedCount[9] = 3;
  // The arrays were written directly; the buttons follow only once this runs.
  ui.skillBuyButtonInitialize();
  for (int32_t k = 0; k < 18; ++k) EXPECT_EQ(buttonShown(k), k == 0 || k == 4) << "kind " << k;

  res().orb = 1e9;
  // Normal Hit starts with one copy; its button goes with the third.
  buy(0);
  EXPECT_TRUE(buttonShown(0));
  buy(0);
  EXPECT_EQ(sc.skillpurchasedCount[0], 3);
  EXPECT_FALSE(buttonShown(0));

  for (int i = 0; i < 3; ++i) buy(4);
  EXPECT_EQ(sc.skillpurchasedCount[4], 3);
  // Unlike Normal Hit's, this button outlasts the third copy and goes at the next
  // skillBuyButtonInitialize(). That is why a fourth purchase can be tried at all.
  EXPECT_TRUE(buttonShown(4));

  // A fourth purchase of a kind with three copies: no charge, no message,
  // the description closes and the pick is cleared.
  test::clearFloatingTexts(*g.game);
  const double orbs = res().orb;
  const double price = sc.skillcost[4];
  ui.skillBuy(4);
  ui.skillPurchaseButton();
  EXPECT_EQ(res().orb, orbs);
  EXPECT_EQ(sc.skillcost[4], price);
  EXPECT_TRUE(floatingTexts().empty());
  EXPECT_FALSE(open(ui.sBuyInfo));
  EXPECT_FALSE(ui.skillBuyPicked);
  // Three Normal Hit cards and three of kind 4; the fourth attempt added none.
  EXPECT_EQ(records(ui.sSlotParentContent).size(), 6u);

  ui.skillBuyButtonInitialize();
  EXPECT_FALSE(buttonShown(4));
}

TEST_F(SkillShop, NoPickOrAKindOutsideTheTableBuysNothing) {
  res().orb = 100;
  ui.skillBuy(2);
  // Clears the pick but leaves the description open, so the purchase below has nothing to act on
  // and does not even close the panel.
  ui.skillBuyButton();
  EXPECT_FALSE(ui.skillBuyPicked);
  EXPECT_TRUE(open(ui.sBuyInfo));
  ui.skillPurchaseButton();
  EXPECT_TRUE(open(ui.sBuyInfo));

  // Below the first kind, just past the last, and 49, which has a price entry but is no kind.
  for (int32_t kind : {-1, 18, 49}) {
    SCOPED_TRACE(kind);
    ui.skillBuy(kind);
    EXPECT_EQ(ui.lastSlotPickedSkillBuy, kind);
    EXPECT_EQ(textOf(ui.skillBuyTitle), "");
    EXPECT_EQ(textOf(ui.skillBuyCurrent), "");
    EXPECT_TRUE(ui.skillBuyPicked);
    EXPECT_TRUE(open(ui.sBuyInfo));
    EXPECT_FALSE(open(ui.sBuyPanel));
    // Here a pick does exist, so the press clears it and closes the description, yet nothing is
    // charged.
    ui.skillPurchaseButton();
    EXPECT_FALSE(ui.skillBuyPicked);
    EXPECT_FALSE(open(ui.sBuyInfo));
  }
  EXPECT_EQ(res().orb, 100);
  EXPECT_EQ(sc.skillcost[0], 10);
  EXPECT_TRUE(floatingTexts().empty());
}

TEST_F(SkillShop, TheKindListAndTheDescriptionAreaTakeTurns) {
  ui.skillBuy(5);
  ASSERT_NE(textOf(ui.skillBuyTitle), "");
  ui.skillPickButton();
  EXPECT_EQ(textOf(ui.skillBuyTitle), "");
  EXPECT_EQ(textOf(ui.skillBuyCurrent), "");
  EXPECT_TRUE(open(ui.sBuyPanel));
  EXPECT_FALSE(open(ui.sBuyInfo));
  // The pick stays until the next kind or a purchase.
  EXPECT_TRUE(ui.skillBuyPicked);
}

// The scene's buttons pass their kind.
TEST_F(SkillShop, EachBuyButtonDescribesItsOwnKind) {
  // Shown by hand, since a kind's button otherwise depends on its unlock flag.
  for (int32_t k = 0; k < 18; ++k) ui.skillBuyButtonObj[k]->setActive(true);
  for (int32_t k : {0, 11, 17}) {
    // The previous tap switched to the description, so the list must be opened again before the
    // next button is tapped.
    ui.skillPickButton();
    g.game->step(1.0f / 60);
    // Goes through the screen instead of calling skillBuy(k), so a button wired to the wrong kind
    // fails here.
    g.game->screen().tap(*ui.skillBuyButtonObj[k]);
    g.game->step(1.0f / 60);
    EXPECT_EQ(ui.lastSlotPickedSkillBuy, k);
    EXPECT_TRUE(textOf(ui.skillBuyTitle).starts_with(test::kKindArrays[k].name)) << textOf(ui.skillBuyTitle);
  }
}

}  // namespace
}  // namespace fw
