// The craft panel's handlers, its cost text and payment, the craft roll
// (element attributes first, then the general draws; the sockets; the full
// bag) and the crafted piece's text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "economy/SupplyController.h"
#include "equipment/EquipTestKit.h"
#include "progression/DailyController.h"
#include "records/Resources.h"
#include "shell/GameController.h"
#include "shell/WorldController.h"
#include "support/ShellScreen.h"

namespace fw {
namespace {

// Runs the crafting path of the equipment controller from the panel's choices to the finished
// piece. A craft checks the tier and the price, pays with materials or a ticket, rolls sockets and
// attributes, then puts the piece in the bag and its cell in the crafted holder. The tests set
// stocks and script the random draws in the exact order the roll asks for them, then compare the
// record, the bag, the texts and the daily count. Values are compared exactly, so the expected
// numbers are built with the same float-to-double widening as the roll.
const double kPow10 = std::pow(static_cast<double>(1.06f), 10.0);
// The value one attribute gets on the tier 10 pieces made here: about 1.79 + 10 = 11.79, which the
// rating text rounds to 12.
const double kV10 = kPow10 + 10;

class Craft : public test::EquipTest {
 protected:
  Craft() { game.dailyController().newDayTrack = true; }

  void choose(int32_t tier, int32_t rarity, int32_t element, int32_t slot = 0) {
    // The tier is written directly, past the slider and its record-level limit, so tests can use
    // tiers the slider would not offer.
    ec.crafttier = tier;
    ec.rarityTogle(rarity);
    ec.elementTogle(element);
    ec.slotTogle(slot);
  }
  // Every material of every element at `amount`.
  void stock(double amount) {
    // Holds the three materials shared by all elements, then the rock, stone and marble of
    // elements 0, 1 and 2.
    for (double Resources::*f : {&Resources::gold, &Resources::parts, &Resources::astatine, &Resources::normalRock,
                                 &Resources::fireRock, &Resources::IceRock, &Resources::NStone, &Resources::FStone,
                                 &Resources::IStone, &Resources::NMarble, &Resources::FMarble, &Resources::IMarble})
      res.*f = amount;
  }
  // The socket draw, the element draws, then the general draws.
  void scriptCraft(float socket, std::initializer_list<int32_t> element, std::initializer_list<int32_t> general = {}) {
    // The order matters: sockets are drawn before any attribute, and the element's own draws come
    // before the general ones over all 48 attributes.
    random.expectFloat(0, 100, socket);
    for (int32_t d : element) random.expectInt(0, 4, d);
    for (int32_t a : general) random.expectInt(0, 48, a);
  }
  std::vector<int32_t> given() const {
    // Indices come out in ascending order whatever order they were drawn in, so expected lists
    // have to be sorted.
    std::vector<int32_t> out;
    for (int32_t i = 0; i < 48; ++i)
      if (ec.rolledAttributeCraft[i]) out.push_back(i);
    return out;
  }
  std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (const test::ShownText& t : test::floatingTexts(game)) out.push_back(t.text);
    return out;
  }
  // The ticket toggle switched on as a tap would.
  void ticketOn() { ec.ticketToggle->toggle()->setIsOn(true, true); }
  const std::string& costText() const { return ec.craftCostText->text()->text(); }
  std::string cv(double v) const { return game.gameController().convertValue(v); }
  int32_t crafts() const { return game.dailyController().dailyTracker[2]; }

