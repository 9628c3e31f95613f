// Hero training: prices and levels, the buy multiplier, buy-all, the
// automatic training after a battle, the raise routine, the toggles and the
// short arrays of an old save.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "battle/BattleController.h"
#include "economy/SupplyController.h"
#include "hero/TrainingSlots.h"
#include "maps/InventoryController.h"
#include "persistence/SaveLoadController.h"
#include "persistence/SessionKit.h"
#include "records/Resources.h"
#include "records/SaveData.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"
#include "support/TestGame.h"

namespace fw {
namespace {

// Covers hero training from a single purchase up to a restart of the game. SpendCoins buys levels
// of one row with that row's stock, buyAll and autoTrain choose rows for it, and each purchase
// raises one hero field and sets the next price. Rows are reached through the kTrainingSlots
// table, so tests name a row by number and find its stock and field there. Several tests build a
// fresh rig per case because levels, prices and stocks carry over between purchases. The later
// tests cover the toggles, short arrays from a save, and saving and loading.
constexpr float kFrame = 1.0f / 60;

// How many training routines live.
struct LiveRoutines : Recorder {
  // Raised when a routine starts and lowered when it is stopped or finishes, so 0 means that none
  // is left waiting.
  int live = 0;
  void started(std::string_view, const void*, GroupId) override { ++live; }
  void stopped(std::string_view, const void*, GroupId) override { --live; }
  void finished(std::string_view, const void*, GroupId) override { --live; }
};

// A game without a screen, with the price base the base stats set.
struct TrainingRig {
  // Prices grow by powers of this base, so it has to be set before anything is bought.
  TrainingRig() { stats.statBase = 1.12f; }

  test::TestGame g;
  Game& game = *g.game;
  StatsController& stats = game.statsController();
  InventoryController& inv = game.inventoryController();
  UIController& ui = game.uiController();
  Resources& res = *game.supplyController().resources;
  UnitStats& hero = *stats.heroStats;

