// Supply levels, workers and the new account's economy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "economy/ConversionChains.h"
#include "economy/Research.h"
#include "tests/economy/TownKit.h"

namespace fw::test {
namespace {

using R = Resources;

// Drives the supply controller directly and reads the results back from the shared Resources
// record, the buttons' colours and the floating messages. TownKit has already reset the economy,
// so each test starts from the first prices and only sets the stocks it needs. Purchases raise
// counters and prices, while assigning workers moves them between the free pool and the chains and
// turns each chain's automation on or off. Refusals are seen through the newest floating text, or
// as an empty string when none was shown.
struct Supply : TownKit {
  std::string lastFloating() {
    const std::vector<ShownText> shown = floatingTexts(game);
    return shown.empty() ? "" : shown.back().text;
  }
};

TEST_F(Supply, ANewAccountStartsWithNothingAndTheFirstPrices) {
  res().gem = 7;
  res().tierTicket = 3;
  res().workerCounter = 9;
  res().goldPerSec = 2;
  res().knowledgeAmount = 4;
  res().NStonePerSecAdjusted = -1;
  res().coin = 5;
  res().goldCounter = 8;
  res().NMarbleScaling = 3;
  supply.baseResources();
  // The reset is partial: these first six fields keep what was written before it, while coin,
  // goldCounter and NMarbleScaling below are overwritten.
  EXPECT_EQ(res().gem, 7);
  EXPECT_EQ(res().tierTicket, 3);
  EXPECT_EQ(res().workerCounter, 9);
  EXPECT_EQ(res().goldPerSec, 2);
  EXPECT_EQ(res().knowledgeAmount, 4);
  EXPECT_EQ(res().NStonePerSecAdjusted, -1);
  EXPECT_EQ(res().coin, 0);
  EXPECT_EQ(res().goldCounter, 1);
  EXPECT_EQ(res().NMarbleScaling, 10);
  EXPECT_EQ(res().CMarbleScaling, 10.0);
  EXPECT_EQ(res().workerCost, 4);
  EXPECT_EQ(res().workerScaling, 1);
  EXPECT_EQ(res().goldCost, 50);
  EXPECT_EQ(res().knowledgeCost, 100);
  EXPECT_EQ(res().knowledgeBaseCost, 75);
  EXPECT_EQ(res().hpPoolMaxCost, 8);
  EXPECT_EQ(res().mpPoolMaxCost, 16);
  ASSERT_EQ(supply.researchCost.Length(), 37);
  EXPECT_EQ(supply.researchCost[2], 2000);
  EXPECT_EQ(supply.researchCost[3], 500);
  EXPECT_EQ(supply.researchCost[36], 500000000);
}

// The price after 0, 1 and 2 purchases of each family.
TEST_F(Supply, PricesGrowByTheirFactorFromTheBasePrice) {
  struct Case {
    int32_t slot;
    double R::*price;
    double seq[3];
  };
  // The odd decimals come from float factors widened to double: 50 times 1.8f is
  // 89.99999761581421, not 90. Knowledge starts at 100 but grows from its base of 75, so one
  // purchase gives 75 times 1.9f, about 142.5, and two give about 270.75.
  const Case cases[] = {
      {0, &R::workerCost, {4, 8, 16}},
      {1, &R::goldCost, {50, 89.99999761581421, 161.99999141693127}},
      {2, &R::healingHerbCost, {100, 179.99999523162842, 323.99998283386253}},
      {7, &R::knowledgeCost, {100, 142.49999821186066, 270.74999320507055}},
      {3, &R::hpPoolCost, {200, 300, 450}},
      {4, &R::mpPoolCost, {300, 450, 675}},
      {8, &R::orbCost, {500, 750, 1125}},
      {5, &R::NStoneCost, {1000, 1500, 2250}},
      {19, &R::HStoneCost, {1000, 1500, 2250}},
      {6, &R::NMarbleCost, {10000, 15000, 22500}},
      {18, &R::CMarbleCost, {10000, 15000, 22500}},
  };
  for (const Case& c : cases) {
    // Each family starts from a fresh reset, so counters raised by the previous case cannot leak
    // into its prices.
    supply.baseResources();
    res().coin = res().gold = 1e9;
    for (int n = 0; n < 3; ++n) {
      // The price is read before the purchase, so n is the number of purchases already made.
      EXPECT_EQ(res().*c.price, c.seq[n]) << "slot " << c.slot << " after " << n;
      supply.purchaseSupply(c.slot);
    }
  }
}

TEST_F(Supply, AnExactStockBuysAndOneShortIsRefused) {
  // Exactly the first worker price of 4, so the comparison must accept equality. The next worker
  // costs 8 and the bag is then empty.
  res().coin = 4;
  supply.purchaseSupply(0);
  EXPECT_EQ(res().coin, 0);
  EXPECT_EQ(res().worker, 1);
  EXPECT_EQ(res().workerOwned, 1);
  EXPECT_EQ(res().workerCost, 8);
  supply.purchaseSupply(0);
  EXPECT_EQ(lastFloating(), "Not enough..");
  EXPECT_EQ(res().worker, 1);
  // Every ordered comparison with NaN is false, so a NaN stock must count as unable to pay; the
  // counter stays at 1.
  res().gold = std::numeric_limits<double>::quiet_NaN();
  supply.purchaseSupply(1);
  EXPECT_EQ(res().goldCounter, 1);
  // Outside the table: nothing.
  res().gold = 1e9;
  supply.purchaseSupply(21);
  supply.purchaseSupply(-1);
  EXPECT_EQ(res().gold, 1e9);
}

// The three numberings: purchases, worker slots and the buttons' colours.
TEST_F(Supply, TheThreeSlotNumberingsDiffer) {
  res().gold = 1e6;
  supply.purchaseSupply(7);
  EXPECT_EQ(res().knowledgeCounter, 2);
  supply.purchaseSupply(8);
  EXPECT_EQ(res().orbCounter, 2);
  supply.purchaseSupply(5);
  EXPECT_EQ(res().NStoneCounter, 2);
  res().worker = 1;
  // The same number 7 bought knowledge above, staffs the orb chain here and colours the normal
  // marble's button below, so an index must not be carried from one numbering to another.
  supply.addWorker(7);
  EXPECT_EQ(res().orbWorker, 1);
  EXPECT_TRUE(supply.autoGenerateOB);

  // Only the normal marble's price is within the bag: button 7 turns green.
  res().gold = 10;
  for (const ConversionChain& c : kConversionChainTable) res().*c.cost = 11;
  res().NMarbleCost = 10;
  // One ore below the worker's price of 4, which keeps the hiring button, number 20, white as
  // well.
  res().coin = 3;
  supply.checkUprade();
  for (int32_t e = 0; e < 21; ++e) {
    const Color want = e == 7 ? Color::green : Color::white;
    EXPECT_EQ(firstText(supply.supplyBuyButton[e])->color, want) << e;
  }
  res().coin = 4;
  res().NMarbleCost = std::numeric_limits<double>::quiet_NaN();
  // A second pass has to recolour in both directions: button 20 turns green at exactly 4 ores, and
  // button 7 goes back to white because its price is NaN.
  supply.checkUprade();
  EXPECT_EQ(firstText(supply.supplyBuyButton[20])->color, Color::green);
  EXPECT_EQ(firstText(supply.supplyBuyButton[7])->color, Color::white);
}

TEST_F(Supply, AssigningKeepsTheWorkerSumAndTheSwitchFollowsTheWorkers) {
  res().worker = 3;
  for (int32_t slot : {0, 0, 19}) supply.addWorker(slot);
  supply.addWorker(4);
  EXPECT_EQ(lastFloating(), "No workers available");
  // The invariant is free workers plus those on every chain: 0 free, 2 on gold and 1 on slot 19
  // make 3, and the refused fourth assignment changes nothing.
  int32_t sum = res().worker;
  for (const ConversionChain& c : kConversionChainTable) sum += res().*c.workers;
  EXPECT_EQ(sum, 3);
  EXPECT_EQ(res().goldWorker, 2);
  EXPECT_TRUE(supply.autoCoinToGold);
  EXPECT_TRUE(supply.autoGenerateHM);
  supply.removeWorker(0);
  // One gold worker is still left, so the switch stays on; it goes off only with the last one.
  EXPECT_TRUE(supply.autoCoinToGold);
  supply.removeWorker(0);
  EXPECT_FALSE(supply.autoCoinToGold);
  EXPECT_EQ(res().worker, 2);

  // Nothing to take back: a large white text, placed by slot.
  clearFloatingTexts(game);
  gc.screenWidth = 1000;
  gc.screenHeight = 2000;
  supply.removeWorker(0);
  supply.removeWorker(5);
  // The first rises at the floating messages' place, the other at the
  // screen's message point: read them by place, from the bottom up.
  std::vector<ShownText> shown = floatingTexts(game);
  std::sort(shown.begin(), shown.end(),
            [](const ShownText& a, const ShownText& b) { return a.position.y < b.position.y; });
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].position.y, gc.floatextpos.y);
  EXPECT_EQ(shown[1].text, "No workers available");
  EXPECT_EQ(shown[1].size, 60);
  // The screen's middle, a little above centre, in the canvas's units.
  EXPECT_EQ(shown[1].position.x, 0);
  EXPECT_NEAR(shown[1].position.y, 57.6f, 0.01f);
  EXPECT_EQ(shown[1].direction.y, 1);
  // Refused removals must not create workers: two are free and the third is still on slot 19.
  EXPECT_EQ(res().worker, 2);
}

}  // namespace
}  // namespace fw::test
