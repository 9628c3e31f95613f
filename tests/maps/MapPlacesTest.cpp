// Every map keeps one place through drops, picks, swaps, trades, crafts,
// sorts, completions and a login.
#include <cmath>

#include "maps/MapTestKit.h"
#include "shell/PanelSwitch.h"

namespace fw::test {
namespace {

// Walks maps through the bag, the active slots, the trade slots and the result slots, and checks
// after each step that no map is lost, doubled or shown twice. A pick takes two calls:
// PopulateMaps or PopulateMapTrade chooses the target slot, then PickMap moves the chosen list
// cell there. A map in an active slot leaves the bag, while one in a trade or result slot stays in
// it. The long first test chains the steps on one game, so every step starts from what the last
// one left behind; the later tests take single rules on a fresh fixture.
TEST_F(MapTest, EveryStepLeavesEachMapInOnePlace) {
  for (int32_t i = 0; i < 8; ++i) dropCommon();
  for (int32_t i = 0; i < 8; ++i) maps.rollMap();
  ASSERT_EQ(inv.mapInv.Count(), 8);
  expectOnePlace("drop");

  ui.PopulateMaps(0);
  EXPECT_TRUE(ui.mapChange);
  const Ref<MapItem> first = mapOf(listCell(0));
  ui.PickMap(listIndex(0), nullptr, 0);
  EXPECT_EQ(mapOf(ui.mapSlotUIPicked[0]->child(0)), first);
  EXPECT_FALSE(ui.mapChange);
  expectOnePlace("pick");

  ui.PopulateMaps(0);
  ui.openMapParent();
  const Ref<MapItem> second = mapOf(listCell(0));
  ui.PickMap(listIndex(0), nullptr, 0);
  EXPECT_EQ(mapOf(ui.mapSlotUIPicked[0]->child(0)), second);
  // The old map goes to the end of the bag and its cell to the end of the list.
  EXPECT_EQ(inv.mapInv[inv.mapInv.Count() - 1], first);
  // Seven maps are in the bag with one in the slot, so index 6 is the end of the list.
  EXPECT_EQ(mapOf(listCell(6)), first);
  expectOnePlace("swap");

  ui.PopulateMaps(1);
  ui.PickMap(listIndex(0), nullptr, 0);
  ui.removeMapAll();
  // Six in the bag plus the two from slots 0 and 1.
  EXPECT_EQ(inv.mapInv.Count(), 8);
  expectOnePlace("remove all");

  for (int32_t s = 0; s < 3; ++s) {
    ui.PopulateMapTrade(s);
    ui.PickMap(listIndex(0), nullptr, 0);
    // Each pick ends trade mode, so PopulateMapTrade has to be called again for the next slot.
    EXPECT_FALSE(ui.mapTradeBool);
  }
  expectOnePlace("trade slots filled");
  gc.MaxEnemyLevel = 0;
  random.expectInt(0, 3, 1);
  attributes({4});
  ui.tradeEnter();
  // Three maps go in and one comes out: 8 - 3 + 1 = 6. The maps in the trade slots were still
  // counted in the bag.
  EXPECT_EQ(inv.mapInv.Count(), 6);
  EXPECT_EQ(mapOf(ui.mapSlotTraded->child(0))->tier, 2);
  // The last trade slot shows a map again after the trade, and the check below proves that it is
  // one still in the bag.
  EXPECT_EQ(shownCells(ui.mapSlotTradePicked[2]).size(), 1u);
  expectOnePlace("trade");

  gc.MaxEnemyLevel = 100;
  res.gold = res.parts = res.astatine = 1e6;
  maps.crafttier = 2;
  attributes({6});
  maps.craftgear();
  EXPECT_EQ(inv.mapInv.Count(), 7);
  expectOnePlace("craft");

  // Maps parked in the trade and result slots keep their one cell.
  maps.sortMaps(2);
  expectOnePlace("sort");

  ui.PopulateMaps(0);
  ui.PickMap(listIndex(0), nullptr, 0);
  // One run left, so the next calculateMaps finishes the map and must clear its slot.
  mapOf(ui.mapSlotUIPicked[0]->child(0))->enemyCount = 1;
  maps.calculateMaps();
  EXPECT_EQ(ui.mapSlotUIPicked[0]->childCount(), 0);
  EXPECT_TRUE(maps.mapBossTrigger);
  EXPECT_EQ(gc.maxMapCompleted, 1);
  expectOnePlace("completion");

  ui.PopulateMaps(3);
  ui.PickMap(listIndex(0), nullptr, 0);
  maps.calculateMaps();
  ui.ShowPanel(3);
  // Runs the login fill while slot 3 already has its cell; a second cell for the same map would
  // break the count below.
  maps.populateMaps();
  EXPECT_EQ(shownCells(ui.mapSlotUIPicked[3]).size(), 1u);
  expectOnePlace("login");
}

// If trade mode outlived the switch to slot 4, the pick would land in trade slot 1 and the map
// would stay in the bag.
TEST_F(MapTest, OpeningAnActiveSlotEndsTradeModeSoThePickLandsThere) {
  dropCommon();
  maps.rollMap();
  ui.PopulateMapTrade(1);
  ASSERT_TRUE(ui.mapTradeBool);
  ui.PopulateMaps(4);
  EXPECT_FALSE(ui.mapTradeBool);
  ui.PickMap(listIndex(0), nullptr, 0);
  EXPECT_EQ(ui.mapSlotUIPicked[4]->childCount(), 1);
  EXPECT_EQ(ui.mapSlotTradePicked[1]->childCount(), 0);
  EXPECT_EQ(inv.mapInv.Count(), 0);
}

TEST_F(MapTest, TheLockActsOnTheMapTheInfoPanelShows) {
  dropCommon();
  dropCommon();
  maps.rollMap();
  maps.rollMap();
  ui.PopulateMaps(0);
  ui.PickMap(listIndex(0), nullptr, 0);
  const Ref<MapItem> active = mapOf(ui.mapSlotUIPicked[0]->child(0));
  ui.PopulateMapTrade(0);
  ui.PickMap(listIndex(0), nullptr, 0);
  const Ref<MapItem> traded = mapOf(ui.mapSlotTradePicked[0]->child(0));
  // Opening the filled trade slot again puts its map in the info panel. The active map was picked
  // earlier, so a lock that followed the active slot would hit the wrong one.
  ui.PopulateMapTrade(0);
  maps.lockToggle->toggle()->setIsOn(true, true);
  EXPECT_TRUE(traded->locked);
  EXPECT_FALSE(active->locked);
}

TEST_F(MapTest, APooledCellReplacedAfterASortIsHandedOutOnce) {
  dropCommon();
  maps.rollMap();
  maps.sortMaps(0);
  // Every idle cell was destroyed: each hand-out makes a fresh one.
  std::vector<Ref<Node>> given;
  for (int32_t i = 0; i < 12; ++i) given.push_back(maps.mapPoolGet());
  // Every pair is compared, since a cell queued twice would come out at two different hand-outs.
  for (size_t i = 0; i < given.size(); ++i)
    for (size_t j = i + 1; j < given.size(); ++j) EXPECT_NE(given[i], given[j]);
  for (const Ref<Node>& idle : maps.mapQueue) EXPECT_FALSE(idle->activeSelf());
}

TEST_F(MapTest, AKeptDropIntoAWarmPoolMakesNoNewCell) {
  const int32_t before = ui.mapSlotParentContent->childCount();
  dropCommon();
  maps.rollMap();
  // Idle cells are already children of the list, so using one leaves the child count alone. This
  // is also why the place check counts just active cells.
  EXPECT_EQ(ui.mapSlotParentContent->childCount(), before);
  EXPECT_EQ(maps.mapQueue.size(), 9u);
}

TEST_F(MapTest, LoginDropsSpentMapsAndFillsOnlyLiveSlots) {
  // New maps have no runs left. Maps 1 and 2 get some below, so the spent ones sit at both ends of
  // the bag and 2 of 4 remain.
  for (int32_t i = 0; i < 4; ++i) inv.mapInv.Add(New<MapItem>());
  inv.mapInv[1]->enemyCount = 3;
  inv.mapInv[2]->enemyCount = 2;
  maps.mapActive[2] = New<MapItem>();
  maps.mapActive[2]->enemyCount = 5;
  // Slot 5 holds a map with no runs, so it must get no cell, unlike slot 2 with 5 runs.
  maps.mapActive[5] = New<MapItem>();  // spent
  maps.populateMaps();
  EXPECT_EQ(inv.mapInv.Count(), 2);
  EXPECT_EQ(ui.mapSlotUIPicked[2]->childCount(), 1);
  EXPECT_EQ(ui.mapSlotUIPicked[5]->childCount(), 0);
  expectOnePlace("login");
}

TEST_F(MapTest, AutomaticPlacementTakesMapsOfTierTwoUp) {
  for (int32_t t : {1, 3, 3}) {
    Ref<MapItem> m = New<MapItem>();
    m->tier = t;
    m->enemyCount = 5;
    // The bag count makes the ids differ (10, 31, 32), so the two tier 3 maps can be told apart in
    // a failure message.
    m->mapID = t * 10 + inv.mapInv.Count();
    inv.mapInv.Add(m);
  }
  // With this flag off slot 0 is expected to stay empty, and the two tier 3 maps land in slots 1
  // and 2.
  quests.mapQuestCompleted[0] = false;
  inv.autoToggle[17] = true;
  maps.populateMaps();
  ui.UpdateMapCount();
  EXPECT_EQ(ui.mapSlotUIPicked[0]->childCount(), 0);
  EXPECT_EQ(ui.mapSlotUIPicked[1]->childCount(), 1);
  EXPECT_EQ(ui.mapSlotUIPicked[2]->childCount(), 1);
  ASSERT_EQ(inv.mapInv.Count(), 1);
  EXPECT_EQ(inv.mapInv[0]->tier, 1);
  expectOnePlace("auto placement");
}

TEST_F(MapTest, SlotUpgradesPayOrbsPerStep) {
  ui.lastSlotPickedMap = 4;
  res.orb = 1000;
  maps.mapslotlevel[4] = 0;
  // The step from level 0 costs 1.2^0 + 999 = 1000, exactly what is in stock.
  ui.mapSlotUpgrade();
  EXPECT_EQ(maps.mapslotlevel[4], 1);
  EXPECT_EQ(res.orb, 0);

  ui.mapSlotScaler = 25;
  // The costs of levels 0, 1 and 2, about 3000.64 together. The long constant is the float 1.2
  // widened to double. A scaler of 25 asks for more steps, but the orbs run out after three.
  res.orb = 1000 + (1.2000000476837158 + 999) + (std::pow(1.2000000476837158, 2.0) + 999);
  maps.mapslotlevel[4] = 0;
  ui.mapSlotUpgrade();
  EXPECT_EQ(maps.mapslotlevel[4], 3);
  // Taking the costs off one by one leaves rounding errors, so the rest is compared with a
  // tolerance.
  EXPECT_NEAR(res.orb, 0, 1e-9);
}

TEST_F(MapTest, TheSumWeighsEachSlotAndSpendsOnlyTheFirstMap) {
  auto place = [&](int32_t slot, int32_t tier, int32_t quantity, float hp, int32_t enemies) {
    Ref<MapItem> m = New<MapItem>();
    m->tier = tier;
    m->quantity = quantity;
    m->hitpoints = hp;
    m->enemyCount = enemies;
    maps.mapActive[slot] = m;
    return m;
  };
  const Ref<MapItem> a = place(3, 4, 55, 1000, 5);
  const Ref<MapItem> b = place(7, 6, 0, 0, 5);
  // Level 50 weighs the slot by 1.5: hitpoints 1000 become 1500, and quantity 55 becomes 82.5, cut
  // to 82. The tiers are added unweighted, 4 + 6 = 10.
  maps.mapslotlevel[3] = 50;
  maps.populateMaps();
  maps.calculateMaps();
  // Slot 3 is the first filled slot and pays the run; slot 7 adds to the sum for free.
  EXPECT_EQ(a->enemyCount, 4);
  EXPECT_EQ(b->enemyCount, 5);
  EXPECT_EQ(maps.mapAdditive->tier, 10);
  EXPECT_EQ(maps.mapAdditive->quantity, 82);
  EXPECT_FLOAT_EQ(maps.mapAdditive->hitpoints, 1500);
}

TEST_F(MapTest, ATabSwitchClosesTheMapPanelsAndReturnsTheTradeResult) {
  for (int32_t i = 0; i < 3; ++i) dropCommon();
  for (int32_t i = 0; i < 3; ++i) maps.rollMap();
  for (int32_t s = 0; s < 3; ++s) {
    ui.PopulateMapTrade(s);
    ui.PickMap(listIndex(0), nullptr, 0);
  }
  random.expectInt(0, 3, 0);
  attributes({0});
  ui.tradeEnter();
  // Leaves trade mode on and the info panel open, so the tab switch has both to close.
  ui.PopulateMapTrade(0);
  ASSERT_GT(panelAlpha(ui.mapInfoParent), 0);
  ui.ShowPanel(3);
  EXPECT_EQ(panelAlpha(ui.mapInfoParent), 0);
  EXPECT_FALSE(ui.mapTradeBool);
  // The result cell leaves its slot while its map stays in the bag, so the check below needs it
  // back in the list.
  EXPECT_EQ(ui.mapSlotTraded->childCount(), 0);
  expectOnePlace("tab switch");
}

TEST_F(MapTest, ThePlayerOpensTheMapPageFillsASlotAndReadsTheSummary) {
  constexpr float kFrame = 1.0f / 60;
  auto tap = [&](const std::string& path) {
    const Ref<Node> n = game.screen().find(path);
    // A failed ASSERT leaves just this lambda, before the missing node is used; the test itself
    // goes on.
    ASSERT_TRUE(n) << path;
    game.screen().tap(*n);
    game.step(kFrame);
  };
  dropCommon();
  maps.rollMap();
  // The gate of slot 5 is open.
  setActive(quests.mapBlockObj[5], false);
  ui.ShowPanel(3);
  game.step(kFrame);
  tap("GameScreen/Tabs/ItemsTab/MapsOpen");
  EXPECT_GT(panelAlpha(ui.mapPanels[0]), 0);
  // Tapping the slot makes it the target, so the later tap on a list cell fills slot 5.
  game.screen().tap(*ui.mapSlotUIPicked[5]);
  game.step(kFrame);
  EXPECT_TRUE(ui.mapChange);
  game.screen().tap(*listCell(0));
  game.step(kFrame);
  EXPECT_EQ(ui.mapSlotUIPicked[5]->childCount(), 1);
  EXPECT_GT(panelAlpha(ui.mapInfoParent), 0);
  EXPECT_NE(ui.MapText->text()->text().find("Rarity: Common\nRuns: " + gc.convertValue(15) + "\n"), std::string::npos);
  maps.calculateMaps();
  // The single map sits in the slot, so the bag counts 0. Its runs went from 15 to 14 with the
  // calculateMaps above.
  EXPECT_EQ(ui.MapInvCount->text()->text(), "0 / 100");
  // The run counter of the slot is the cell's runs label.
  EXPECT_EQ(mapSlotOf(*ui.mapSlotUIPicked[5]->child(0))->ecount->text()->text(), "14");
  ui.updateAllMapInfo(0);
  // rfind from position 0 can match just at the start, so a result of 0 means the summary begins
  // with this text.
  EXPECT_EQ(ui.MapTextAll->text()->text().rfind("ALL MAPS COMBINED\n\nTier level: " + gc.convertValue(1) + "\n", 0),
            0u);
}

}  // namespace
}  // namespace fw::test
