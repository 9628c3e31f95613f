// The welcome-back estimate: the span with its cap and floor, the battles
// and their rarity split, the drops, the boosters, the town chains in their
// order and the report, on a manual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "support/ShellScreen.h"
#include "tests/economy/OfflineKit.h"

namespace fw {
namespace {

using test::OfflineGame;

// Tests the estimate made when a player returns after time away. Each test builds an OfflineGame,
// changes the drop factors, stocks or flags it is about, and calls away(), which marks the moment
// of leaving, moves the manual clock on and runs calcOffline(). Everything the estimate reads must
// therefore be set before away(). The results are then read from the controller's fields, the
// resource stocks and the text of the reward panel.
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Boosters come one per quarter hour, but a span that is an exact multiple does not earn its last
// one: 15 minutes give 0, 16 give 1, and 30 days, which hold 2,880 quarters, give 2,879. That last
// row also separates the two spans, since the credited 2,500,000 seconds would yield only 2,777.
TEST(OfflineEstimate, TheSpanIsFlooredAtAMinuteAndCappedButTheReportAndBoostersUseTheRealSpan) {
  struct Case {
    double seconds;
    bool report;
    int32_t credited;
    const char* offlineLine;
    int32_t boosters;
  } cases[] = {
      {59.9, false, 59, nullptr, 0},
      {60, true, 60, "Offline: 00H : 01M : 00S\n", 0},
      {15 * 60, true, 900, "Offline: 00H : 15M : 00S\n", 0},
      {16 * 60, true, 960, "Offline: 00H : 16M : 00S\n", 1},
      {31 * 60 + 5, true, 1865, "Offline: 00H : 31M : 05S\n", 2},
      {30 * 86400, true, 2500000, "Offline: 720H : 00M : 00S\n", 2879},
  };
  for (const Case& c : cases) {
    OfflineGame o;
    o.away(c.seconds);
    const std::string why = std::to_string(c.seconds);
    EXPECT_DOUBLE_EQ(o.gc.timeSpan.TotalSeconds(), c.seconds) << why;
    EXPECT_EQ(o.gc.online, o.g.clock->Now()) << why;
    EXPECT_EQ(o.panelUp(), c.report) << why;
    EXPECT_EQ(o.gc.offlineInProgress, c.report) << why;
    // Written also for a stay too short to report, truncated.
    EXPECT_EQ(o.gc.secondsOffline, c.credited) << why;
    // The short row carries a null offlineLine, which must not reach the string concatenation
    // below.
    if (!c.report) continue;
    // The kit sets battles of 10 seconds and the division is whole: 1,865 seconds make 186
    // battles.
    EXPECT_EQ(o.gc.offlineInterationCount, c.credited / 10) << why;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(o.report().rfind(std::string("\nWelcome back!\n\n") + c.offlineLine, 0), 0u) << o.report();
    EXPECT_EQ(o.gc.boosterOffline, c.boosters) << why;
    EXPECT_EQ(has(o.report(), ") speed boosters added to inventory!\n"), c.boosters > 0) << why;
  }
}

TEST(OfflineEstimate, ATimeBeforeTheSaveChangesNothingButThePopup) {
  OfflineGame o;
  o.gc.offlineInProgress = false;
  // An arbitrary marker: if the estimate wrote the field for a negative span, the 77 would be
  // gone.
  o.gc.secondsOffline = 77;
  o.away(-5);
  EXPECT_EQ(test::popupTexts(o.game), std::vector<std::string>{"\nHm... time manipulation? tsk tsk\n"});
  EXPECT_EQ(o.gc.secondsOffline, 77);
  EXPECT_FALSE(o.gc.offlineInProgress);
  EXPECT_FALSE(o.panelUp());
}

// Both averages are raised to 10 and written back to the controller, not just used for the sum.
// With the raised time an hour holds 3600 / 10 = 360 battles; the unraised 5 seconds would give
// 720.
TEST(OfflineEstimate, ANewAccountsShortBattlesAreRaisedToTenSecondsAndKept) {
  OfflineGame o;
  o.gc.avgBattleTime = 5;
  o.gc.avgDeathLvl = 3;
  o.away(3600);
  EXPECT_EQ(o.gc.avgBattleTime, 10);
  EXPECT_EQ(o.gc.avgDeathLvl, 10);
  EXPECT_EQ(o.gc.offlineInterationCount, 360);
  EXPECT_EQ(o.gc.levelBonus, 1);
}

// Each share is battles x weight / sum of the four weights, cut to a whole number. With 10 battles
// and weights 1, 1, 1, 0 each share is 3.33, so 3, 3 and 3 leave 1 Common. Weights that are all
// zero must not divide by zero: all 360 battles become Common.
TEST(OfflineEstimate, TheRaritySplitLeavesCommonWhatTheTruncationsLeaveOver) {
  struct Case {
    float w[4];
    double seconds;
    double boss, unique, rare, magic, common;
  } cases[] = {
      {{1, 5, 10, 20}, 3600, 10, 50, 100, 200, 0}, {{0, 0, 0, 0}, 3600, 0, 0, 0, 0, 360},
      {{1, 1, 1, 0}, 100, 3, 3, 3, 0, 1},          {{1, 1, 0, 0}, 3600, 180, 180, 0, 0, 0},
      {{1, 0, 0, 0}, 3600, 360, 0, 0, 0, 0},       {{0, 0, 1, 2}, 100, 0, 0, 3, 6, 1},
  };
  for (const Case& c : cases) {
    OfflineGame o;
    for (int32_t i = 0; i < 4; ++i) o.game.statsController().weight[i] = c.w[i];
    o.game.statsController().weight[4] = 70;  // the Common weight takes no part
    o.away(c.seconds);
    const double got[] = {o.gc.bossCount, o.gc.uniqueCount, o.gc.rareCount, o.gc.magicCount, o.gc.normalCount};
    const double want[] = {c.boss, c.unique, c.rare, c.magic, c.common};
    for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(got[k], want[k]) << c.w[0] << c.w[1] << c.w[2] << c.w[3] << " " << k;
  }
}

TEST(OfflineEstimate, DropsFollowTheBattlesTheirFactorsAndWhatResearchAndAscensionOpened) {
  OfflineGame o;
  StatsController& stats = o.game.statsController();
  const float w[] = {1, 5, 10, 20};
  for (int32_t i = 0; i < 4; ++i) stats.weight[i] = w[i];
  o.gc.avgDeathLvl = 25;
  InventoryController& inv = o.game.inventoryController();
  inv.quant = 1.5f;
  inv.coinquant = 3;
  inv.gearquant = 2;
  inv.petquant = 3;
  inv.essquant = 2;
  inv.quantsoul = 4;
  // Half of the kit's weight of 100, so the pet pieces below are halved.
  o.game.lootController().loot[2]->dropWeight = 50;
  o.away(3600);
  EXPECT_EQ(o.gc.levelBonus, 2);
  // The rarity split is 10, 50, 100 and 200 battles, as in the split test, and 1550 is their
  // weighted sum. The factors after it bring the ores to 27,900; the first 2 is the level bonus,
  // 25 / 10 cut to a whole number.
  EXPECT_DOUBLE_EQ(o.gc.coinOffline, 1550.0 * 2 * 1.5 * 3 * 2);
  // Neither "Rock ID" nor "Gear" researched, no ascension: none of those.
  EXPECT_EQ(o.gc.rockOffline, 0);
  EXPECT_EQ(o.gc.equipOffline, 0);
  EXPECT_EQ(o.gc.mapOffline, 0);
  EXPECT_FALSE(has(o.report(), "Rocks found: "));
  // 360 x 3 x 50 / 100 = 540 pieces, div 5.
  EXPECT_EQ(o.gc.petOffline, 108);
  // The expected value is divided in float as well, because 14.4 rounded to float is further from
  // the double 14.4 than EXPECT_DOUBLE_EQ tolerates.
  EXPECT_DOUBLE_EQ(o.gc.deathCount, 360.0f / 25.0f);
  EXPECT_DOUBLE_EQ(o.gc.soulOffline, o.gc.deathCount * 25 * 4);
  // Only the 10 boss battles count here: 10 x 25 x 1.5 x 2 = 750.
  EXPECT_DOUBLE_EQ(o.gc.essOffline, 10.0 * 25 * 1.5 * 2);
  // The terms are the boss, unique, rare, magic and Common shares, the last one empty: 520 / 5 x
  // 25 = 2,600. The casts keep the float rounding of 1.2.
  EXPECT_DOUBLE_EQ(o.gc.expOffline,
                   (30 + 100 + 150 + static_cast<double>(1.2f) * 200 + 0) / 5 * 25 * 1 * static_cast<double>(1.0f));
  EXPECT_TRUE(has(o.report(), "Pet pieces found: " + o.gc.convertValue(108) + "! \n"));

  // A second game with all three conditions met. Its rarity weights stay at zero, so every battle
  // is Common: 100 x 2 / 5 = 40 rocks, and 100 / 5 = 20 each for gear and maps.
  OfflineGame open;
  open.game.uiController().hideSupplyBool[9] = true;
  open.game.uiController().newAccountMapBool[24] = true;
  open.gc.ascendCount = 1;
  open.game.inventoryController().rockquant = 2;
  open.away(1000);  // 100 Common battles
  EXPECT_DOUBLE_EQ(open.gc.rockOffline, 100.0 * 1 * 1 * 1 * 2 * 100 / 100 / 5);
  EXPECT_EQ(open.gc.equipOffline, 20);
  EXPECT_EQ(open.gc.mapOffline, 20);
  EXPECT_TRUE(has(open.report(), "Rocks found: " + open.gc.convertValue(40) + "! \n"));
}

TEST(OfflineEstimate, ImpossibleGainsAreZeroedAndReported) {
  OfflineGame o;
  o.game.inventoryController().coinquant = -1;
  o.game.statsController().expquant = -2;
  // Without this flag rocks would be 0 anyway and the negative factor would never be put to the
  // test.
  o.game.uiController().hideSupplyBool[9] = true;
  o.game.inventoryController().rockquant = -1;
  setText(o.game.uiController().bugText, "");
  o.away(600);
  EXPECT_EQ(o.gc.coinOffline, 0);
  EXPECT_EQ(o.gc.rockOffline, 0);
  EXPECT_EQ(o.gc.expOffline, 0);
  const std::string bugs = firstText(o.game.uiController().bugText)->text();
  for (const char* m : {" Report Bug ID 6: Ore gain is negative! v", " Report Bug ID 7: Rock gain is negative! v",
                        " Report Bug ID 8: EXP gain is negative! v"})
    EXPECT_TRUE(has(bugs, m)) << bugs;
}

// The town chains over 100 s (10 Common battles).
struct ChainCase {
  const char* name;
  // Runs on a fresh game before the 100 seconds pass, and check runs after them. Both are plain
  // function pointers, so the lambdas in the table cannot capture anything.
  void (*set)(OfflineGame&);
  void (*check)(OfflineGame&);
};

const ChainCase kChains[] = {
    {"ores found join the stock when they do not cover the gold chain",
     [](OfflineGame& o) {
       o.game.inventoryController().quant = 12.5f;  // 250 ores found
       o.goldChain(2, 3, 100);
     },
     [](OfflineGame& o) {
       // Three workers use 300 ores in 100 seconds: 100 in stock + 250 found - 300 = 50.
       EXPECT_EQ(o.res.coin, 50);
       EXPECT_EQ(o.gc.coinOffline, 0);
       EXPECT_EQ(o.gc.towngold, 200);
       EXPECT_FALSE(has(o.report(), "Ores found: "));
       EXPECT_TRUE(has(o.report(), "Gold converted: " + o.gc.convertValue(200) + "! \n"));
     }},
    {"ores found cover the gold chain",
     [](OfflineGame& o) {
       o.game.inventoryController().quant = 50;  // 1000 ores found
       o.goldChain(2, 3, 100);
     },
     [](OfflineGame& o) {
       EXPECT_EQ(o.res.coin, 100);
       // The finds alone pay the 300 ores, so 700 of the 1,000 are left to report and the stock is
       // not touched.
       EXPECT_EQ(o.gc.coinOffline, 700);
       EXPECT_EQ(o.gc.towngold, 200);
     }},
    {"too few ores: gold for what there is",
     [](OfflineGame& o) {
       o.goldChain(2, 4, 80);  // with 20 found: 100 of the 400 needed
     },
     [](OfflineGame& o) {
       EXPECT_EQ(o.res.coin, 0);
       EXPECT_EQ(o.gc.coinOffline, 0);
       // The 100 ores last four workers 25 seconds, at 2 gold a second: 50.
       EXPECT_EQ(o.gc.towngold, 2.0 * 100 / 4);
     }},
    {"a knowledge chain that runs out shortens the orb chain",
     [](OfflineGame& o) {
       // The stock of 40 lasts 40 of the 100 seconds, and the orb chain gets only those: 3 x 40 =
       // 120.
       o.res.knowledgePerSecAdjusted = -1;
       o.res.knowledge = 40;
       o.res.orbPerSec = 3;
       o.res.orbWorker = 1;
     },
     [](OfflineGame& o) {
       EXPECT_EQ(o.res.knowledge, 0);
       EXPECT_EQ(o.gc.townorb, 120);
       EXPECT_EQ(o.gc.townkn, 0);
     }},
    {"a gold chain without gold stops every chain after it",
     [](OfflineGame& o) {
       // With no gold to draw on, the time left for later chains is zero, so their positive rates
       // earn nothing.
       o.res.goldPerSecAdjusted = -1;
       o.res.gold = 0;
       o.res.knowledgePerSecAdjusted = 1;
       o.res.knowledgeWorker = 1;
       o.res.healingHerbPerSecAdjusted = 1;
       o.res.healingHerbWorker = 1;
     },
     [](OfflineGame& o) {
       EXPECT_EQ(o.gc.townkn, 0);
       EXPECT_EQ(o.gc.townherb, 0);
       EXPECT_FALSE(has(o.report(), "converted: "));
     }},
    {"a gold chain that runs short gives the later chains its time",
     [](OfflineGame& o) {
       o.res.goldPerSecAdjusted = -2;
       // 61 gold at 2 a second last 30.5 seconds. The later chains get 30 whole seconds, and the
       // odd gold is used up too.
       o.res.gold = 61;
       o.res.healingHerbPerSecAdjusted = 1.5;
       o.res.healingHerbWorker = 1;
       o.res.hpPoolPerSec = 2;
       o.res.hpPoolWorker = 1;
       o.res.mpPoolPerSec = 4;  // no worker: no MP
     },
     [](OfflineGame& o) {
       EXPECT_EQ(o.res.gold, 0);
       EXPECT_EQ(o.gc.townherb, 1.5 * 30);
       EXPECT_EQ(o.gc.townhp, 60);
       EXPECT_EQ(o.gc.townmp, 0);
     }},
    {"a stone chain drawn down takes its running total with it",
     [](OfflineGame& o) {
       o.res.FStonePerSecAdjusted = -2;
       // Lasts 25 seconds at 2 a second, hence 25 marbles; the marble rate is not multiplied by
       // its two workers.
       o.res.FStone = 50;
       o.res.FStonelifetime = 50;
       o.res.FMarblePerSec = 1;
       o.res.FMarbleWorker = 2;
       o.res.NStonePerSecAdjusted = -1;
       o.res.NStone = 500;
       o.res.NStonelifetime = 30;  // an old save's short total stays at 0
     },
     [](OfflineGame& o) {
       EXPECT_EQ(o.res.FStone, 0);
       EXPECT_EQ(o.res.FStonelifetime, 0);
       EXPECT_EQ(o.gc.townfm, 25);
       EXPECT_EQ(o.res.NStone, 400);
       EXPECT_EQ(o.res.NStonelifetime, 0);
       EXPECT_TRUE(has(o.report(), "Fire Marbles converted: " + o.gc.convertValue(25) + "! \n"));
     }},
};

TEST(OfflineEstimate, TheTownChainsRunInTheirOrderOnWhatTheStocksHold) {
  for (const ChainCase& c : kChains) {
    // The checks sit inside lambdas, so without this trace a failure would not say which case it
    // belongs to.
    SCOPED_TRACE(c.name);
    OfflineGame o;
    o.game.inventoryController().coinquant = 1;
    c.set(o);
    o.away(100);
    c.check(o);
  }
}

}  // namespace
}  // namespace fw