  // Several rows can point at the same stock, so writing one row's stock may change what another
  // row can spend.
  double& stock(int32_t slot) { return res.*kTrainingSlots[slot].stock; }
  double& field(int32_t slot) { return hero.*kTrainingSlots[slot].field; }
  // The price of the next purchase at `level`, with the float base widened.
  static double price(int32_t level) {
    // The base must be widened from float: the exact comparisons would fail against a plain double
    // 1.12, whose digits differ. Level 2 gives 1.12^2 + 2 = 3.2544.
    return std::pow(static_cast<double>(1.12f), static_cast<double>(static_cast<float>(level))) + level;
  }
};

class Training : public ::testing::Test, protected TrainingRig {};

TEST_F(Training, PricesRiseWithTheLevel) {
  // Ample for the whole climb to level 50; with too little, the count would stop rising and the
  // loop below would not end.
  stock(0) = 1e6;
  struct Step {
    int32_t level;
    double shown;  // to six significant digits
  };
  const Step steps[] = {{2, 3.2544}, {3, 4.40493}, {10, 13.1058}, {50, 339.002}};
  // The first price is a stored 1.0 and not the formula, which would give 1.12 + 1 = 2.12 at level
  // 1.
  EXPECT_EQ(stats.statCost[0], 1.0);
  EXPECT_EQ(stats.statCount[0], 1);
  double paid = 0;
  for (const Step& s : steps) {
    while (stats.statCount[0] < s.level) {
      paid += stats.statCost[0];
      inv.SpendCoins(0);
    }
    SCOPED_TRACE(s.level);
    EXPECT_EQ(stats.statCost[0], price(s.level));
    EXPECT_NEAR(stats.statCost[0], s.shown, s.shown * 5e-6);
  }
  // The game subtracts price by price while the test sums first, so rounding may differ slightly;
  // this comparison allows a few units in the last place.
  EXPECT_DOUBLE_EQ(stock(0), 1e6 - paid);
  // Going from level 1 to 50 takes 49 purchases of 1.0 each.
  EXPECT_EQ(field(0), 49.0);
}

TEST_F(Training, TheMultiplierRepeatsUntilTheStockRunsShort) {
  ui.trainSlotScaler = 5;
  stock(6) = 10;
  const double before = field(6);
  inv.SpendCoins(6);
  // 1.0 + 3.2544 + 4.40493 paid, then two repetitions that cannot pay.
  EXPECT_NEAR(stock(6), 1.34067, 5e-6);
  // An exact comparison works here because the subtractions run in the same order as the
  // purchases.
  EXPECT_EQ(stock(6), 10 - 1.0 - price(2) - price(3));
  // The multiplier counts attempts, not successes: three of the five raise the level from 1 to 4,
  // and the next price, 1.12^4 + 4 = 5.57352, is more than the 1.34067 left.
  EXPECT_EQ(stats.statCount[6], 4);
  EXPECT_NEAR(stats.statCost[6], 5.57352, 5e-6);
  // Each raise is made inside its purchase.
  EXPECT_EQ(field(6), before + 3.0);
}

TEST_F(Training, NothingIsBoughtOrChanged) {
  struct Case {
    const char* what;
    int32_t slot;
    int32_t scaler;
    double stock;
    double cost;
  };
  // Comparisons with NaN are false, so a check that merely refuses when the stock is below the
  // price would let it through. The purchase must require that the stock covers the price.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"short stock", 4, 1, 0.5, 1},          {"multiplier 0", 4, 0, 100, 1},
      {"multiplier below 0", 4, -3, 100, 1},  {"stock not a number", 4, 1, nan, 1},
      {"price not a number", 4, 1, 100, nan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.trainSlotScaler = c.scaler;
    stock(c.slot) = c.stock;
    stats.statCost[c.slot] = c.cost;
    const double before = field(c.slot);
    inv.SpendCoins(c.slot);
    EXPECT_EQ(stats.statCount[c.slot], 1);
    EXPECT_EQ(field(c.slot), before);
    // NaN does not equal itself, so the unchanged stock cannot be compared in that case.
    if (!std::isnan(c.stock)) {
      EXPECT_EQ(stock(c.slot), c.stock);
    }
  }
  // Rows outside 0 to 31 buy nothing and touch nothing.
  ui.trainSlotScaler = 1;
  for (int32_t s = 0; s < kTrainingSlotCount; ++s) stock(s) = 100;
  // One step outside the table on either side; with 100 in the stocks, a lack of money cannot be
  // what stops the purchase.
  inv.SpendCoins(-1);
  inv.SpendCoins(32);
  for (int32_t s = 0; s < kTrainingSlotCount; ++s) EXPECT_EQ(stats.statCount[s], 1) << s;
  EXPECT_EQ(res.soul, 100);
}

TEST_F(Training, BuyAllTakesEveryOtherRowUpTo27) {
  struct Case {
    int32_t argument;
    int32_t firstRow;
  };
  // An argument of 0 takes the even rows; 1 and 7 both take the odd ones, so any value tried other
  // than 0 acts like 1.
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{7, 1}}) {
    SCOPED_TRACE(c.argument);
    // A fresh game per case, since the levels bought in one round would spoil the counts of the
    // next.
    TrainingRig t;
    for (int32_t s = 0; s < kTrainingSlotCount; ++s) t.stock(s) = 1;
    t.inv.buyAll(c.argument);
    for (int32_t s = 0; s < kTrainingSlotCount; ++s) {
      // Rows 28 to 31, paid with souls and essences, are left out, so those two stocks keep their
      // unit.
      const bool bought = s < 28 && s % 2 == c.firstRow;
      EXPECT_EQ(t.stats.statCount[s], bought ? 2 : 1) << s;
    }
    // Two rows share each stone and marble stock: one unit bought one row.
    EXPECT_EQ(t.res.NStone, 0);
    EXPECT_EQ(t.res.soul, 1);
    EXPECT_EQ(t.res.essence, 1);
  }
  // With empty stocks the same call passes over the rows and changes no level.
  TrainingRig empty;
  empty.inv.buyAll(0);
  for (int32_t s = 0; s < kTrainingSlotCount; ++s) EXPECT_EQ(empty.stats.statCount[s], 1) << s;
}

