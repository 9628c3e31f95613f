// Smelting into parts, the auto-smelt filter, the smelt panel's handlers and
// its restore after a load.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "economy/SupplyController.h"
#include "equipment/EquipTestKit.h"
#include "progression/DailyController.h"
#include "progression/QuestController.h"
#include "records/Perk.h"
#include "records/Resources.h"
#include "shell/GameController.h"

namespace fw {
namespace {

using Smelt = test::EquipTest;

void setSmeltPerk(Game& game, double total) {
  QuestController& q = game.questController();
  q.perk = Array<Ref<Perk>>::New(25);
  q.perk[14] = New<Perk>();
  q.perk[14]->bonus = total;
  q.perk[14]->level = 1;
}

TEST_F(Smelt, PartsAreTheRarityWeightTimesTenTiersTimesThePerkInFloat) {
  struct Case {
    EquipRarity rarity;
    int32_t tier;
    double perk;
    double parts;
  };
  const Case cases[] = {
      {EquipRarity::Common, 5, 0, 50},
      // 3330 x 1.05f = 3496.49984..., held as the float 3496.5 - 2^-12.
      {EquipRarity::Boss, 37, 5, 3496.499755859375},
      // 11000 x 1.2f = 13200.00052..., held as the float 13200 + 2^-10.
      {EquipRarity::Legendary, 100, 20, 13200.0009765625},
      // Outside the enumeration the weight is 1.
      {static_cast<EquipRarity>(9), 3, 0, 30},
      {EquipRarity::Magic, 0, 0, 0},
  };
  for (const Case& c : cases) {
    test::TestGame fresh{false, true};
    setSmeltPerk(*fresh.game, c.perk);
    fresh.game->equipController().smeltEquip(item(1, 5, c.tier, c.rarity));
    EXPECT_EQ(fresh.game->supplyController().resources->parts, c.parts) << c.tier;
    EXPECT_EQ(fresh.game->equipController().piecesSmelted, 1);
    EXPECT_EQ(fresh.game->equipController().partsGained, c.parts);
  }
}

TEST_F(Smelt, SmeltingLeavesTheItemWhereItIsLogsOnceAndCountsForTheDailyTask) {
  game.dailyController().newDayTrack = true;
  Ref<EquipItem> j = item(3, 5, 2, EquipRarity::Rare, EquipmentSlot::Jewel);
  j->locked = true;
  inv.jewelInv.Add(j);
  ec.smeltEquip(j);
  EXPECT_EQ(inv.jewelInv.Count(), 1);
  EXPECT_EQ(game.supplyController().resources->parts, 100);
  EXPECT_EQ(logTexts(), std::vector<std::string>{"A piece of gear smelted!"});
  EXPECT_EQ(game.dailyController().dailyTracker[1], 1);
}

TEST_F(Smelt, TheFilterCatchesAtOrBelowEitherThresholdOrBySwitch) {
  struct Case {
    const char* name;
    double rating;
    int32_t tier;
    EquipRarity rarity;
    bool caught;
  };
  ec.smeltrating = 1000;
  ec.smelttier = 50;
  ec.smeltrarity[4] = true;  // Boss
  const Case cases[] = {
      {"rating at the threshold", 1000, 60, EquipRarity::Rare, true},
      {"half a point above", 1000.5, 60, EquipRarity::Rare, false},
      {"tier at the threshold", 5000, 50, EquipRarity::Rare, true},
      {"tier above", 5000, 51, EquipRarity::Rare, false},
      {"Boss switch, high piece", 1e9, 900, EquipRarity::Boss, true},
      {"no Legendary switch", 1e9, 900, EquipRarity::Legendary, false},
      {"not a number is left to the rating check", std::nan(""), 60, EquipRarity::Rare, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ec.smeltFilterCatches(*item(1, c.rating, c.tier, c.rarity)), c.caught) << c.name;

  // Every switch on still lets a Legendary piece through; with the
  // construction values only a rating or tier of 0 or less is caught.
  test::TestGame fresh{false, true};
  EquipController& e = fresh.game->equipController();
  EXPECT_TRUE(e.smeltFilterCatches(*item(1, 0, 5)));
  EXPECT_TRUE(e.smeltFilterCatches(*item(1, 5, 0)));
  EXPECT_FALSE(e.smeltFilterCatches(*item(1, 0.5, 1)));
  for (int32_t i = 0; i < 5; ++i) e.smeltrarity[i] = true;
  EXPECT_FALSE(e.smeltFilterCatches(*item(1, 5, 5, EquipRarity::Legendary)));
  EXPECT_TRUE(e.smeltFilterCatches(*item(1, 5, 5, EquipRarity::Common)));
  // A stored switch array that is short or missing reads as off.
  e.smeltrarity = Array<bool>::Of({true});
  EXPECT_FALSE(e.smeltFilterCatches(*item(1, 5, 5, EquipRarity::Magic)));
  e.smeltrarity = nullptr;
  EXPECT_FALSE(e.smeltFilterCatches(*item(1, 5, 5, EquipRarity::Common)));
}

TEST_F(Smelt, ACaughtDropBecomesPartsAndNeverEntersTheBag) {
  ec.smeltrarity[1] = true;  // Magic
  // Magic (a draw of 56), tier 3: 3 x 30 parts.
  scriptGear(1, 4, 3.5f, 56, 50, 1, {2, 3});
  ec.rollEquipment();
  EXPECT_EQ(inv.equipInv.Count(), 0);
  EXPECT_EQ(ec.equipParentContent->childCount(), 0);
  EXPECT_EQ(game.supplyController().resources->parts, 90);
  EXPECT_EQ(logTexts(), std::vector<std::string>{"A piece of gear smelted!"});
  // Changing the filter smelts nothing already in the bag.
  ec.smeltrarity[1] = false;
  scriptGear(1, 4, 3.5f, 56, 50, 1, {2, 3});
  ec.rollEquipment();
  ec.smelttier = 100;
  ec.slidersmeltRarity(1);
  EXPECT_EQ(inv.equipInv.Count(), 1);
}

TEST_F(Smelt, TheHandlersStoreTheControlsAndWriteTheTexts) {
  game.gameController().MaxEnemyLevel = 1234;
  Slider& tier = *ec.tiersmeltslider->slider();
  tier.setMaxValue(1000, false);
  tier.setValue(200, false);
  ec.slidersmeltTier();
  EXPECT_EQ(tier.maxValue(), 123);
  EXPECT_EQ(ec.smelttier, 123);
  EXPECT_EQ(ec.smeltTierText->text()->text(), "TIER: 123");

  Slider& rating = *ec.ratingsmeltslider->slider();
  rating.setMaxValue(1e6f, false);
  // Moving the slider runs its handler.
  rating.setValue(15000, true);
  EXPECT_EQ(ec.smeltrating, 15000);
  EXPECT_EQ(ec.smeltRatingText->text()->text(), "RATING: 15.0a");
  // A slider topped at the int's end stores the largest int.
  rating.setMaxValue(3e9f, false);
  rating.setValue(3e9f, true);
  EXPECT_EQ(ec.smeltrating, std::numeric_limits<int32_t>::max());

  // A rarity toggle switched by the player switches its filter entry.
  ec.smeltToggle[2]->toggle()->setIsOn(true, true);
  EXPECT_TRUE(ec.smeltrarity[2]);
  ec.smeltToggle[2]->toggle()->setIsOn(false, true);
  EXPECT_FALSE(ec.smeltrarity[2]);
}

TEST_F(Smelt, ARaritySwitchOutsideZeroToFourIsRefused) {
  g.refusalsExpected = 2;
  ec.slidersmeltRarity(5);
  ec.slidersmeltRarity(-1);
  for (int32_t i = 0; i < 5; ++i) EXPECT_FALSE(ec.smeltrarity[i]);
  // A short stored array keeps its length; the switch past its end is lost.
  ec.smeltrarity = Array<bool>::New(2);
  ec.smeltToggle[3]->toggle()->setIsOn(true, false);
  ec.slidersmeltRarity(3);
  EXPECT_EQ(ec.smeltrarity.Length(), 2);
}

TEST_F(Smelt, TheRatingSliderTopFollowsTheRecordAndStaysFinite) {
  struct Case {
    int32_t maxEnemyLevel;
    float top;
  };
  const float intTop = static_cast<float>(std::numeric_limits<int32_t>::max());
  const Case cases[] = {
      {0, 1.0f},
      // 1.06^360, about 1.29e9.
      {600, 1288555264.0f},
      {615, intTop},
      {3000, intTop},
  };
  for (const Case& c : cases) {
    game.gameController().MaxEnemyLevel = c.maxEnemyLevel;
    ec.setRatingSliderMax();
    EXPECT_EQ(ec.ratingsmeltslider->slider()->maxValue(), c.top) << c.maxEnemyLevel;
  }
  game.gameController().MaxEnemyLevel = 600;
  ec.setRatingSliderMax();
  EXPECT_NEAR(ec.ratingsmeltslider->slider()->maxValue(), 1.29e9, 0.01e9);
}

TEST_F(Smelt, SetSmeltAfterALoadShowsTheStoredFilterWithoutCuttingIt) {
  // A loaded filter above what the sliders reach today, and a short switch
  // array as an old save may bring.
  ec.smeltrating = 15000;
  ec.smelttier = 80;
  ec.smeltrarity = Array<bool>::Of({false, true});
  game.gameController().MaxEnemyLevel = 600;
  ec.setRatingSliderMax();
  ec.setSmelt();
  EXPECT_EQ(ec.ratingsmeltslider->slider()->value(), 15000);
  EXPECT_EQ(ec.smeltRatingText->text()->text(), "RATING: 15000");
  EXPECT_EQ(ec.tiersmeltslider->slider()->maxValue(), 60);
  EXPECT_EQ(ec.tiersmeltslider->slider()->value(), 60);
  EXPECT_EQ(ec.smeltTierText->text()->text(), "TIER: 80");
  const bool on[] = {false, true, false, false, false};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(ec.smeltToggle[i]->toggle()->isOn(), on[i]) << i;
  // No handler ran: the filter is as loaded.
  EXPECT_EQ(ec.smelttier, 80);
  EXPECT_EQ(ec.smeltrating, 15000);
  EXPECT_EQ(ec.smeltrarity.Length(), 2);

  // A missing switch array shows every toggle off.
  ec.smeltrarity = nullptr;
  ec.setSmelt();
  for (int32_t i = 0; i < 5; ++i) EXPECT_FALSE(ec.smeltToggle[i]->toggle()->isOn()) << i;
}

}  // namespace
}  // namespace fw
