// The bag's stock list and the headless summary's line made from it.
#include <gtest/gtest.h>

#include "economy/TownBag.h"

namespace fw::test {
namespace {

TEST(TownBag, EveryStockOnceAndOnlyTheNonZeroOnesInTheSummary) {
  for (size_t i = 0; i < kTownBag.size(); ++i)
    for (size_t j = 0; j < i; ++j) EXPECT_NE(kTownBag[i].stock, kTownBag[j].stock) << kTownBag[i].caption;
  Resources r;
  EXPECT_EQ(nonZeroStocks(r), "none");
  r.coin = 12;
  r.HMarble = 0.5;
  r.gold = -3;
  EXPECT_EQ(nonZeroStocks(r), "Ores 12, Gold -3, H. Marbles 0.5");
  // Float loot summed into a double: shown to the cent, not to 15 digits,
  // and a stock that is 0 to the cent is left out.
  r.soul = 109049.000000954;
  r.coin = 2.675;
  r.gold = -0.004;
  EXPECT_EQ(nonZeroStocks(r), "Ores 2.68, H. Marbles 0.5, Souls 109049");
}

}  // namespace
}  // namespace fw::test
