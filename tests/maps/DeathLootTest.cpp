// Souls for a death, the enemies' growth, offline deaths, the death
// tutorials, and the dungeon rewards with their row texts.
#include <algorithm>

#include "maps/LootTestKit.h"
#include "platform/core/NumberText.h"
#include "platform/services/Services.h"
#include "progression/AscendController.h"
#include "shell/SlotRows.h"

namespace fw {
namespace {

using test::LootTest;
using DeathLoot = LootTest;

TEST_F(DeathLoot, SoulsAreTheLevelTimesThePerkAndMapQuantityFactor) {
  struct Case {
    int32_t level, mapQuantity;
    double perk19;
    double souls;
  };
  // 333 is 37 x 9, the perk and the map quantity together. A quantity of 499 still pays the plain
  // 37, so it is too small to count.
  const Case cases[] = {{37, 0, 0, 37}, {37, 1200, 200, 333}, {5000, 0, 0, 5000}, {37, 499, 0, 37}};
  for (const Case& c : cases) {
    res.soul = 0;
    // The record is cleared per case because the last case pays 37 after one that paid 5000; a
    // kept maximum would fail the check below.
    gc.maxSoulsDropped = 0;
    maps.quantity = c.mapQuantity;
    setPerk(19, c.perk19);
    // The log is compared as a whole, so the two lines of the previous case must go first.
    test::clearCombatLog(game);
    inv.AddLootHeroDeath(c.level);
    EXPECT_EQ(res.soul, c.souls) << c.level;
    EXPECT_EQ(gc.maxSoulsDropped, c.souls);
    const std::vector<std::string> expected = {
        "(" + intText(static_cast<int64_t>(c.souls)) + ") Souls dropped after your death!",
        "Enemies have earned EXP from your death and got stronger"};
    EXPECT_EQ(logTexts(), expected);
  }
  // The tracker and the death total are not reset in the loop, so four deaths add up to 4.
  EXPECT_EQ(quests.questTrackerPer[12], 4);
  EXPECT_EQ(game.ascendController().rebirth->deathTotal, 4);
}

TEST_F(DeathLoot, EnemiesResetBelowLevel100AndGrowArmourWithOfflineDeathsFrom100) {
  UnitStats& e = *stats.enemyStats;
  e.pFDMG = 5;
  e.pIArmor = 5;
  gc.currentEnemyLevel = 99;
  gc.deathCount = 3.7;
  inv.AddLootHeroDeath(1);
  EXPECT_EQ(e.pFDMG, 0);
  EXPECT_EQ(e.pIArmor, 0);
  EXPECT_EQ(gc.deathCount, 3.7);  // kept until a death at 100 or more

  // Set again because the reset above zeroed it; at 120 it must keep this 5 while the armours
  // grow.
  e.pFDMG = 5;
  gc.currentEnemyLevel = 120;
  inv.AddLootHeroDeath(1);
  // One for this death plus the whole part of the 3.7 stored deaths: 0 + 1 + 3 = 4. The store is
  // then emptied, so the next death adds just 1 and gives 5.
  for (double a : {e.pPArmor, e.pFArmor, e.pIArmor, e.pLArmor, e.pWArmor, e.pCArmor, e.pHArmor}) EXPECT_EQ(a, 4);
  EXPECT_EQ(e.pFDMG, 5);
  EXPECT_EQ(gc.deathCount, 0);
  inv.AddLootHeroDeath(1);
  EXPECT_EQ(e.pHArmor, 5);
}

// Each case sets the death count by hand and then runs a single death. The fifth case combines two
// rules: the popup follows the count of 5, while guide 11 follows the ascend.
TEST_F(DeathLoot, TheDeathTutorialsShowAtTheirDeathCounts) {
  struct Case {
    double deaths;
    int32_t ascends;
    std::string popupStart;
    std::vector<int32_t> guides;  // guidance flags set
  };
  const std::vector<Case> cases = {
      {1, 0, "\n\nYou have been defeated!\nYou will restart", {22, 23}},
      {5, 0, "\n\nYou have been defeated a few times!", {}},
      {10, 0, "\n\nWow! You have been defeated many times now!", {8}},
      {3, 1, "", {11}},
      {5, 1, "\n\nYou have been defeated a few times!", {11}},
      {3, 0, "", {}},
  };
  for (const Case& c : cases) {
    // The whole screen, for its popups.
    test::TestGame fresh{false, true};
    // A new game per case, because guide flags stay set and some popups show once per game; a
    // shared one would leak into later cases.
    Game& gm = *fresh.game;
    test::prepareLootGame(gm);
    gm.gameController().MaxPlayerDeath = c.deaths;
    gm.gameController().ascendCount = c.ascends;
    gm.inventoryController().AddLootHeroDeath(1);
    const UIController& u = gm.uiController();
    const std::vector<std::string> popups = test::popupTexts(gm);
    if (c.popupStart.empty()) {
      EXPECT_TRUE(popups.empty()) << c.deaths;
    } else {
      ASSERT_EQ(popups.size(), 1u) << c.deaths;
      EXPECT_TRUE(popups[0].starts_with(c.popupStart)) << popups[0];
    }
    // All 25 guides are checked, not just the expected ones, so a stray flag fails too. The flag
    // and its scene object must agree.
    for (int32_t i = 0; i < 25; ++i) {
      const bool set = std::find(c.guides.begin(), c.guides.end(), i) != c.guides.end();
      EXPECT_EQ(u.newAccountMapBool[i], set) << c.deaths << " flag " << i;
      EXPECT_EQ(u.newAccountMap[i]->activeSelf(), set) << c.deaths << " object " << i;
    }
    EXPECT_EQ(u.hideSupplyBool[11] && u.hideSupplyBool[128], c.deaths == 1) << c.deaths;
    const std::vector<AnalyticsEvent> events = gm.services().recordedAnalytics->events();
    // The first death is the one case that reports a tutorial step; the other counts must send
    // nothing.
    if (c.deaths == 1) EXPECT_EQ(events, (std::vector<AnalyticsEvent>{{AnalyticsEventKind::TutorialStep, {}, 5}}));
    else EXPECT_TRUE(events.empty()) << c.deaths;
  }
}

// Two deaths at each count, all in one game, so that what was already shown is remembered between
// calls.
TEST(DeathTutorials, TheFirstAndTenthShowOnceAndTheFifthEveryTime) {
  test::TestGame fresh{false, true};
  Game& game = *fresh.game;
  test::prepareLootGame(game);
  GameController& gc = game.gameController();
  InventoryController& inv = game.inventoryController();
  gc.MaxPlayerDeath = 1;
  inv.AddLootHeroDeath(1);
  inv.AddLootHeroDeath(1);
  gc.MaxPlayerDeath = 5;
  inv.AddLootHeroDeath(1);
  inv.AddLootHeroDeath(1);
  gc.MaxPlayerDeath = 10;
  inv.AddLootHeroDeath(1);
  inv.AddLootHeroDeath(1);
  // One popup for the first death, two for the fifth and one for the tenth make 4. The single
  // analytics event shows that repeating the first death reports nothing more.
  EXPECT_EQ(test::popupTexts(game).size(), 4u);
  EXPECT_EQ(game.services().recordedAnalytics->events().size(), 1u);
}

class DungeonLoot : public LootTest {
 protected:
  DungeonLoot() {
    // The four dungeon rows, each with its text two levels down.
    ui.dungeonSlots = Array<Ref<Node>>::New(4);
    for (int32_t i = 0; i < 4; ++i) {
      Ref<Node> row = Node::create("Dungeon");
      // Takes child index 0 so that the info node lands at index 1, where rowText looks for it.
      row->append(Node::create("Name"));
      Ref<Node> info = Node::create("Info");
      Ref<Node> text = Node::create("Text");
      text->addText();
      info->append(text);
      row->append(info);
      ui.dungeonSlots[i] = row;
    }
  }
  std::string rowText(int32_t i) const { return ui.dungeonSlots[i]->child(1)->child(0)->text()->text(); }
};

// The kill is already counted when dungeonLoot runs: it pays (level + 1) x count + 1 and shows
// what is left of (level + 1) x 100. Slot 3 at level 4 with 499 kills pays 5 x 499 + 1 = 2496 and
// has 1 kill left.
TEST_F(DungeonLoot, EachSlotPaysItsStockAndRewritesItsRow) {
  struct Case {
    int32_t slot;
    double level, best, count;
    // A member pointer lets one loop check a different stock for each slot.
    double Resources::*stock;
    const char* perKill;
  };
  const Case cases[] = {
      {0, 2, 2, 5, &Resources::hpPool, "\nHealth Pots per kill: "},
      {1, 0, 2, 40, &Resources::mpPool, "\nMana Pots per kill: "},
      {2, 1, 1, 0, &Resources::knowledge, "\nKnowledge per kill: "},
      {3, 4, 9, 499, &Resources::orb, "\nOrb per kill: "},
  };
  for (const Case& c : cases) {
    battle.dungeonLevel[c.slot] = c.level;
    battle.dungeonLevelMax[c.slot] = c.best;
    battle.dungeonLevelCount[c.slot] = c.count;
    const double before = res.*c.stock;
    inv.dungeonLoot(c.slot);
    const double reward = (c.level + 1) * c.count + 1;
    EXPECT_EQ(res.*c.stock - before, reward) << c.slot;
    EXPECT_EQ(rowText(c.slot), "Level " + f0(c.level + 1) + " (" + f0(c.best + 1) + ")\nRemaining kills: " +
                                   amount((c.level + 1) * 100 - c.count) + c.perKill + amount(reward));
  }
  // Slot 1 at level 0 after its 40th kill: 41 mana pots, 60 kills left.
  EXPECT_EQ(res.mpPool, 41);
}

// The indices just below and just above the valid range 0 to 3 must be ignored without touching a
// stock or a row.
TEST_F(DungeonLoot, ASlotOutsideTheFourChangesNothing) {
  for (int32_t slot : {-1, 4}) {
    inv.dungeonLoot(slot);
    EXPECT_EQ(res.hpPool + res.mpPool + res.knowledge + res.orb, 0);
  }
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(rowText(i), "");
}

}  // namespace
}  // namespace fw

