// Promo codes: each code's reward once, its condition, and the texts of a
// refusal and a repeat.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "economy/SupplyController.h"
#include "platform/core/App.h"
#include "shell/AdController.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "support/TestGame.h"

namespace fw {
namespace {

// Types codes into the promo field, runs the check and compares the claim flags, resources and
// messages that result. A successful claim reports through a message box and empties the field,
// while a refusal shows a floating text and leaves the field as typed. A repeat uses a message box
// too but also keeps the typed text. Because floating texts pile up, the tests that count them
// clear them before each attempt.
class Promo : public ::testing::Test {
 protected:
  void type(const std::string& text) { ads.promoText->inputField()->setText(text); }
  std::string entry() const { return ads.promoText->inputField()->text(); }
  std::vector<std::string> popups() const { return test::popupTexts(game); }
  std::vector<test::ShownText> texts() const { return test::floatingTexts(game); }
  Resources& res() { return *game.supplyController().resources; }

  test::TestGame g{false, true};
  Game& game = *g.game;
  GameController& gc = game.gameController();
  UIController& ui = game.uiController();
  AdController& ads = game.adController();
};

TEST_F(Promo, EachCodeGivesItsRewardOnce) {
  // One ascension and level 100 meet the conditions of the codes that have one, so each claim
  // below can succeed.
  gc.ascendCount = 1;
  gc.MaxEnemyLevel = 100;
  struct Case {
    int32_t index;
    const char* code;
    const char* message;
    // Reads the resource that the code pays into. It is null where the reward is not a plain
    // amount, and then only the flag, the message and the field are checked.
    std::function<double(Resources&)> amount;
    double gain;
  } cases[] = {
      {0, "kelwaruno", "\n(50) Speed Boosters awarded!\n", [](Resources& r) { return r.booster; }, 50},
      {1, "tavrel", "\n(50) Maps awarded!\n", nullptr, 0},
      {2, "dunmoss", "\n(50) Gears awarded!\n", nullptr, 0},
      {3, "vexhart", "\n(100k) Gold awarded!\n", [](Resources& r) { return r.gold; }, 100000},
      {4, "lorquin", "\n(100k) Ores awarded!\n", [](Resources& r) { return r.coin; }, 100000},
      {5, "bremvalotus", "\n(30k) Astatine awarded!\n", [](Resources& r) { return r.astatine; }, 30000},
      {6, "garnuk", "\n250 Pet pieces awarded!\n", nullptr, 0},
  };
  for (const Case& c : cases) {
    // Measured before the first claim and reused after the repeat: a reward paid twice would show
    // a difference of 100 instead of 50 for the boosters.
    const double before = c.amount ? c.amount(res()) : 0;
    type(c.code);
    ads.checkPromoText();
    EXPECT_TRUE(ads.promoClaimed[c.index]) << c.code;
    EXPECT_EQ(popups().back(), c.message) << c.code;
    EXPECT_EQ(entry(), "") << c.code;
    if (c.amount) {
      EXPECT_EQ(c.amount(res()) - before, c.gain) << c.code;
    }

    // A repeat keeps the amount and the typed text.
    type(c.code);
    ads.checkPromoText();
    EXPECT_EQ(popups().back(), "\nThis promo code has been claimed!\n") << c.code;
    EXPECT_EQ(entry(), c.code);
    if (c.amount) {
      EXPECT_EQ(c.amount(res()) - before, c.gain) << c.code;
    }
  }
  // The claims use indexes 0 to 6, and none may spill over into the rest of the 50 flags.
  for (int32_t i = 7; i < 50; ++i) EXPECT_FALSE(ads.promoClaimed[i]);
}

TEST_F(Promo, TheBoosterCodeRevealsTheBoosterRow) {
  // Uses the row already on the screen if there is one and creates a plain node otherwise, so the
  // test runs either way.
  Ref<Node> row = ui.hideSupply[130] ? ui.hideSupply[130] : Node::create("BoosterRow");
  ui.hideSupply[130] = row;
  // Hidden first, so the row can only be active afterwards because the claim showed it.
  row->setActive(false);
  type("kelwaruno");
  ads.checkPromoText();
  EXPECT_TRUE(ui.hideSupplyBool[130]);
  EXPECT_TRUE(row->activeSelf());
}

TEST_F(Promo, UnmetConditionsRefuseWithoutClaiming) {
  struct Case {
    const char* code;
    int32_t index;
    const char* refusal;
    std::function<void()> meet;
  } cases[] = {
      {"tavrel", 1, "Please Ascend at least once to claim this promo!", [&] { gc.ascendCount = 1; }},
      {"dunmoss", 2, "Please Ascend at least once to claim this promo!", [&] { gc.ascendCount = 1; }},
      {"bremvalotus", 5, "Reach level 100 to claim this promo!", [&] { gc.MaxEnemyLevel = 100; }},
  };
  for (const Case& c : cases) {
    // Both values sit one below what is asked: 0 ascensions against 1, and level 99 against 100.
    gc.ascendCount = 0;
    gc.MaxEnemyLevel = 99;
    test::clearFloatingTexts(game);
    type(c.code);
    ads.checkPromoText();
    EXPECT_FALSE(ads.promoClaimed[c.index]) << c.code;
    ASSERT_EQ(texts().size(), 1u) << c.code;
    EXPECT_EQ(texts()[0].text, c.refusal);
    EXPECT_EQ(texts()[0].size, 60);
    EXPECT_EQ(entry(), c.code);
    c.meet();
    // The refusal kept the code in the field, so checking again is enough once the condition is
    // met.
    ads.checkPromoText();
    EXPECT_TRUE(ads.promoClaimed[c.index]) << c.code;
  }
  // The refused attempt paid nothing and the later one paid once, which makes exactly 30000.
  EXPECT_EQ(res().astatine, 30000);
}

TEST_F(Promo, OnlyTheExactTextMatches) {
  // A capital letter, a trailing blank and one letter too many are each enough to fail; the input
  // is neither trimmed nor folded to one case.
  for (const char* typed : {"Kelwaruno", "kelwaruno ", "", "garnukk"}) {
    test::clearFloatingTexts(game);
    type(typed);
    ads.checkPromoText();
    ASSERT_EQ(texts().size(), 1u) << typed;
    EXPECT_EQ(texts()[0].text, "Invalid promo code! Check discord! " + game.app().webLinks().communityChat);
    EXPECT_EQ(texts()[0].size, 50);
    EXPECT_EQ(entry(), typed);
  }
  EXPECT_EQ(res().booster, 0);
  // Invalid codes are answered by floating text alone, so no message box may have opened.
  EXPECT_TRUE(popups().empty());
  for (int32_t i = 0; i < 50; ++i) EXPECT_FALSE(ads.promoClaimed[i]);
}

}  // namespace
}  // namespace fw
