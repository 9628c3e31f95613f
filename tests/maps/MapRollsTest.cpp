// The drop's tier and rarity rules, the smelt filter's edges, smelting, the
// full bag, and the craft's prices and refusals.
#include <string>
#include <vector>

#include "maps/MapTestKit.h"
#include "platform/screen/Screen.h"
#include "shell/PanelSwitch.h"
#include "support/ShellScreen.h"

namespace fw::test {
namespace {

struct TierCase {
  int32_t summedTier, unlockedSlots, kills, lo, hi;
};

TEST_F(MapTest, DropTiersFollowTheActiveMapsOrTheKillCount) {
  // clang-format off
  const TierCase cases[] = {
      {0,  4, 0,   1, 2},   // no active map: tiers 1 to L
      {0,  4, 250, 1, 12},  // L is 26, cut to 11
      {40, 4, 0,   8, 11},  // 10 clamped to 9
      {3,  4, 0,   1, 4},   // 0 clamped to 2
      {5,  0, 0,   4, 7},   // no slot unlocked counts as one
  };
  // clang-format on
  for (const TierCase& c : cases) {
    SCOPED_TRACE(c.summedTier);
    maps.mapAdditive->tier = c.summedTier;
    for (int32_t i = 0; i < 12; ++i) quests.mapQuestCompleted[i] = i < c.unlockedSlots;
    battle.enemyKilledCount = c.kills;
    random.expectInt(c.lo, c.hi, c.lo);
    random.expectInt(0, 7, 3);
    random.expectFloat(0, 100, 100);
    attributes({0});
    maps.rollMap();
    random.expectDone();
    EXPECT_EQ(maps.rolledMapItem->tier, c.lo);
    EXPECT_EQ(maps.rolledMapItem->MapElement, MapElement::Lightning);
  }
}

struct RarityCase {
  float draw;
  MapRarity rarity;
  int32_t enemies;
};

TEST_F(MapTest, DropRaritiesByTheRunningSums) {
  // clang-format off
  const RarityCase cases[] = {
      {0,     MapRarity::Boss,   3}, {5,  MapRarity::Boss,   3}, {5.5f, MapRarity::Unique, 6},
      {15,    MapRarity::Unique, 6}, {40, MapRarity::Rare,   9}, {40.5f, MapRarity::Magic, 12},
      {70,    MapRarity::Magic, 12}, {70.5f, MapRarity::Common, 15}, {100, MapRarity::Common, 15},
  };
  // clang-format on
  for (const RarityCase& c : cases) {
    SCOPED_TRACE(c.draw);
    const int32_t n = static_cast<int32_t>(c.rarity) + 1;
    random.expectInt(1, 2, 1).expectInt(0, 7, 0).expectFloat(0, 100, c.draw);
    // A mana draw and a repeat do not count.
    random.expectInt(0, 12, 1);
    std::vector<int32_t> ks;
    for (int32_t k = 0; k < n; ++k) ks.push_back(k == 0 ? 0 : k + 1);
    random.expectInt(0, 12, ks[0]).expectInt(0, 2, 0);
    if (n > 1) random.expectInt(0, 12, ks[0]);
    for (size_t i = 1; i < ks.size(); ++i) random.expectInt(0, 12, ks[i]).expectInt(0, 2, 0);
    maps.rollMap();
    random.expectDone();
    const MapItem& m = *maps.rolledMapItem;
    EXPECT_EQ(m.MapRarity, c.rarity);
    EXPECT_EQ(m.enemyCount, c.enemies);
    EXPECT_EQ(m.manaMultiplier, 0);
    // Hit points (k = 2) rate 50, the others the floor of 10.
    EXPECT_EQ(m.quality, n == 1 ? 10 : 10 * (n - 1) + 50);
  }
}

TEST_F(MapTest, TheLegendaryTowerDropsLegendaryMapsExceptDuringAnOfflineCredit) {
  battle.legendaryTower = true;
  random.expectInt(1, 2, 1).expectInt(0, 7, 0);
  attributes({0, 2, 3, 4, 5, 6});
  maps.rollMap();
  EXPECT_EQ(maps.rolledMapItem->MapRarity, MapRarity::Legendary);
  EXPECT_EQ(maps.rolledMapItem->enemyCount, 1);
  // Hit points and armour values are fifty times the others.
  EXPECT_FLOAT_EQ(maps.rolledMapItem->hitpoints, 50);
  gc.offlineInProgress = true;
  scriptDrop(1, 1, 100, {0});
  maps.rollMap();
  EXPECT_EQ(maps.rolledMapItem->MapRarity, MapRarity::Common);
}

struct FilterCase {
  const char* what;
  int32_t rating, tier;
  bool commonOn, allOn, legendary, kept;
};

TEST_F(MapTest, TheSmeltFilterKeepsOnlyMapsAboveEveryThreshold) {
  // A tier-1 map with one attribute rates 10.
  // clang-format off
  const FilterCase cases[] = {
      {"rating equal",       10, 0, false, false, false, false},
      {"rating below",        9, 0, false, false, false, true},
      {"tier equal",          0, 1, false, false, false, false},
      {"rarity on",           0, 0, true,  false, false, false},
      {"legendary, all on",   0, 0, true,  true,  true,  true},
      {"legendary, rating", 140, 0, true,  true,  true,  false},
  };
  // clang-format on
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.what);
    maps.smeltrating = c.rating;
    maps.smelttier = c.tier;
    for (int32_t r = 0; r < 5; ++r) maps.smeltrarity[r] = c.allOn || (r == 0 && c.commonOn);
    battle.legendaryTower = c.legendary;
    inv.mapInv.Clear();
    const double parts = res.parts;
    // A legendary map's six attributes rate at most 140 at level factor 1.
    if (c.legendary) random.thenSeeded(7);
    else dropCommon();
    maps.rollMap();
    EXPECT_EQ(inv.mapInv.Count(), c.kept ? 1 : 0);
    if (!c.kept) {
      EXPECT_GT(res.parts, parts);
    }
  }
}