namespace fw {
namespace {

TEST(LootScene, TheRevealedElementsAndDungeonRowsAreOnTheGameScreen) {
  test::TestGame fresh{false, true};
  Game& game = *fresh.game;
  UIController& ui = game.uiController();
  for (int32_t k : {9, 11, 128, 129}) {
    ASSERT_TRUE(ui.hideSupply[k]) << k;
    EXPECT_FALSE(ui.hideSupply[k]->activeSelf()) << k;
  }
  // These guides are needed by the death tutorials; here they just have to exist on the screen.
  for (int32_t k : {8, 11, 22, 23}) ASSERT_TRUE(ui.newAccountMap[k]) << k;

  fresh.random->thenSeeded(1);
  // A Boss, because its drop is the one that reveals element 129 along with the essence.
  game.statsController().rarityType = RarityType::Boss;
  game.inventoryController().AddDroppedLoot(4, "Rock");
  EXPECT_TRUE(ui.hideSupply[129]->activeSelf());

  // Ten kills at level 0 pay 1 x 10 + 1 = 11 and leave 100 - 10 = 90.
  game.battleController().dungeonLevelCount[2] = 10;
  game.inventoryController().dungeonLoot(2);
  const GameController& gc = game.gameController();
  EXPECT_EQ(ui.dungeonSlots[2]->child(1)->child(0)->text()->text(),
            "Level 1 (1)\nRemaining kills: " + gc.convertValue(90) + "\nKnowledge per kill: " + gc.convertValue(11));
}

}  // namespace
}  // namespace fw