TEST_F(Training, AutomaticTrainingServesTheFlagsInOrder) {
  struct Case {
    const char* what;
    std::initializer_list<int32_t> flags;
    double stones, marbles, souls, essences;
    std::initializer_list<int32_t> bought;
  };
  // Flags 0 and 1 are damage and armour of one element, and each flag covers a stone row and a
  // marble row: flag 0 serves rows 0 and 2. With one stone for both flags, flag 0 comes first and
  // row 1 gets nothing. Flags 14 and 15 stand for HP and MP.
  const Case cases[] = {
      {"one stone: percent damage before percent armour", {0, 1}, 1, 0, 0, 0, {0}},
      {"damage and armour with a unit of each", {0, 1}, 1, 1, 0, 0, {0, 2}},
      {"HP: souls to row 28, essences to row 30", {14}, 0, 0, 1, 1, {28, 30}},
      {"MP with souls only", {15}, 0, 0, 1, 0, {29}},
      {"the claim and map flags train nothing", {16, 17}, 9, 9, 9, 9, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TrainingRig t;
    for (int32_t k : c.flags) t.inv.autoToggle[k] = true;
    t.res.NStone = c.stones;
    t.res.NMarble = c.marbles;
    t.res.soul = c.souls;
    t.res.essence = c.essences;
    t.inv.autoTrain();
    for (int32_t s = 0; s < kTrainingSlotCount; ++s) {
      // A row is expected at level 2 if the case lists it and at level 1 if not, so an unwanted
      // purchase fails as surely as a missing one.
      bool want = false;
      for (int32_t b : c.bought) want = want || b == s;
      EXPECT_EQ(t.stats.statCount[s], want ? 2 : 1) << s;
    }
  }
}

TEST_F(Training, AutomaticTrainingBuysUpToTheMultiplierPerRow) {
  ui.trainSlotScaler = 10;
  inv.autoToggle[4] = true;  // Ice damage: rows 8 and 10
  // The stock is the exact sum of the first three prices, so three of the ten attempts succeed,
  // the level reaches 4 and nothing remains. Half a marble is below the first price of 1, so row
  // 10 stays at level 1 and keeps its stock.
  res.IStone = 1 + price(2) + price(3);
  res.IMarble = 0.5;
  inv.autoTrain();
  EXPECT_EQ(stats.statCount[8], 4);
  EXPECT_EQ(stats.statCount[10], 1);
  EXPECT_EQ(res.IMarble, 0.5);
  EXPECT_EQ(res.IStone, 0);
}

TEST_F(Training, TheRaiseRoutineWaitsOneHundredthOfABattleSecond) {
  LiveRoutines routines;
  game.scheduler().setRecorder(&routines);
  // At speed 2 a hundredth of a battle second lasts 0.005 real seconds, less than one frame of
  // about 0.0167, so a single step is enough to end the routine.
  game.battleController().gameSpeed = 2;
  stock(30) = 1;
  const double before = hero.pbHP;
  inv.SpendCoins(30);
  // The raise is there before any frame has run; the routine that is still alive merely waits, and
  // ending it must not raise the field a second time.
  EXPECT_EQ(hero.pbHP, before + 1.0);
  EXPECT_EQ(routines.live, 1);
  game.step(kFrame);
  EXPECT_EQ(routines.live, 0);
  EXPECT_EQ(hero.pbHP, before + 1.0);

  // A routine of several steps raises once per wait; a row outside the
  // table raises nothing.
  game.scheduler().start(&inv, stats.heroTrain(1, 3), 0, "heroTrain");
  game.scheduler().start(&inv, stats.heroTrain(40, 3), 0, "heroTrain");
  // The first raise comes at the start itself; the other two follow after their waits, which
  // brings the total to 3.0.
  EXPECT_EQ(hero.pPArmor, 1.0);
  game.advance(0.1, kFrame);
  EXPECT_EQ(hero.pPArmor, 3.0);
  // The routine for row 40 raises nothing but still has to run to its end.
  EXPECT_EQ(routines.live, 0);
  // The recorder is a local of this test and the game outlives it, so the scheduler must let go of
  // it first.
  game.scheduler().setRecorder(nullptr);
}

TEST_F(Training, TogglesAndFlags) {
  // The fixture's game has no screen and so no toggles; this test needs one that has.
  test::TestGame scene(false, true);
  InventoryController& i = scene.game->inventoryController();
  ASSERT_EQ(i.autoToggles.Length(), 18);
  for (int32_t k = 0; k < 18; ++k) ASSERT_TRUE(i.autoToggles[k] && i.autoToggles[k]->toggle()) << k;
  for (int32_t k = 0; k < 18; ++k) EXPECT_FALSE(i.autoToggle[k]) << k;
  Toggle& t = *i.autoToggles[5]->toggle();
  // With the second argument true the change runs the toggle's handler, which copies the new state
  // into the flag of the same index.
  t.setIsOn(true, true);
  EXPECT_TRUE(i.autoToggle[5]);
  t.setIsOn(false, true);
  EXPECT_FALSE(i.autoToggle[5]);

  // A load's flags reach the toggles without their handlers.
  i.autoToggle = Array<bool>::New(18);
  // Entry 17 is the last flag, so this also checks that the loop over the toggles reaches the end.
  i.autoToggle[3] = i.autoToggle[17] = true;
  i.autoTrainSet();
  for (int32_t k = 0; k < 18; ++k) EXPECT_EQ(i.autoToggles[k]->toggle()->isOn(), k == 3 || k == 17) << k;
}

TEST_F(Training, AShortStoredArrayIsExtendedAfterALoad) {
  inv.autoToggle = Array<bool>::Of({true, false, true});
  // Three arrays of different short lengths, so each must be extended by its own missing part.
  stats.statCount = Array<int32_t>::Of({5, 6});
  stats.statCost = Array<double>::Of({7.5});
  game.gameController().gameVersionStored = 0.5f;
  Ref<SaveData> record = New<SaveData>();
  game.saveLoadController().initForExistingPlayer(*record);
  ASSERT_EQ(inv.autoToggle.Length(), 18);
  ASSERT_EQ(stats.statCount.Length(), 32);
  ASSERT_EQ(stats.statCost.Length(), 32);
  EXPECT_TRUE(inv.autoToggle[0]);
  EXPECT_TRUE(inv.autoToggle[2]);
  // Added entries get the values of a row nobody has trained: flag off, level 1, price 1.0. The
  // stored entries before them stay as they were.
  for (int32_t k = 3; k < 18; ++k) EXPECT_FALSE(inv.autoToggle[k]) << k;
  EXPECT_EQ(stats.statCount[0], 5);
  EXPECT_EQ(stats.statCount[1], 6);
  EXPECT_EQ(stats.statCost[0], 7.5);
  for (int32_t s = 2; s < 32; ++s) EXPECT_EQ(stats.statCount[s], 1) << s;
  for (int32_t s = 1; s < 32; ++s) EXPECT_EQ(stats.statCost[s], 1.0) << s;

  // Every row and flag can then be bought and read.
  inv.autoToggle[15] = true;
  // One soul pays for one level of row 29, an entry that did not exist in the short arrays.
  res.soul = 1;
  inv.autoTrain();
  EXPECT_EQ(stats.statCount[29], 2);

  // Arrays of full length are the saved ones themselves.
  const Array<bool> flags = inv.autoToggle;
  const Array<double> prices = stats.statCost;
  game.saveLoadController().initForExistingPlayer(*record);
  EXPECT_TRUE(inv.autoToggle.sameAs(flags));
  EXPECT_TRUE(stats.statCost.sameAs(prices));
}

}  // namespace
}  // namespace fw

