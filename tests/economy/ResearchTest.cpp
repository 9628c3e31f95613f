// Research: what each purchase takes, shows and hides.
#include <gtest/gtest.h>

#include <vector>

#include "economy/Research.h"
#include "equipment/EquipController.h"
#include "maps/InventoryController.h"
#include "persistence/SaveLoadController.h"
#include "progression/QuestController.h"
#include "records/SaveData.h"
#include "tests/economy/TownKit.h"

namespace fw::test {
namespace {

// Tests purchaseResearch(), which picks a research by slot, takes its price from the knowledge
// stock and opens what it unlocks. The outcome is read from the stock, the visibility flags and
// their objects, the message boxes and the floating texts. Most tests buy on the fixture's one
// game, so stock, flags and boxes carry over from one purchase to the next within a test. The
// table test builds a new game for each row instead.
struct Research : TownKit {
  // Despite the array's name, true means that the object is shown.
  bool shown(int32_t k) const { return ui.hideSupplyBool[k]; }
};

// The rows as the research table gives them: a purchase takes the price,
// shows its objects, hides its button and opens its message box.
TEST_F(Research, EachRowTakesItsPriceShowsItsObjectsAndHidesItsButton) {
  struct Row {
    int32_t slot;
    double price;
    // Indices shared by hideSupply, which holds the objects, and hideSupplyBool, which holds their
    // flags; hides uses the same numbering.
    std::vector<int32_t> shows;
    int32_t hides;
    const char* message;
  };
  // clang-format off
  const Row rows[] = {
      {0, 10, {0, 3, 6, 18}, 23, "\nUnlocked Healing Herbs!\n"},
      {1, 100, {1, 4, 7, 20}, 18, "\nUnlocked Healing Potions!\n"},
      {2, 2000, {2, 5, 8, 31}, 19, "\nUnlocked Mana Potions!\n"},
      {3, 500, {9, 25, 27}, 20, "\n\nYou can now identify and loot normal rocks!\n"},
      {4, 2000, {98, 99, 10, 14, 16, 22, 143}, 21, "\n\nYou can now convert normal rocks to stones!\n"},
      {5, 15000, {100, 101, 13, 15, 17}, 22, "\n\nYou can now convert normal stones to marbles\n"},
      {8, 2000, {29, 30, 28}, 31, "\n\nYou can now convert knowledge to orbs!\n"},
      {10, 10000, {36, 142}, 33, "\n\nYou can now automate map activations\n"},
      {12, 1000, {81, 63}, 62, "\n\nYou can now identify and loot fire rocks!\n"},
      {16, 100000, {106, 107, 83, 40, 52, 67, 145}, 66, "\n\nYou can now convert ice rocks to stones!\n"},
      {29, 9600000, {124, 125, 97, 49, 61}, 79, "\n\nYou can now convert holy stones to marbles\n"},
      {31, 15000, {126}, 134, "\n\nYou can now craft Gear!\n\nCheck the Gear panel for details.\n"},
      {34, 50000000, {}, 138, "\n\nYou workers can now use 1 more resource per second!\n"},
  };
  // clang-format on
  for (const Row& row : rows) {
    // A new game for each row, as boxes and flags left by an earlier row would upset the count of
    // one box and the visibility checks.
    TestGame t2{false, true};
    Game& g = *t2.game;
    UIController& u = g.uiController();
    SupplyController& s = g.supplyController();
    s.baseResources();
    // The spare unit shows that exactly the price is taken: 11 - 10 = 1 for the first row. With
    // the bare price, a purchase that simply emptied the stock would pass too.
    s.resources->knowledge = row.price + 1;
    // Both the button and its flag are switched on first, or the checks that the purchase hides
    // them could pass without it doing anything.
    u.hideSupply[row.hides]->setActive(true);
    u.hideSupplyBool[row.hides] = true;
    s.purchaseResearch(row.slot);
    EXPECT_EQ(s.resources->knowledge, 1) << row.slot;
    for (int32_t k : row.shows) {
      EXPECT_TRUE(u.hideSupplyBool[k]) << row.slot << " shows " << k;
      // An index can have a flag and no object, so the flag is checked in every case and the
      // object only where there is one.
      if (u.hideSupply[k]) {
        EXPECT_TRUE(u.hideSupply[k]->activeSelf()) << row.slot << " shows " << k;
      }
    }
    EXPECT_FALSE(u.hideSupplyBool[row.hides]) << row.slot;
    EXPECT_FALSE(u.hideSupply[row.hides]->activeSelf()) << row.slot;
    const std::vector<std::string> boxes = popupTexts(g);
    // Must stop the test on failure, because the next check reads boxes[0].
    ASSERT_EQ(boxes.size(), 1u) << row.slot;
    EXPECT_EQ(boxes[0], row.message) << row.slot;
  }
}

TEST_F(Research, ExactKnowledgeBuysAndLessIsRefused) {
  res().knowledge = 9;
  supply.purchaseResearch(0);
  EXPECT_EQ(res().knowledge, 9);
  EXPECT_FALSE(shown(0));
  EXPECT_EQ(floatingTexts(game).back().text, "Not enough..");
  res().knowledge = 10;
  supply.purchaseResearch(0);
  EXPECT_EQ(res().knowledge, 0);
  EXPECT_TRUE(shown(0));
  // Slots run from 0 to 36, so these two lie just outside either end. Neither opens a box: the one
  // counted below is from the purchase that went through.
  supply.purchaseResearch(37);
  supply.purchaseResearch(-1);
  EXPECT_EQ(popupTexts(game).size(), 1u);
}

TEST_F(Research, AnUnlockBoughtAgainTakesThePriceAndShowsOnlyTheMessage) {
  res().knowledge = 20;
  supply.purchaseResearch(0);
  // Hidden by hand so that the second purchase has something to show again. It stays hidden, while
  // the remaining 10 knowledge are still taken.
  ui.hideSupply[3]->setActive(false);
  supply.purchaseResearch(0);
  EXPECT_EQ(res().knowledge, 0);
  EXPECT_FALSE(ui.hideSupply[3]->activeSelf());
  EXPECT_EQ(popupTexts(game).size(), 2u);
}

TEST_F(Research, WorkerResearchAddsOneUnitPerWorkerEachTime) {
  res().knowledge = 2e6;
  supply.purchaseResearch(32);
  supply.purchaseResearch(32);
  // The scaling starts at 1 and each of the two purchases adds 1.
  EXPECT_EQ(res().workerScaling, 3);
  EXPECT_TRUE(supply.workerupgrade[0]);
  EXPECT_FALSE(supply.workerupgrade[1]);
}

TEST_F(Research, TheAutomationResearchesUnlockTheirToggles) {
  QuestController& q = game.questController();
  res().knowledge = 30000;
  for (int32_t slot : {9, 10, 11}) supply.purchaseResearch(slot);
  for (int32_t k = 0; k < 3; ++k) EXPECT_TRUE(q.questCompletedAuto[k]) << k;
  EXPECT_TRUE(shown(35) && shown(36) && shown(37) && shown(142));
}

TEST_F(Research, HeroTrainAndSkillsShowTheirGuides) {
  res().knowledge = 4000;
  supply.purchaseResearch(6);
  EXPECT_TRUE(shown(21));
  EXPECT_TRUE(ui.newAccountMapBool[21]);
  supply.purchaseResearch(7);
  EXPECT_TRUE(ui.newAccountMapBool[13]);
  EXPECT_TRUE(shown(19));
  EXPECT_EQ(popupTexts(game).size(), 2u);
  // Skills again: no message box the second time.
  supply.purchaseResearch(7);
  EXPECT_EQ(popupTexts(game).size(), 2u);
  // The three purchases together took 3,000 of the 4,000.
  EXPECT_EQ(res().knowledge, 1000);
}

// A done unlock of gear or diamonds gives nothing, so it takes nothing: the
// diamonds' button shows again at every login.
TEST_F(Research, GearOrDiamondsAlreadyDoneTakeNoKnowledge) {
  EXPECT_TRUE(ui.hideSupply[134]->activeSelf()) << "the diamonds' button starts visible";
  // These two flags mark the researches as done: 126 is what slot 31 shows, and 24 is what slot 30
  // sets on its first purchase.
  ui.hideSupplyBool[126] = true;
  ui.newAccountMapBool[24] = true;
  // Enough for both prices, so an unchanged stock cannot come from a refusal; the empty floating
  // texts confirm that no "Not enough.." appeared.
  res().knowledge = 100000;
  supply.purchaseResearch(31);
  supply.purchaseResearch(30);
  EXPECT_EQ(res().knowledge, 100000);
  EXPECT_TRUE(popupTexts(game).empty());
  EXPECT_TRUE(floatingTexts(game).empty());
}

TEST_F(Research, GearOnItsFirstPurchaseDropsFivePieces) {
  t.random->thenSeeded(3);
  res().knowledge = 10000;
  const int32_t before = game.inventoryController().equipInv.countOrZero();
  supply.purchaseResearch(30);
  EXPECT_EQ(res().knowledge, 0);
  EXPECT_TRUE(ui.newAccountMapBool[24]);
  EXPECT_TRUE(shown(141));
  EXPECT_FALSE(shown(133));
  // A dropped piece may be smelted instead of entering the inventory, so both counts together must
  // make five.
  EXPECT_EQ(game.inventoryController().equipInv.countOrZero() - before + game.equipController().piecesSmelted, 5);
}

// An old or damaged save's short price table: the prices it lacks are the
// starting prices, and a new account gets a whole table again.
TEST_F(Research, AShortOrMissingPriceTableReadsTheStartingPrices) {
  // Here -1 stands for a null table and 5 for one that ends before the slots read below.
  for (int32_t length : {-1, 5}) {
    supply.researchCost = length < 0 ? Array<int32_t>() : Array<int32_t>::New(length);
    EXPECT_EQ(supply.researchPrice(36), 500000000) << length;
    res().knowledge = 500000000;
    supply.purchaseResearch(36);
    EXPECT_EQ(res().knowledge, 0) << length;
    ui.townResearchTextUpdate();
    // Slot 8 is beyond the five entries as well, so the panel text has to fall back to the
    // starting price of 2,000 just as the purchase does. The bag is empty from the purchase above.
    EXPECT_EQ(textOf(ui.townResearchText[8]),
              "Learn to convert Knowledge to Orbs\nCost: 2.0K Knowledge  |  Bag: 0 Knowledge")
        << length;
    supply.resourcecost();
    ASSERT_EQ(supply.researchCost.Length(), 37);
    EXPECT_EQ(supply.researchCost[36], 500000000);
  }
}

TEST_F(Research, ASaveWithoutAPriceTableLoads) {
  SaveData data;
  data.resources = New<Resources>();
  data.workerupgrade = Array<bool>::New(5);
  data.researchCost = Array<int32_t>();
  game.saveLoadController().loadSupplyController(data);
  // The load leaves the table null instead of filling it, so the price on the next line comes from
  // the fallback.
  EXPECT_FALSE(supply.researchCost);
  EXPECT_EQ(supply.researchPrice(0), 10);
}

}  // namespace
}  // namespace fw::test