TEST_F(MapTest, SmeltingPaysPartsByTierAndRarity) {
  const int32_t factors[] = {1, 3, 5, 7, 9, 11};
  for (int32_t r = 0; r < 6; ++r) {
    Ref<MapItem> m = New<MapItem>();
    m->tier = 3;
    m->MapRarity = static_cast<MapRarity>(r);
    res.parts = 0;
    maps.smeltMap(m);
    EXPECT_EQ(res.parts, 30.0 * factors[r]) << r;
  }
}

TEST_F(MapTest, AFullBagCleansUpAboutEveryOtherMapLowestFirst) {
  random.thenSeeded(3);
  for (int32_t i = 0; i < 100; ++i) maps.rollMap();
  ASSERT_EQ(inv.mapInv.Count(), 100);
  maps.smeltrating = 0;
  maps.rollMap();
  EXPECT_EQ(inv.mapInv.Count(), 51);
  expectOnePlace("clean-up");
}

TEST_F(MapTest, AFullBagOfLockedMapsGivesADiamondInstead) {
  random.thenSeeded(5);
  for (int32_t i = 0; i < 100; ++i) maps.rollMap();
  for (const Ref<MapItem>& m : inv.mapInv) m->locked = true;
  const int32_t next = maps.mapID;
  maps.rollMap();
  EXPECT_EQ(inv.mapInv.Count(), 100);
  EXPECT_EQ(maps.mapID, next);
}

TEST_F(MapTest, CraftPricesAndPayment) {
  gc.MaxEnemyLevel = 149;
  maps.tiercraftslider->slider()->setValue(2, true);
  EXPECT_EQ(maps.tiercraftslider->slider()->maxValue(), 2);
  EXPECT_EQ(maps.crafttier, 2);
  maps.rarityTogle(2);
  const std::string cost = maps.craftCostText->text()->text();
  EXPECT_EQ(cost, "Gold: " + gc.convertValue(2000) + "/" + gc.convertValue(0) + "\nParts: " + gc.convertValue(2000) +
                      "/" + gc.convertValue(0) + "\nAstatine: " + gc.convertValue(1000) + "/" + gc.convertValue(0) +
                      "\n");

  maps.craftgear();
  EXPECT_EQ(inv.mapInv.Count(), 0);

  res.gold = 2000;
  res.parts = 2000;
  res.astatine = 1000;
  attributes({0, 2, 3});
  maps.craftgear();
  EXPECT_EQ(res.gold, 0);
  EXPECT_EQ(res.parts, 0);
  EXPECT_EQ(res.astatine, 0);
  ASSERT_EQ(inv.mapInv.Count(), 1);
  EXPECT_EQ(inv.mapInv[0]->MapRarity, MapRarity::Rare);
  EXPECT_EQ(inv.mapInv[0]->enemyCount, 9);
  EXPECT_EQ(maps.MapText->text()->text().rfind("Quantity: 162.0%\n", 0), 0u);

  res.tierTicket = 2;
  maps.ticketToggle->toggle()->setIsOn(true, true);
  attributes({0, 2, 3});
  maps.craftgear();
  EXPECT_EQ(res.tierTicket, 1);
  EXPECT_EQ(maps.craftCostText->text()->text(), "Ticket: 1/" + gc.convertValue(1) + "\n");
}

TEST_F(MapTest, ACraftBelowTierOneIsRefusedUnpaid) {
  gc.MaxEnemyLevel = 49;
  maps.sliderTier();
  EXPECT_EQ(maps.crafttier, 0);
  res.gold = res.parts = res.astatine = 1e6;
  maps.craftgear();
  EXPECT_EQ(res.gold, 1e6);
  EXPECT_EQ(inv.mapInv.Count(), 0);
}