namespace fw {
namespace {

// Plays one session, quits, and opens a second one on the same folder. Flags, toggles, level and
// price must all come back, and the toggles must agree with their flags.
TEST(TrainingSession, FlagsAndRowsComeBackAfterARestart) {
  test::DataFolder folder;
  {
    test::Session a(folder);
    a.play(0);
    InventoryController& inv = a.game->inventoryController();
    Toggle& toggle = *inv.autoToggles[9]->toggle();
    // Switched on and off again, so flag 9 has been touched but must come back as off; flag 14
    // stays on and is the single one expected.
    toggle.setIsOn(true, true);
    toggle.setIsOn(false, true);
    inv.autoToggles[14]->toggle()->setIsOn(true, true);
    // Two souls cover the first price of 1 but not the next of 3.2544, so row 29 ends at level 2.
    a.game->supplyController().resources->soul = 2;
    inv.SpendCoins(29);
    a.quit();
  }
  test::Session b(folder);
  b.play(0);
  InventoryController& inv = b.game->inventoryController();
  for (int32_t k = 0; k < 18; ++k) {
    EXPECT_EQ(inv.autoToggle[k], k == 14) << k;
    EXPECT_EQ(inv.autoToggles[k]->toggle()->isOn(), k == 14) << k;
  }
  const StatsController& stats = b.game->statsController();
  EXPECT_EQ(stats.statCount[29], 2);
  // The saved price is the one for the next purchase, already worked out at level 2.
  EXPECT_EQ(stats.statCost[29], std::pow(static_cast<double>(1.12f), 2.0) + 2);
}

}  // namespace
}  // namespace fw
