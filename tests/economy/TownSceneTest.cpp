// The town tab as the scene lays it out for a new account.
#include <gtest/gtest.h>

#include "economy/Research.h"
#include "tests/economy/TownKit.h"

namespace fw::test {
namespace {

// Checks the town's nodes as they stand right after TownKit has built the screen and reset the
// economy, before any step or press.
struct TownScene : TownKit {};

TEST_F(TownScene, ANewAccountSeesTheGoldChainTheHiringLineAndTheDiamondsButton) {
  EXPECT_TRUE(ui.townSupplyText[0]->activeInHierarchy());
  EXPECT_TRUE(ui.supplyCastBar[0]->activeInHierarchy());
  for (int32_t k = 1; k < 20; ++k) EXPECT_FALSE(ui.supplyCastBar[k]->activeInHierarchy()) << k;
  for (int32_t slot = 0; slot < kResearchSlots; ++slot) {
    const int32_t button = kResearch[static_cast<size_t>(slot)].hides;
    ASSERT_TRUE(ui.hideSupply[button]) << slot;
    // activeSelf reads the button's own flag, so a hidden parent panel does not matter; of the
    // buttons in kResearch only 134 starts shown.
    EXPECT_EQ(ui.hideSupply[button]->activeSelf(), button == 134) << slot;
    EXPECT_EQ(ui.hideSupply[button]->findChild("Text"), ui.townResearchText[slot]) << slot;
  }
  for (int32_t e = 0; e < 21; ++e) EXPECT_TRUE(supply.supplyBuyButton[e]) << e;
  EXPECT_GE(ui.hideSupply.Length(), 150);
}

}  // namespace
}  // namespace fw::test
