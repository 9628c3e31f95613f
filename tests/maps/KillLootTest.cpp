// The kill pick over the unscaled sum, the ores, essence, rocks and
// astatine of one drop, and the reveal gates that turn drops into rocks.
#include <cmath>

#include "maps/LootTestKit.h"

namespace fw {
namespace {

using test::LootTest;
using KillLoot = LootTest;

// Checks what one kill pays, from the weighted pick to the resources, records and log lines. Tests
// of the pick build a weight table with this helper and script the random draws in their exact
// order, so an extra, missing or reordered draw fails. Tests of the amounts call AddDroppedLoot
// with a chosen entry name and let a seed supply the draws, which keeps them independent of the
// pick. Shared state such as reveal flags, perks and kill counts must be set before the call.
// Cases that would leave traces run in a fresh game or reset the stocks they check.
Array<Ref<Loot>> table(std::initializer_list<std::pair<float, const char*>> rows) {
  Array<Ref<Loot>> a = Array<Ref<Loot>>::New(static_cast<int32_t>(rows.size()));
  int32_t i = 0;
  for (const auto& [w, name] : rows) {
    a[i] = New<Loot>();
    a[i]->dropWeight = w;
    // The index moves on here, after the weight has gone into the same entry.
    a[i++]->itemName = name;
  }
  return a;
}

// The draw range stays at the raw sum of 4 while the walk uses weights times quanl. At quanl 1 the
// entries end at 1, 2 and 4; at quanl 2 they end at 2, 4 and 8, so even the highest draw stops at
// entry 1 and the rock is out of reach.
TEST_F(KillLoot, ThePickDrawsOverTheRawSumAndWalksTheScaledWeights) {
  // Entry 0 is a pet drop (it draws its own pick over an empty pet table),
  // entry 1 gives only the shared ores, entry 2 is a rock.
  struct Case {
    float luck;  // 100 luck makes quanl 2
    float sum, r;
    int32_t picked;
  };
  // A draw equal to an entry's end still picks that entry: 1 gives entry 0, and the next float
  // above 1 gives entry 1.
  const Case cases[] = {
      {0, 4, 0, 0},   {0, 4, 1, 0},       {0, 4, std::nextafter(1.0f, 2.0f), 1},
      {0, 4, 2, 1},   {0, 4, 2.01f, 2},   {0, 4, 4, 2},
      {100, 4, 2, 0}, {100, 4, 2.01f, 1}, {100, 4, 4, 1},
  };
  for (const Case& c : cases) {
    loot.loot = table({{1, "Pet"}, {1, "Other"}, {2, "Rock"}});
    // Without this reveal flag the rock entry would pay nothing and draw no icon.
    ui.hideSupplyBool[9] = true;
    stats.heroStats->LUK = c.luck;
    res.normalRock = 0;
    res.coin = 0;
    random.expectFloat(0, c.sum, c.r);
    // The ores come first for every entry, so their icon is drawn before anything the picked entry
    // draws.
    icon();  // ores
    if (c.picked == 0) {
      random.expectFloat(0, 0, 0);  // the pet pick
      icon();
    }
    if (c.picked == 2) icon();
    loot.CalculateLootDrop();
    random.expectDone();
    EXPECT_EQ(loot.quanl, c.luck == 0 ? 1.0f : 2.0f);
    // The shared ores are 12 whichever entry was picked.
    EXPECT_EQ(res.coin, 12) << c.r;
    EXPECT_EQ(res.normalRock > 0, c.picked == 2) << c.r;
  }
}

// The pick is drawn even over an empty table, but then not even the shared ores are paid. With
// zero weights the draw of 0 already reaches the end of entry 0, which gives the icons of the ores
// and the rock.
TEST_F(KillLoot, AnEmptyTableDropsNothingAndZeroWeightsPickTheFirstEntry) {
  loot.loot = Array<Ref<Loot>>::New(0);
  random.expectFloat(0, 0, 0);
  loot.CalculateLootDrop();
  random.expectDone();
  EXPECT_EQ(res.coin, 0);
  EXPECT_TRUE(logTexts().empty());

  loot.loot = table({{0, "Rock"}, {0, "Map"}});
  ui.hideSupplyBool[9] = true;
  random.expectFloat(0, 0, 0);
  icon();
  icon();
  loot.CalculateLootDrop();
  random.expectDone();
  EXPECT_EQ(res.normalRock, 2);
}

TEST_F(KillLoot, TheDropQualityFactorCountsMapsItemsLuckAndPerks) {
  maps.quality = 50;
  inv.inventoryUnlocked[7]->itemCount = 20;
  stats.heroStats->LUK = 10;
  setPerk(11, 100);  // doubles the luck term only
  setPerk(2, 50);
  // An empty table is enough, because the factor is worked out even when nothing drops.
  loot.loot = Array<Ref<Loot>>::New(0);
  random.expectFloat(0, 0, 0);
  loot.CalculateLootDrop();
  // 1 + 50/100 from the map, 20 items at 0.01 each, and luck 10/100 doubled by perk 11, all times
  // 1.5 from perk 2: 1.9 x 1.5 = 2.85.
  EXPECT_FLOAT_EQ(loot.quanl, (1.5f + 0.2f + 0.2f) * 1.5f);
}

TEST_F(KillLoot, OresEssenceAndRocksFollowTheEnemyRarity) {
  struct Case {
    const char* name;
    RarityType rarity;
    bool tower;
    int32_t kills;
    double ores, essence, rocks;
    bool essenceIcon, uniqueRoll;
  };
  // Whole tens of kills count: 37 kills add 3, so Common gives 2 x (1 + 3) = 8 rocks and six times
  // that, 48, in ores. Essence is twice the kills, 500 for the Boss and 60 for the Legendary, and
  // the two lower rarities give none.
  const Case cases[] = {
      {"Common", RarityType::Common, false, 37, 48, 0, 2 * (1 + 3), false, false},
      {"Magic", RarityType::Magic, false, 37, 2 * 5 * 6, 0, 2 * 5, false, true},
      {"Boss", RarityType::Boss, false, 250, 420, 500, 60, true, true},
      {"Legendary", RarityType::Legendary, true, 30, 216, 60, 2 * (6 + 3), false, true},
  };
  for (const Case& c : cases) {
    test::TestGame fresh;
    Game& gm = *fresh.game;
    test::prepareLootGame(gm);
    gm.uiController().hideSupplyBool[9] = true;
    gm.statsController().rarityType = c.rarity;
    gm.statsController().elementType = ElementType::Fire;
    BattleController& b = gm.battleController();
    // Tower kills have their own counter, so the Legendary case stores its 30 there.
    b.legendaryTower = c.tower;
    (c.tower ? b.towerKilledCount : b.enemyKilledCount) = c.kills;
    fresh.random->thenSeeded(1);
    gm.inventoryController().AddDroppedLoot(4, "Rock");
    const Resources& r = *gm.supplyController().resources;
    EXPECT_EQ(r.coin, c.ores) << c.name;
    EXPECT_EQ(gm.gameController().maxCoinDropped[0], c.ores) << c.name;
    EXPECT_EQ(r.essence, c.essence) << c.name;
    EXPECT_EQ(gm.gameController().maxEssenceDropped, c.essence) << c.name;
    EXPECT_EQ(r.fireRock, c.rocks) << c.name;
    EXPECT_EQ(gm.uiController().hideSupplyBool[129], c.essenceIcon) << c.name;
    std::vector<std::string> expected;
    const GameController& g2 = gm.gameController();
    // Essence is logged before the ores, and the text must match the game's spelling letter for
    // letter.
    if (c.essence > 0) expected.push_back("(" + g2.convertValue(c.essence) + ") Essense dropped!");
    expected.push_back("(" + g2.convertValue(c.ores) + ") Ore(s) dropped!");
    expected.push_back("(" + g2.convertValue(c.rocks) + ") Fire Rock(s) dropped!");
    std::vector<std::string> lines;
    for (const test::LogLine& l : test::combatLog(gm)) lines.push_back(l.text);
    EXPECT_EQ(lines, expected) << c.name;
    // Icons: essence (Boss only), ores, rock; and the unique-item pick
    // over the unique weights above Common.
    int32_t icons = 0, uniquePicks = 0;
    // Counts draws by their range, as the seeded run fixes no order: an icon starts at -0.06, a
    // unique pick runs from 0 to a positive sum.
    for (const RandomDraw& d : fresh.random->log()) {
      if (d.a == -0.06f) ++icons;
      if (d.kind == DrawKind::Float && d.a == 0 && d.b > 0) ++uniquePicks;
    }
    // The Legendary drop pays essence too but flies no essence icon, so it has 2 like the others.
    EXPECT_EQ(icons, c.essenceIcon ? 3 : 2) << c.name;
    EXPECT_EQ(uniquePicks, c.uniqueRoll ? 1 : 0) << c.name;
  }
}

TEST_F(KillLoot, QuantityAndPerKindFactorsMultiplyTheAmounts) {
  // quant = (1200 / 100 + 2) x 1.1 x 1.5; the ore perk level 150 makes
  // coinquant 2 (the integer part of 2.5).
  maps.quantity = 1200;
  inv.inventoryUnlocked[6]->itemCount = 10;
  setPerk(3, 50);
  setPerk(17, 150);
  random.thenSeeded(1);
  inv.AddDroppedLoot(0, "Other");
  const float quant = 14.0f * 1.1f * 1.5f;
  EXPECT_EQ(inv.quant, quant);
  EXPECT_EQ(inv.coinquant, 2);
  // Multiplied in float and widened last, because the comparison is exact; double arithmetic could
  // round differently. The result is about 23.1 x 12 = 277.2.
  EXPECT_EQ(res.coin, static_cast<double>(quant * 1.0f * 2.0f * 6.0f));
}

TEST_F(KillLoot, TheRevealGatesTurnDropsIntoRocksAndRocksIntoNothing) {
  struct Case {
    const char* name;
    bool rocksShown, ascended, gearShown, diamondsShown;
    double rocks;
  };
  // A gated drop becomes the 2 rocks a plain Rock gives. If the rocks are hidden as well, nothing
  // is left of it, and the last flags do not help a Rock whose own gate is closed.
  const Case cases[] = {
      {"Map", true, false, false, false, 2},       {"Map", false, false, false, false, 0},
      {"Equipment", true, false, false, false, 2}, {"Diamond", true, false, false, false, 2},
      {"Diamond", true, false, false, true, 0},    {"Rock", false, true, true, true, 0},
      {"Rock", true, false, false, false, 2},
  };
  for (const Case& c : cases) {
    test::TestGame fresh;
    Game& gm = *fresh.game;
    test::prepareLootGame(gm);
    UIController& u = gm.uiController();
    u.hideSupplyBool[9] = c.rocksShown;
    u.hideSupplyBool[126] = c.diamondsShown;
    u.newAccountMapBool[24] = c.gearShown;
    gm.gameController().ascendCount = c.ascended ? 1 : 0;
    fresh.random->thenSeeded(1);
    gm.inventoryController().AddDroppedLoot(0, c.name);
    const Resources& r = *gm.supplyController().resources;
    // The gates never touch the shared ores.
    EXPECT_EQ(r.coin, 12) << c.name;
    EXPECT_EQ(r.normalRock, c.rocks) << c.name << c.rocksShown;
  }
}

TEST_F(KillLoot, InTheTowerEachGearDropDrawsGearOrJewel) {
  // Without this flag the equipment would turn into rocks and nothing would be drawn for gear.
  ui.newAccountMapBool[24] = true;
  battle.legendaryTower = true;
  setPerk(18, 200);  // gearquant 3
  random.thenSeeded(7);
  inv.AddDroppedLoot(1, "Equipment");
  int32_t choices = 0;
  for (const RandomDraw& d : random.log())
    if (d.kind == DrawKind::Int && d.a == 0 && d.b == 2) ++choices;
  EXPECT_EQ(choices, 3);
  // The seed decides how the three split between gear and jewels, so just the sum is checked.
  EXPECT_EQ(inv.equipInv.Count() + inv.jewelInv.Count(), 3);
}

TEST_F(KillLoot, AstatineNeedsLevel101AndAnActiveMapAndIsLocked) {
  struct Case {
    int32_t maxLevel, tier;
    double astatine;
  };
  // One case per condition: level 100 is one short, and tier 0 means no active map.
  const Case cases[] = {{100, 1, 0}, {101, 1, 2 * 1 * 1}, {101, 0, 0}};
  for (const Case& c : cases) {
    res.astatinelocked = res.astatine = 0;
    gc.MaxEnemyLevel = c.maxLevel;
    maps.tier = c.tier;
    setPerk(22, 0);
    random.thenSeeded(1);
    inv.AddDroppedLoot(0, "Other");
    EXPECT_EQ(res.astatinelocked, c.astatine) << c.maxLevel;
    // The gain goes to the locked stock, so the free one must stay at 0.
    EXPECT_EQ(res.astatine, 0);
  }
}

TEST_F(KillLoot, ANegativeOreGainIsRefusedWithItsBugReportAndTheDropGoesOn) {
  // With so negative a kill count the ore amount falls below zero.
  battle.enemyKilledCount = -1000;
  ui.hideSupplyBool[9] = true;
  // The kit switches battle text off, but this test looks for the floating report. Icons may then
  // draw a tint as well, which is why the draws are seeded and not scripted.
  ui.battletext->toggle()->setIsOn(true, false);
  random.thenSeeded(1);
  inv.AddDroppedLoot(0, "Rock");
  EXPECT_EQ(res.coin, 0);
  EXPECT_EQ(gc.maxCoinDropped[0], 0);
  // Searched for as a part, because the text goes on after the v.
  EXPECT_NE(ui.bugText->text()->text().find(" Report Bug ID 5: Ore gain is negative! v"), std::string::npos);
  bool shown = false;
  for (const test::ShownText& t : test::floatingTexts(game))
    shown |= t.text == "Report Bug ID 5: Ore gain is negative!";
  EXPECT_TRUE(shown);
  // The rock step still runs.
  EXPECT_EQ(logTexts().size(), 1u);
}

}  // namespace
}  // namespace fw