  Resources& res = *game.supplyController().resources;
};

TEST_F(Craft, CostsGrowWithTierAndRarityAndAreCheckedAndPaidInFull) {
  struct Case {
    int32_t tier, rarity;
    double gold, parts, astatine, rocks, stones, marbles;
  };
  // Gold, parts and rocks cost 100 x tier x (2 x rarity + 1); astatine, stones and marbles use 25,
  // 50 and 10 in place of 100. Tier 3 with rarity 2 gives 100 x 3 x 5 = 1500 gold and 10 x 15 =
  // 150 marbles. In the last row 33554433 becomes 33554432 as a float, hence 3355443200.
  const Case cases[] = {{1, 0, 100, 100, 25, 100, 50, 10},
                        {3, 2, 1500, 1500, 375, 1500, 750, 150},
                        {1, 4, 900, 900, 225, 900, 450, 90},
                        // Past float's whole numbers: the nearest float is checked and paid.
                        {33554433, 0, 3355443200, 3355443200, 838860800, 3355443200, 1677721600, 335544320}};
  for (const Case& k : cases) {
    choose(k.tier, k.rarity, 1);
    // Each stock is exactly the price, so equality must be enough to buy, and paying anything but
    // the full price once would leave a remainder other than zero.
    res.gold = k.gold;
    res.parts = k.parts;
    res.astatine = k.astatine;
    res.fireRock = k.rocks;
    res.FStone = k.stones;
    res.FMarble = k.marbles;
    ec.craftCost();
    EXPECT_EQ(costText(), "Gold: " + cv(k.gold) + "/" + cv(k.gold) + "\nParts: " + cv(k.parts) + "/" + cv(k.parts) +
                              "\nAstatine: " + cv(k.astatine) + "/" + cv(k.astatine) + "\nRocks: " + cv(k.rocks) + "/" +
                              cv(k.rocks) + "\nStones: " + cv(k.stones) + "/" + cv(k.stones) +
                              "\nMarbles: " + cv(k.marbles) + "/" + cv(k.marbles) + "\n");
    // Only the payment, tier and rarity matter here, so the attribute draws are left to a seeded
    // generator.
    random.thenSeeded(static_cast<uint64_t>(k.tier));
    ec.craftgear();
    for (double left : {res.gold, res.parts, res.astatine, res.fireRock, res.FStone, res.FMarble})
      EXPECT_EQ(left, 0) << k.tier << " " << k.rarity;
    EXPECT_EQ(ec.rolledEquipItemCraft->tier, k.tier);
    EXPECT_EQ(ec.rolledEquipItemCraft->EquipRarity, static_cast<EquipRarity>(k.rarity));
  }
  EXPECT_EQ(inv.equipInv.Count(), 4);
  EXPECT_EQ(crafts(), 4);
  EXPECT_TRUE(messages().empty());
}

TEST_F(Craft, OneMaterialShortRefusesWithNothingPaid) {
  choose(2, 1, 2);  // Magic Ice: 600 / 600 / 150 / 600 / 300 / 60
  stock(1e6);
  // One marble below the 60 needed, with every other stock plentiful.
  res.IMarble = 59;
  ec.craftgear();
  // NaN fails every ordered comparison, so it has to be refused like a shortage.
  res.IMarble = std::nan("");
  ec.craftgear();
  EXPECT_EQ(messages(), (std::vector<std::string>{"Insufficient funds..", "Insufficient funds.."}));
  // All materials are checked before the first is taken; otherwise gold would already be gone when
  // the marbles turn out short.
  for (double left : {res.gold, res.parts, res.astatine, res.IceRock, res.IStone, res.fireRock}) EXPECT_EQ(left, 1e6);
  EXPECT_EQ(inv.equipInv.countOrZero(), 0);
  EXPECT_EQ(crafts(), 0);
}

TEST_F(Craft, TheElementChoosesWhichStocksAreShownAndPaid) {
  choose(1, 0, 2);
  stock(1000);
  ec.craftCost();
  EXPECT_EQ(costText(),
            "Gold: 100.0/1.0a\nParts: 100.0/1.0a\nAstatine: 25.0/1.0a\nRocks: 100.0/1.0a\n"
            "Stones: 50.0/1.0a\nMarbles: 10.0/1.0a\n");
  // A Common piece has a single attribute, which comes from the element, so no general draw is
  // scripted.
  scriptCraft(0, {0});
  ec.craftgear();
  EXPECT_EQ(res.IceRock, 900);
  EXPECT_EQ(res.IStone, 950);
  EXPECT_EQ(res.IMarble, 990);
  EXPECT_EQ(res.astatine, 975);
  for (double untouched : {res.normalRock, res.fireRock, res.NStone, res.FStone, res.NMarble, res.FMarble})
    EXPECT_EQ(untouched, 1000);
  // The cost text shows the stocks as they now stand.
  EXPECT_EQ(costText().rfind("Gold: 100.0/900.0\n", 0), 0u);
}

TEST_F(Craft, ATicketReplacesEveryMaterialAndItsLackIsSilent) {
  res.tierTicket = 3;
  ticketOn();
  // The toggle's own callback rewrites the text, with no call to craftCost here.
  EXPECT_EQ(costText(), "Ticket: 1/3.0\n");
  choose(5, 4, 6);
  // A Boss piece takes two element attributes and then three general ones.
  scriptCraft(50, {0, 1}, {2, 3, 11});
  ec.craftgear();
  EXPECT_EQ(res.tierTicket, 2);
  // The account has no gold at all, so the craft could only have gone through on the ticket.
  EXPECT_EQ(res.gold, 0);
  EXPECT_EQ(costText(), "Ticket: 1/2.0\n");
  EXPECT_EQ(inv.equipInv.Count(), 1);

  // Less than one whole ticket is refused without the floating message that a lack of materials
  // brings.
  res.tierTicket = 0.5;
  ec.craftgear();
  EXPECT_EQ(res.tierTicket, 0.5);
  EXPECT_EQ(inv.equipInv.Count(), 1);
  EXPECT_TRUE(messages().empty());
}

TEST_F(Craft, TheSliderEndsAtATwelfthOfTheRecordLevelSetBeforeTheValueIsRead) {
  Slider& s = *ec.tiercraftslider->slider();
  struct Case {
    int32_t record;
    float value;
    float max;
    int32_t tier;
  };
  // With whole numbers off the slider can hold 2.7, which shows that the tier is cut down to 2
  // rather than rounded.
  s.setWholeNumbers(false, false);
  // The end is an integer division: 120 / 12 = 10, 23 / 12 = 1 and 11 / 12 = 0. A value of 50 then
  // reads as 10, because it is clamped to the new end before it is read.
  for (const Case k : {Case{120, 50, 10, 10}, Case{120, 2.7f, 10, 2}, Case{23, 5, 1, 1}, Case{11, 5, 0, 0}}) {
    // The end is widened again first, or the limit left by the previous case would clamp the new
    // value too early.
    s.setMaxValue(100, false);
    s.setValue(k.value, false);
    game.gameController().MaxEnemyLevel = k.record;
    ec.sliderTier();
    EXPECT_EQ(s.maxValue(), k.max) << k.record;
    EXPECT_EQ(ec.crafttier, k.tier) << k.record;
    EXPECT_EQ(ec.craftTierText->text()->text(), "TIER: " + std::to_string(k.tier));
  }
}

// Below record level 12 the slider's end is 0 under its minimum of 1 and
// the tier reads 0: nothing can be made for it.
TEST_F(Craft, ATierBelowOnePaysNothingMakesNothingAndCountsNoCraft) {
  game.gameController().MaxEnemyLevel = 11;
  ec.sliderTier();
  ASSERT_EQ(ec.crafttier, 0);
  // At tier 0 every price would come to 0, which any stock covers, so the refusal has to depend on
  // the tier and not on the funds.
  stock(1000);
  res.tierTicket = 2;
  ec.craftgear();
  ticketOn();
  ec.craftgear();
  for (double left : {res.gold, res.parts, res.astatine, res.normalRock, res.NStone, res.NMarble})
    EXPECT_EQ(left, 1000);
  EXPECT_EQ(res.tierTicket, 2);
  EXPECT_EQ(inv.equipInv.countOrZero(), 0);
  EXPECT_EQ(crafts(), 0);
  EXPECT_EQ(ec.equipID, 0);
  // One message for the attempt with materials and one for the attempt with a ticket.
  EXPECT_EQ(messages().size(), 2u);
}

TEST_F(Craft, TheChoiceHandlersKeepToTheirTablesAndRefuseOtherNumbers) {
  choose(1, 4, 6, 5);
  // Two bad numbers for each of the three handlers, each one just outside its table: past the last
  // entry and below zero.
  g.refusalsExpected = 6;
  for (int32_t bad : {5, -1}) ec.rarityTogle(bad);
  for (int32_t bad : {7, -1}) ec.elementTogle(bad);
  for (int32_t bad : {6, -1}) ec.slotTogle(bad);
  EXPECT_EQ(ec.craftrarity, 4);
  EXPECT_EQ(ec.craftelement, 6);
  EXPECT_EQ(ec.craftslot, 5);
}

TEST_F(Craft, ElementAttributesComeFirstAndTheGeneralDrawsContinueTheRoll) {
  struct Case {
    int32_t rarity, element, maxWorld;
    std::vector<int32_t> elementDraws, generalDraws, given;
  };
  // A piece of rarity r ends with r + 1 attributes, and draws that add nothing are repeated until
  // it has them. In the Rare row the element draws give 32 and 33, the general draws 32 and 33 are
  // repeats, 47 is not let in at world 0, and 14 completes the three.
  const Case cases[] = {
      {0, 1, 0, {0}, {}, {26}},                           // Common Fire: fdmg
      {1, 0, 0, {1, 1, 3}, {}, {21, 23}},                 // Magic Normal: a repeat gives nothing
      {2, 3, 0, {2, 3}, {32, 33, 47, 14}, {14, 32, 33}},  // Rare Lightning: the rest of the element gated by the world
      {4, 6, 0, {0, 1}, {44, 46, 24, 2, 3, 11}, {2, 3, 11, 46, 47}},  // Boss Holy with no world
      {3, 5, 5, {3, 2}, {43, 40, 42}, {40, 41, 42, 43}},              // Unique Chaos: the element's others once reached
  };
  for (const Case& k : cases) {
    game.worldController().maxWorld = k.maxWorld;
    choose(10, k.rarity, k.element, 3);
    random.expectFloat(0, 100, 100);
    for (int32_t d : k.elementDraws) random.expectInt(0, 4, d);
    for (int32_t a : k.generalDraws) random.expectInt(0, 48, a);
    ec.rollCraft();
    // No draw may be left over, so the roll must have consumed the whole script, repeats and
    // refused attributes included.
    random.expectDone();
    const EquipItem& made = *ec.rolledEquipItemCraft;
    EXPECT_EQ(given(), k.given) << k.rarity << " " << k.element;
    // The stored rarity roll counts from 1 while the panel's choice counts from 0.
    EXPECT_EQ(ec.rarityRollCraft, k.rarity + 1);
    double rating = 0;
    // Added one at a time because multiplying by the count could round differently, and the
    // comparison is exact.
    for (size_t i = 0; i < k.given.size(); ++i) rating = rating + kV10;
    EXPECT_EQ(made.rating, rating);
    EXPECT_EQ(made.EquipmentSlot, EquipmentSlot::Foot);
    EXPECT_EQ(made.equipSlotID, 3);
    EXPECT_EQ(made.world, 0);
    EXPECT_EQ(made.level, 0);
  }
  // A crafted phdmg keeps the tier term; the damage pair counts as damage.
  const EquipItem& holy = *inv.equipInv[3];
  EXPECT_EQ(holy.phdmg, kV10);
  EXPECT_EQ(holy.hdmg, kV10);
  // Three of the five attributes count as damage, one as utility and one as defence.
  EXPECT_EQ(holy.dmgrating, (kV10 + kV10) + kV10);
  EXPECT_EQ(holy.utirating, kV10);
  EXPECT_EQ(holy.defrating, kV10);
  const EquipItem& lightning = *inv.equipInv[2];
  EXPECT_EQ(lightning.ldef, kV10);
  EXPECT_EQ(lightning.pldef, kV10);
  EXPECT_EQ(lightning.def, kV10);
  // All three attributes of this piece are defences, so its whole rating lies in this one group.
  EXPECT_EQ(lightning.defrating, (kV10 + kV10) + kV10);
}

TEST_F(Craft, TheSocketsFollowTheHighestWorldChosen) {
  struct Case {
    int32_t maxWorld;
    float draw;
    int32_t sockets;
  };
  // Lower draws give more sockets and the bounds are inclusive: at world 0, 5 gives three and 5.01
  // gives two. At world 1 the bounds are wider, and even the highest draw of 100 still gives one
  // socket.
  for (const Case k : {Case{0, 5, 3}, Case{0, 5.01f, 2}, Case{0, 80, 1}, Case{0, 80.01f, 0}, Case{1, 7.5f, 3},
                       Case{1, 52.5f, 2}, Case{1, 100, 1}}) {
    game.worldController().maxWorld = k.maxWorld;
    choose(1, 0, 0);
    scriptCraft(k.draw, {0});
    ec.rollCraft();
    EXPECT_EQ(ec.rolledEquipItemCraft->equipJewelSlot, k.sockets) << k.maxWorld << " " << k.draw;
  }
}

TEST_F(Craft, TwoCraftsInARowSendTheFirstPieceToTheGearList) {
  choose(10, 0, 1, 3);
  stock(1e6);
  scriptCraft(0, {0});
  ec.craftgear();
  // Held here because the next craft replaces rolledEquipItemCraft.
  const Ref<EquipItem> first = ec.rolledEquipItemCraft;
  ASSERT_EQ(ui.equipSlotCrafted->childCount(), 1);
  const Ref<Node> firstCell = ui.equipSlotCrafted->child(0);
  // The cell ignores the pointer while it is on display and takes it again once it has moved to
  // the list.
  EXPECT_FALSE(firstCell->canvasGroup()->blocksRaycasts);
  EXPECT_EQ(firstCell->child(1)->image()->sprite, ec.slotSprite[3]);
  EXPECT_EQ(ec.EquipText->text()->text(), "Rating: 12\nFire Base Damage: +" + cv(kV10) + "\n");

  scriptCraft(0, {3});
  ec.craftgear();
  ASSERT_EQ(ui.equipSlotCrafted->childCount(), 1);
  EXPECT_EQ(slotOf(*ui.equipSlotCrafted->child(0))->equipItemSlot, ec.rolledEquipItemCraft);
  // The same node is moved rather than rebuilt, and it has to leave the holder so that the new
  // piece is the only cell there.
  EXPECT_EQ(firstCell->parent(), ui.equipSlotParentContent.get());
  EXPECT_TRUE(firstCell->canvasGroup()->blocksRaycasts);
  // Defence values end in a percent sign, while base damage above is a plain number.
  EXPECT_EQ(ec.EquipText->text()->text(), "Rating: 12\nFire Defence: +" + cv(kV10) + "%\n");
  EXPECT_EQ(inv.equipInv.Count(), 2);
  EXPECT_EQ(inv.equipInv[0], first);
  EXPECT_EQ(crafts(), 2);
  EXPECT_EQ(ec.equipID, 2);
}

TEST_F(Craft, AFullBagOfLockedPiecesKeepsThePriceAndGivesADiamond) {
  fillBag(inv.equipInv, 100, EquipmentSlot::Chest);
  for (const Ref<EquipItem>& p : inv.equipInv) p->locked = true;
  // A marker value: a failed craft must not use up an id.
  ec.equipID = 77;
  choose(1, 0, 0);
  stock(100);
  // The diamond's ore icon: its direction and tint.
  random.expectFloat(-0.06f, 0.06f, 0).expectFloat(0, 1, 0).expectFloat(0, 1, 0).expectFloat(0, 1, 0);
  ec.craftgear();
  // The price is taken before the full bag stops the craft: all 100 gold are spent, and 10 of the
  // 100 marbles.
  EXPECT_EQ(res.gold, 0);
  EXPECT_EQ(res.NMarble, 90);
  EXPECT_EQ(inv.equipInv.Count(), 100);
  EXPECT_EQ(ec.equipID, 77);
  // No piece is left behind, and the scripted draws hold no socket or attribute roll, only those
  // of the ore icon.
  EXPECT_EQ(ec.rolledEquipItemCraft, nullptr);
  EXPECT_EQ(crafts(), 0);
  EXPECT_EQ(logTexts().front(), "Gear inventory is full!!");
  EXPECT_EQ(ec.EquipText->text()->text(), "");
}

TEST_F(Craft, TheCraftedTextShowsTheRatingInFullAndOnlyPositiveValues) {
  // A piece without any values still gets its rating line.
  Ref<EquipItem> piece = item(1, 0);
  ec.craftedInfo(piece);
  EXPECT_EQ(ec.EquipText->text()->text(), "Rating: 0\n");
  // The rating is rounded to a whole number and written out, without the short form that the
  // attribute values use.
  piece->rating = 1234567.6;
  piece->str = 3;
  // A negative value is left out just like a zero, so the text has no line for it.
  piece->pdef = -2;
  piece->dodge = 5;  // a utility value: no line here
  ec.craftedInfo(piece);
  EXPECT_EQ(ec.EquipText->text()->text(), "Rating: 1234568\nStrength: +3.0\n");
  // craftedInfo itself advances the daily craft count, so two bare calls count as two crafts;
  // calling it merely to redraw the text would raise the count as well.
  EXPECT_EQ(crafts(), 2);
}

}  // namespace
}  // namespace fw