// The crafting page, opened and pressed as the player does.
class MapCraftPage : public MapTest {
 protected:
  MapCraftPage() {
    // The screen the game measures at its start.
    gc.screenWidth = 1080;
    gc.screenHeight = 1920;
    tap("BottomBar/Items");
  }
  void tap(const Ref<Node>& n) {
    ASSERT_TRUE(n);
    game.screen().tap(*n);
    game.step(1.0f / 60);
  }
  void tap(const std::string& path) { tap(game.screen().find("GameScreen/" + path)); }
  // A control of the crafting page.
  void press(const std::string& name) { tap(ui.mapCraftPanel->findChild(name)); }
  void open() {
    tap("Tabs/ItemsTab/MapsOpen");
    tap("Tabs/ItemsTab/MapPage/Craft");
    ASSERT_EQ(panelAlpha(ui.mapCraftPanel), 1);
  }
  std::string firstCostLine() const {
    const std::string& costs = maps.craftCostText->text()->text();
    return costs.substr(0, costs.find('\n'));
  }
};

// The cost text goes stale between its writers, the slider, the rarities,
// the ticket and the craft: the page's opener mends that, as the gear craft
// dialog's does, so each opening shows the stock as it stands.
TEST_F(MapCraftPage, ItOpensWithTheStockAsItStands) {
  res.gold = 40;
  open();
  EXPECT_EQ(firstCostLine(), "Gold: 200.0/40.0") << "costs, not a blank, at the first opening";
  res.gold = 70;
  EXPECT_EQ(firstCostLine(), "Gold: 200.0/40.0") << "only a choice or the craft writes it";
  press("Rarity1");
  EXPECT_EQ(firstCostLine(), "Gold: 600.0/70.0");
  press("Close");
  // The stock changes while the page is closed; the next opening shows it.
  res.gold = 250;
  open();
  EXPECT_EQ(firstCostLine(), "Gold: 600.0/250.0");
}

// A refused craft says so as a floating message, the gear craft's own
// refusal's way: white, at the floating messages' place and size, and in
// the layer in front of every page, so that the crafting page, which lies
// over the foot of the field, never hides it; nothing is paid.
TEST_F(MapCraftPage, ARefusedCraftSaysSoInFrontOfThePage) {
  struct Case {
    const char* when;
    int32_t record;
    double gold, parts, astatine;
    const char* says;
  };
  const Case cases[] = {
      {"no parts", 60, 1e6, 0, 1e6, "Insufficient funds.."},
      {"one astatine short", 60, 200, 200, 99, "Insufficient funds.."},
      {"below level 50", 49, 1e6, 1e6, 1e6, "Reach level 50 to craft maps."},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    gc.MaxEnemyLevel = c.record;
    maps.sliderTier();
    res.gold = c.gold;
    res.parts = c.parts;
    res.astatine = c.astatine;
    press("Craft");
    ASSERT_EQ(ui.answerLayer->children().size(), 1u) << "in front of the page";
    const std::vector<ShownText> shown = floatingTexts(game);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, c.says);
    EXPECT_EQ(shown[0].size, 30);
    EXPECT_EQ(shown[0].color, Color::white);
    // Drifted for one frame at most since it rose.
    EXPECT_NEAR(shown[0].position.x, gc.floatextpos.x, 0.5f);
    EXPECT_NEAR(shown[0].position.y, gc.floatextpos.y, 2);
    EXPECT_EQ(res.gold, c.gold);
    EXPECT_EQ(res.parts, c.parts);
    EXPECT_EQ(res.astatine, c.astatine);
    EXPECT_EQ(inv.mapInv.Count(), 0);
    clearFloatingTexts(game);
  }
}

TEST_F(MapTest, TheTierUpgradeTakesNoTicket) {
  res.tierTicket = 3;
  maps.tierUpgrade();
  EXPECT_EQ(res.tierTicket, 3);
}

TEST_F(MapTest, LoadedSmeltSettingsReachTheControlsWithoutChangingThem) {
  maps.smelttier = 7;
  maps.smeltrating = 250;
  maps.smeltrarity[1] = true;
  maps.setSmelt();
  EXPECT_EQ(maps.smelttier, 7);
  EXPECT_EQ(maps.ratingsmeltslider->slider()->value(), 250);
  EXPECT_EQ(maps.smeltRatingText->text()->text(), "RATING: 250");
  EXPECT_TRUE(maps.smeltToggle[1]->toggle()->isOn());
  gc.MaxEnemyLevel = 125;
  maps.tiersmeltslider->slider()->setValue(50, true);
  EXPECT_EQ(maps.smelttier, 12);
}

}  // namespace
}  // namespace fw::test
