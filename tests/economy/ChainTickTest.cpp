// The conversion ticks on the virtual clock, and the frame step that starts
// them.
#include <gtest/gtest.h>

#include <vector>

#include "economy/ConversionChains.h"
#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "maps/PetController.h"
#include "records/EquipItem.h"
#include "records/PetItem.h"
#include "records/TreeItem.h"
#include "tests/economy/TownKit.h"

namespace fw::test {
namespace {

using R = Resources;
using S = SupplyController;

// Each test staffs a chain and steps the frames by hand, so the progress of a tick is exact. A
// chain takes its inputs in the frame that starts a tick, and the product arrives in a later
// frame, once progress has gone past 1. Whatever a test changes between those two frames shows
// which values are fixed at the start and which are read at the end.
struct Ticks : TownKit {};

// The starting frame shows progress 0 and each later one adds 0.25, so the fifth shows exactly 1.
// Reaching 1 does not end the tick, only passing it does. A quarter is exact in a float, which
// keeps this edge stable.
TEST_F(Ticks, AQuarterSecondFrameFillsTheBarInFiveFramesAndEndsInTheSixth) {
  res().coin = 10;
  staff(&R::goldWorker, &S::autoCoinToGold, 1);
  const std::vector<float> bar = {0, 0.25f, 0.5f, 0.75f, 1};
  for (size_t frame = 0; frame < bar.size(); ++frame) {
    game.step(0.25f);
    EXPECT_FLOAT_EQ(fill(0), bar[frame]) << "frame " << frame + 1;
    EXPECT_TRUE(supply.generatingGold) << "frame " << frame + 1;
    EXPECT_EQ(res().gold, 0) << "frame " << frame + 1;
  }
  // The single ore went when the tick began; the frames in between take no more.
  EXPECT_EQ(res().coin, 9);
  game.step(0.25f);  // the sixth: progress 1.25 ends it
  EXPECT_EQ(res().gold, 1);
  EXPECT_EQ(res().goldPerSec, 1);
  EXPECT_FALSE(supply.generatingGold);
  EXPECT_FLOAT_EQ(fill(0), 1);
  EXPECT_EQ(res().coin, 9);
  game.step(0.25f);  // the seventh starts the next
  EXPECT_EQ(res().coin, 8);
  EXPECT_TRUE(supply.generatingGold);
  EXPECT_FLOAT_EQ(fill(0), 0);
}

TEST_F(Ticks, AtSpeedFourATickIsAQuarterAndItsRateStaysOneTicksOutput) {
  game.battleController().gameSpeed = 4;
  res().coin = 100;
  res().goldCounter = 3;
  staff(&R::goldWorker, &S::autoCoinToGold, 2);
  for (int i = 0; i < 3; ++i) game.step(0.1f);  // progress 0.4, 0.8, 1.2
  EXPECT_EQ(res().gold, 0);
  // At speed 4 a 0.1 s frame adds 0.4 of a tick. The first frame starts at 0, the next two reach
  // 0.4 and 0.8, and this fourth one passes 1.
  game.step(0.1f);
  EXPECT_EQ(res().gold, 6);
  // Two workers x counter 3 give 6. The rate is not multiplied by the speed, which would read 24.
  EXPECT_EQ(res().goldPerSec, 6);
  // A later change of speed leaves a running tick alone.
  game.step(0.1f);
  // The second tick has already begun at speed 4, and it keeps that pace. If the speed were read
  // in every frame, the last step below would only bring progress to 0.3 and the gold would stay
  // at 6.
  game.battleController().gameSpeed = 1;
  game.step(0.1f);
  game.step(0.1f);
  EXPECT_EQ(res().gold, 6);
  game.step(0.1f);  // the fourth frame of the tick, as at speed 4
  EXPECT_EQ(res().gold, 12);
}

TEST_F(Ticks, TheGoldChainTakesOneOrePerWorkerAndNeedsAWholeOne) {
  res().goldCounter = 3;
  staff(&R::goldWorker, &S::autoCoinToGold, 1);
  res().coin = 0.5;
  game.step(0.25f);
  EXPECT_FALSE(supply.generatingGold);
  // A start that is refused must leave the input untouched.
  EXPECT_EQ(res().coin, 0.5);
  res().coin = 1.5;
  game.advance(2.0, 0.25f);
  // One ore is used and gives 3 gold by the counter. The 0.5 left over cannot start a second tick
  // in the frames that remain.
  EXPECT_EQ(res().gold, 3);
  EXPECT_EQ(res().coin, 0.5);
}

TEST_F(Ticks, AMarbleWorkerMovesTheScalingOfEachInputAndLowersTheStoneTotal) {
  staff(&R::NMarbleWorker, &S::autoGenerateNM, 2);
  res().gold = 20;
  res().normalRock = 20;
  res().NStone = 19;
  // Two workers need 2 x 10 = 20 of each input. The refused start takes no gold or rock either, or
  // the next step, which adds just one stone, could not begin.
  game.step(0.25f);
  EXPECT_FALSE(supply.generatingNM) << "19 stones are short of 20";
  res().NStone = 20;
  game.step(0.25f);
  EXPECT_TRUE(supply.generatingNM);
  EXPECT_EQ(res().gold, 0);
  EXPECT_EQ(res().normalRock, 0);
  EXPECT_EQ(res().NStone, 0);
  // Only the current stock of stone was set, so its running total begins at 0 and ends below it.
  EXPECT_EQ(res().NStonelifetime, -20);
  game.advance(1.5, 0.25f);
  EXPECT_EQ(res().NMarble, 2);
  EXPECT_EQ(res().NMarblelifetime, 2);
  EXPECT_EQ(res().NMarblePerSec, 2);
  // This amount is the input moved per tick, 20, while the rate above is the marble made from it,
  // 20 / 10 = 2.
  EXPECT_EQ(res().NMarbleAmount, 20);
}

TEST_F(Ticks, TheChaosMarbleScalingIsADouble) {
  res().CMarbleScaling = 2.5;
  staff(&R::CMarbleWorker, &S::autoGenerateCM, 2);
  res().gold = res().ChaosRock = res().CStone = 5;
  game.advance(1.5, 0.25f);
  // Two workers x 2.5 take all 5. A scaling cut to the whole number 2 would take 4 and leave 1
  // behind.
  EXPECT_EQ(res().CStone, 0);
  EXPECT_EQ(res().CMarble, 2);  // 5 x 1 / 2.5
}

TEST_F(Ticks, ThePoolBonusesMultiplyTheHpProduct) {
  res().hpPoolCounter = 2;
  // The bonuses are percentages, and each is a factor of its own: 50 means x 1.5. Added together
  // first they would give 2 x 3.75 = 7.5 instead of 15.
  game.treeController().treeAdditive->hpsupply = 50;
  game.petController().petAdditive->hpsupply = 25;
  res().hpPoolGlobal = 100;
  game.equipController().equipAdditive->hpsupply = 100;
  game.equipController().equipAdditive->mpsupply = 300;  // the MP chain's, not read here
  staff(&R::hpPoolWorker, &S::autoGenerateHP, 1);
  res().gold = res().healingHerb = 1;
  game.advance(1.5, 0.25f);
  // 1 x 2 x 1.5 x 1.25 x 2 x 2 (no perk)
  EXPECT_EQ(res().hpPool, 15);
  EXPECT_EQ(res().hpPoolPerSec, 15);
  EXPECT_EQ(res().hpPoolAmount, 1);
}

// With gold for one chain only, the chain the frame step visits first
// starts, whatever their slots.
TEST_F(Ticks, WhenGoldIsShortTheFirstChainVisitedStarts) {
  struct Case {
    int32_t first, second;  // chain slots, `first` visited first
  };
  // The pair 6 and 1 shows that slot numbers do not set the order. A new game for each pair keeps
  // one pair's ticks and gold out of the next.
  const Case cases[] = {{6, 1}, {1, 2}, {3, 4}, {5, 7}, {7, 8}, {17, 18}};
  for (const Case& c : cases) {
    TestGame t2{false, true};
    Game& g = *t2.game;
    SupplyController& s = g.supplyController();
    Resources& r = openTown(g);
    r.workerScaling = 5;
    for (int32_t slot : {c.first, c.second}) {
      const ConversionChain& chain = chainAtSlot(slot);
      r.*chain.workers = 1;
      s.*chain.automated = true;
      // Plenty of every input but gold; a marble worker moves 10 units.
      for (double R::*input : chain.inputs)
        if (input && input != &R::gold) r.*input = 1000;
    }
    const ConversionChain& a = chainAtSlot(c.first);
    // One worker at scaling 5 needs 5 gold, or 5 x 10 = 50 in a marble chain. That is exactly one
    // start, so the second chain finds 0.
    r.gold = a.kind == ChainKind::Marble ? 50 : 5;
    g.step(0.25f);
    EXPECT_TRUE(s.*a.busy) << c.first << " before " << c.second;
    EXPECT_FALSE(s.*chainAtSlot(c.second).busy) << c.first << " before " << c.second;
    EXPECT_EQ(r.gold, 0);
  }
}

TEST_F(Ticks, ATickThatLosesItsWorkersStillEndsThenTheRatesReadZero) {
  staff(&R::hpPoolWorker, &S::autoGenerateHP, 1);
  res().worker = 0;
  res().gold = res().healingHerb = 1;
  game.step(0.25f);
  supply.removeWorker(2);
  EXPECT_FALSE(supply.autoGenerateHP);
  // Five more frames bring progress to 1.25. The product is still 1 although the worker has gone,
  // so the quantity was fixed when the tick began.
  game.advance(1.25, 0.25f);
  EXPECT_EQ(res().hpPool, 1);
  EXPECT_FALSE(supply.generatingHP);
  // The tick ended in the frame after the last step; the next frame's step
  // finds the chain off.
  game.step(0.25f);
  EXPECT_EQ(res().hpPoolPerSec, 0);
  EXPECT_EQ(res().hpPoolAmount, 0);
}

TEST_F(Ticks, ALevelBoughtDuringATickCountsForItsProduct) {
  res().coin = 1;
  staff(&R::goldWorker, &S::autoCoinToGold, 1);
  game.step(0.25f);
  res().gold = 50;
  // The level costs the 50 gold and raises the counter from 1 to 2 while the tick runs. The
  // product is 2 because the counter is read at the end, unlike the input, which was taken at the
  // start.
  supply.purchaseSupply(1);
  EXPECT_EQ(res().gold, 0);
  game.advance(1.5, 0.25f);
  EXPECT_EQ(res().gold, 2);
}

TEST_F(Ticks, TheOrbTotalStopsGrowingOnceAboveItsCap) {
  struct Case {
    double total, after;
  };
  // The check comes before the addition: a total not yet above the cap takes the whole product and
  // may pass it, here by 2. One that is already above stays as it is. The orbs themselves are
  // credited either way.
  const Case cases[] = {{1932735232.0, 1932735234.0}, {1932735233.0, 1932735233.0}};
  for (const Case& c : cases) {
    TestGame t2{false, true};
    Game& g = *t2.game;
    SupplyController& s = g.supplyController();
    Resources& r = openTown(g);
    r.orbCounter = 2;
    r.orbWorker = 1;
    s.autoGenerateOB = true;
    r.gold = r.knowledge = 1;
    r.orblifetime = c.total;
    g.advance(1.5, 0.25f);
    EXPECT_EQ(r.orb, 2);
    EXPECT_EQ(r.orblifetime, c.after) << c.total;
  }
}

TEST_F(Ticks, GoldAbove24ShowsTheKnowledgeRowsEveryTickAndKnowledgeAbove9TheResearch) {
  // The row is hidden although its flag says it was revealed. The tick must show it again without
  // being stopped by that flag.
  ui.hideSupply[12]->setActive(false);
  ui.hideSupplyBool[12] = true;
  res().coin = 100;
  res().goldCounter = 25;
  staff(&R::goldWorker, &S::autoCoinToGold, 1);
  game.advance(1.5, 0.25f);
  EXPECT_TRUE(ui.hideSupply[12]->activeSelf());
  EXPECT_TRUE(ui.hideSupply[26]->activeSelf());
  EXPECT_TRUE(ui.hideSupplyBool[26]);

  // The gold tick has just ended, and switching the chain off before the next frame keeps another
  // from starting and changing the gold set here.
  supply.autoCoinToGold = false;
  res().gold = 9;
  staff(&R::knowledgeWorker, &S::autoGenerateKN, 9);
  res().knowledgeCounter = 1;
  game.advance(1.5, 0.25f);
  EXPECT_EQ(res().knowledge, 9);
  EXPECT_FALSE(ui.hideSupplyBool[24]) << "exactly 9 reveals nothing";
  EXPECT_FALSE(ui.hideSupply[23]->activeSelf());
  res().gold += 1;
  staff(&R::knowledgeWorker, &S::autoGenerateKN, 1);
  game.advance(1.5, 0.25f);
  EXPECT_TRUE(ui.hideSupplyBool[24]);
  EXPECT_TRUE(ui.hideSupply[23]->activeSelf());
  EXPECT_TRUE(ui.hideSupply[24]->activeSelf());
}

TEST_F(Ticks, ATickLoadedOverCreditsTheRecordCurrentAtItsEnd) {
  res().coin = 1;
  staff(&R::goldWorker, &S::autoCoinToGold, 1);
  game.step(0.25f);
  Ref<Resources> loaded = New<Resources>();
  *loaded = res();
  loaded->gold = 100;
  const Ref<Resources> old = supply.resources;
  supply.resources = loaded;
  game.advance(1.5, 0.25f);
  // 100 + 1: the tick looks up the current record when it ends. Holding on to the one it started
  // with would pay into a record no longer in use.
  EXPECT_EQ(loaded->gold, 101);
  EXPECT_EQ(old->gold, 0);
}

}  // namespace
}  // namespace fw::test
