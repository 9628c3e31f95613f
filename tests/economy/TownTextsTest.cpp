// The town's texts: the supply panel's net rates and lines, the bag, the
// upgrade and research rows, and the tab buttons.
#include <gtest/gtest.h>

#include <functional>

#include "tests/economy/TownKit.h"

namespace fw::test {
namespace {

// Writes rates, stocks and counters into the record, calls the UI's refresh and compares the exact
// strings and colours on the nodes. The fixture marks the town as opened first, because the
// refresh does nothing while it is closed. One supplyText call covers the supply lines, the bag,
// the upgrades and the research rows, and it also stores the net rates back into the record. The
// last test presses the tab buttons instead and checks the panels' canvas groups.
struct TownTexts : TownKit {
  TownTexts() { ui.townOpened = true; }
  std::string rate(int32_t k) { return textOf(ui.townSupplyTextSec[k]); }
  Color rateColour() { return ui.townSupplyTextSec[0]->text()->color; }
};

TEST_F(TownTexts, TheGoldNetRateIsWhatTheOtherChainsLeave) {
  res().goldPerSec = 10;
  res().healingHerbAmount = 4;
  res().knowledgeAmount = 6;
  ui.supplyText();
  // The herb and knowledge chains take 4 and 6 of the 10 gold, which leaves exactly zero, and zero
  // is white rather than green or red.
  EXPECT_EQ(res().goldPerSecAdjusted, 0);
  EXPECT_EQ(rate(0), "0/s");
  EXPECT_EQ(rateColour(), Color::white);
  res().hpPoolAmount = 1;
  ui.supplyText();
  EXPECT_EQ(res().goldPerSecAdjusted, -1);
  EXPECT_EQ(rateColour(), Color::red);
  // The potion chain's 1 is taken from both of its inputs, so the herb rate falls below zero
  // together with the gold rate.
  EXPECT_EQ(res().healingHerbPerSecAdjusted, -1);
  // 13.5 less 4, 6 and 1 leaves 2.5: the rate text rounds it to 3, while the description keeps the
  // fraction.
  res().goldPerSec = 13.5;
  ui.supplyText();
  EXPECT_EQ(rateColour(), Color::green);
  // The rate text is the short form, the description the general one.
  EXPECT_EQ(rate(0), "3/s");
  EXPECT_TRUE(textOf(ui.townSupplyText[1]).ends_with("  |  Gold: 2.5/s")) << textOf(ui.townSupplyText[1]);
}

TEST_F(TownTexts, TheStoneRatesLoseWhatTheirMarblesTake) {
  res().NStonePerSec = 3;
  res().NMarbleAmount = 20;
  res().HStonePerSec = 5;
  res().knowledgePerSec = 7;
  res().orbAmount = 2;
  res().orbPerSec = 4;
  ui.supplyText();
  // 3 made less 20 taken: a net rate may go negative and is not held at zero.
  EXPECT_EQ(res().NStonePerSecAdjusted, -17);
  EXPECT_EQ(res().HStonePerSecAdjusted, 5);
  // The orb chain takes 2 of the 7 knowledge made, while the orb's own 4 is shown whole below.
  EXPECT_EQ(res().knowledgePerSecAdjusted, 5);
  EXPECT_EQ(rate(4), "-17/s");
  EXPECT_EQ(rate(6), "5/s");
  EXPECT_EQ(rate(7), "4/s");
}

TEST_F(TownTexts, WithTheTownClosedNothingChanges) {
  ui.townOpened = false;
  res().goldPerSec = 10;
  res().goldPerSecAdjusted = 3;
  setText(ui.townSupplyText[0], "old");
  setText(ui.resourcesText[0], "old");
  ui.supplyText();
  ui.UpdateInventory();
  // A recomputed net rate would be 10, so the 3 shows that the stored value is left stale too, not
  // only the texts.
  EXPECT_EQ(res().goldPerSecAdjusted, 3);
  EXPECT_EQ(textOf(ui.townSupplyText[0]), "old");
  EXPECT_EQ(textOf(ui.resourcesText[0]), "old");
}

TEST_F(TownTexts, TheSupplyLinesCountWorkersNotTheWorkerFactor) {
  res().worker = 2;
  res().workerOwned = 7;
  res().workerCost = 512;
  res().coin = 1500;
  res().goldWorker = 3;
  res().goldCounter = 2;
  // A factor of 4 would turn the gold line into 12 Ore and 24 Gold if the texts used it; they show
  // 3 workers for 3 Ore, times the counter of 2 for 6 Gold.
  res().workerScaling = 4;
  res().NMarbleWorker = 2;
  res().NMarbleCounter = 3;
  res().gold = 2500;
  res().normalRock = 12.5;
  res().NStone = 7;
  res().NMarblePerSec = 1e-5;
  res().CMarbleWorker = 3;
  res().CMarbleScaling = 2.5;
  res().healingHerb = 3.5;
  ui.supplyText();
  // Text 0 is the hiring line, so each chain's description sits one index after its rate: gold is
  // description 1 but rate 0.
  EXPECT_EQ(textOf(ui.townSupplyText[0]), "Hire a new worker (W). Current: 2/7\nCost: 512 Ore(s)  |  Bag: 1.5K Ore(s)");
  EXPECT_EQ(textOf(ui.townSupplyWorkerText), "WORKERS: 2 / 7");
  EXPECT_EQ(textOf(ui.townSupplyText[1]),
            "Convert 3 Ore to 6 Gold per second.\nW: 3  |  Bag: 1.5K Ore(s)  |  Gold: 0/s");
  // Marble input is workers times the scaling, 2 x 10 = 20, and output is workers times the
  // counter, 2 x 3 = 6. The 12.5 rocks are shown rounded as 13, but the tiny rate keeps its
  // exponent form instead of becoming 0.
  EXPECT_EQ(textOf(ui.townSupplyText[6]),
            "Convert 20 N. Rock & Stone & Gold to 6 N. Marble per second.\nW: 2  |  Bag: 13 N. Rock(s) : 7 Stone : "
            "2.5K Gold  |  NM: 1E-05/s");
  // The scaling may be fractional: 3 workers x 2.5 take 7.5, and with the counter still at 1 they
  // give 3.
  EXPECT_EQ(textOf(ui.townSupplyText[18]),
            "Convert 7.5 C. Rock & Stone & Gold to 3 C. Marble per second.\nW: 3  |  Bag: 0 C. Rock(s) : 0 Stone : "
            "2.5K Gold  |  CM: 0/s");
  EXPECT_EQ(textOf(ui.townSupplyText[3]),
            "Convert 0 Herb & Gold to 0 Health Potion per second.\nW: 0  |  Bag: 4 Herbs  |  HP: 0/s");
  EXPECT_EQ(textOf(ui.townSupplyText[8]),
            "Convert 0 Knowledge & Gold to 0 Orb per second.\nW: 0  |  Bag: 2.5K Gold : 0 KN  |  Orb: 0/s");
  EXPECT_EQ(textOf(ui.townSupplyText[11]),
            "Convert 0 I. Rock & Gold to 0 I. Stone per second.\nW: 0  |  Bag: 0 I. Rock(s) : 2.5K Gold  |  IS: 0/s");
  // The worker counts have no hiring line in front, so index 0 is already the gold chain.
  EXPECT_EQ(textOf(ui.townSupplyTextWorker[0]), "3");
}

TEST_F(TownTexts, TheBagUpgradeAndResearchRows) {
  res().coin = 12;
  res().parts = 3500;
  ui.supplyText();
  EXPECT_EQ(textOf(ui.resourcesText[0]), "12");
  EXPECT_EQ(textOf(ui.resourcesText[35]), "3.5K");
  EXPECT_EQ(textOf(ui.goldText), "$0");
  EXPECT_EQ(textOf(ui.townUpgradeText[0]), "+1 Gold per Ore conversion  |  Level: 0\nCost: 50 Gold  |  Bag: 0 Gold");
  EXPECT_EQ(textOf(ui.townUpgradeText[6]),
            "+1 Knowledge per Gold conversion  |  Level: 0\nCost: 100 Gold  |  Bag: 0 Gold");
  EXPECT_EQ(textOf(ui.townResearchText[0]), "Learn to gather Healing Herbs\nCost: 10 Knowledge  |  Bag: 0 Knowledge");
  EXPECT_EQ(textOf(ui.townResearchText[36]), "Worker +1 effectiveness\nCost: 500.0M Knowledge  |  Bag: 0 Knowledge");
}

TEST_F(TownTexts, EachTabShowsOnePanel) {
  struct Tab {
    void (UIController::*press)();
    Ref<Node> UIController::*panel;
  };
  // Supply comes twice at the end, so that pressing the tab that is already open must leave it
  // open.
  const Tab tabs[] = {{&UIController::townBagButton, &UIController::townBagPanel},
                      {&UIController::townUpgradeButton, &UIController::townUpgradePanel},
                      {&UIController::townResearchButton, &UIController::townResearchPanel},
                      {&UIController::townAutoButton, &UIController::townAutoPanel},
                      {&UIController::townSupplyButton, &UIController::townSupplyPanel},
                      {&UIController::townSupplyButton, &UIController::townSupplyPanel}};
  for (const Tab& tab : tabs) {
    std::invoke(tab.press, ui);
    for (Ref<Node> UIController::*p :
         {&UIController::townSupplyPanel, &UIController::townBagPanel, &UIController::townUpgradePanel,
          &UIController::townResearchPanel, &UIController::townAutoPanel}) {
      // Member pointers are compared, so the pressed tab's panel is picked by which field it is,
      // not by the node it holds.
      const bool on = p == tab.panel;
      EXPECT_EQ((ui.*p)->canvasGroup()->alpha(), on ? 1.0f : 0.0f);
      // Visibility and input have to change together, so a faded-out panel does not stay
      // interactable.
      EXPECT_EQ((ui.*p)->canvasGroup()->interactable, on);
    }
  }
}

}  // namespace
}  // namespace fw::test
