// The unique-item roll: a locked or capped entry passes the drop on, the
// caps are checked on every copy, the exploring reward and short arrays.
#include <cmath>

#include "maps/LootTables.h"
#include "maps/LootTestKit.h"

namespace fw {
namespace {

using test::LootTest;
using UniqueLoot = LootTest;

// Gives every entry the same weight, so a test can tell from the scripted draw alone which entry
// is reached.
class UniqueRoll : public LootTest {
 protected:
  UniqueRoll() {
    // Eleven weights of 1: the draw covers [0, 11] and entry i is reached
    // from i + 1 (times the factor).
    for (int32_t i = 0; i < kUniqueItems; ++i) loot.lootUnlocked[i]->dropWeight = 1;
  }
  int32_t count(int32_t i) const { return inv.inventoryUnlocked[i]->itemCount; }
};

TEST_F(UniqueRoll, ALockedOrCappedEntryPassesTheDropOnToTheNextEligibleOne) {
  // The lists hold entry indexes, factor goes to the roll, and r is the scripted draw.
  struct Case {
    const char* what;
    std::vector<int32_t> unlocked, capped;
    float factor, r;
    int32_t gets;  // -1: nothing
  };
  // An entry is reached when its running sum times the factor is at least the draw, and the drop
  // then goes to the first unlocked, unmarked entry from there on, without wrapping round. With
  // factor 0.25 all eleven sum to 2.75, short of a draw of 3; a draw of 2.5 reaches entry 9, which
  // is locked, and passes to 10. With factor 2 entry 0 reaches 2 and entry 1 reaches 4, so a draw
  // of 3 gives entry 1.
  const std::vector<Case> cases = {
      {"reached entry unlocked", {2}, {}, 1, 3, 2},
      {"draw on the boundary goes to the earlier entry", {1, 2}, {}, 1, 2, 1},
      {"locked entry passes on", {5}, {}, 1, 3, 5},
      {"capped entry passes on", {2, 6}, {2}, 1, 3, 6},
      {"only earlier entries unlocked", {0, 1}, {}, 1, 3, -1},
      {"nothing unlocked", {}, {}, 1, 0, -1},
      {"a Magic factor does not reach the draw", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {}, 0.25f, 3, -1},
      {"a Magic factor reaches the draw late", {10}, {}, 0.25f, 2.5f, 10},
      {"a Boss factor favours the front", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {}, 2, 3, 1},
  };
  for (const Case& c : cases) {
    // A new game for each case keeps counts, marks and log lines from carrying over. The fixture
    // set the weights of its own game only, so they are set again here.
    test::TestGame fresh;
    Game& gm = *fresh.game;
    test::prepareLootGame(gm);
    LootController& l = gm.lootController();
    InventoryController& in = gm.inventoryController();
    for (int32_t i = 0; i < kUniqueItems; ++i) l.lootUnlocked[i]->dropWeight = 1;
    for (int32_t i : c.unlocked) gm.questController().questCompletedUnl[i] = true;
    for (int32_t i : c.capped) in.maxUnlocked[i] = true;
    // The range stays 0 to 11 whatever the factor: the factor scales the entries' sums, not the
    // draw.
    fresh.random->expectFloat(0, 11, c.r);
    l.CalculateLootUnlockedDrop(c.factor);
    fresh.random->expectDone();
    for (int32_t i = 0; i < kUniqueItems; ++i)
      EXPECT_EQ(in.inventoryUnlocked[i]->itemCount, i == c.gets ? 1 : 0) << c.what << " item " << i;
    std::vector<std::string> lines;
    for (const test::LogLine& line : test::combatLog(gm)) lines.push_back(line.text);
    if (c.gets >= 0)
      EXPECT_EQ(lines, std::vector<std::string>{in.inventoryUnlocked[c.gets]->itemName.str() + " item dropped!"})
          << c.what;
    else EXPECT_TRUE(lines.empty()) << c.what;
  }
}

TEST_F(UniqueRoll, TheFactorCountsMapQualityItemSevenAndLuckAllTimesThePerk) {
  // F = (1.5 + 0.2 + 0.1) x 1.1 x 2 = 3.96: a draw of 3.96 reaches entry 0.
  maps.quality = 50;
  // Twenty copies give the 0.2, luck of 10 the 0.1 and quality 50 the half in 1.5; the perk at 100
  // doubles the product.
  inv.inventoryUnlocked[7]->itemCount = 20;
  stats.heroStats->LUK = 10;
  setPerk(11, 100);
  quests.questCompletedUnl[0] = true;
  const float f = (1.5f + 0.2f + 0.1f) * 1.1f * 2.0f;
  random.expectFloat(0, 11, f);
  loot.CalculateLootUnlockedDrop(1.1f);
  EXPECT_EQ(count(0), 1);
  // The next float above the boundary misses entry 0 and falls to the locked ones after it, so the
  // count stays at 1.
  random.expectFloat(0, 11, std::nextafter(f, 20.0f));
  loot.CalculateLootUnlockedDrop(1.1f);
  EXPECT_EQ(count(0), 1);
}

TEST_F(UniqueRoll, AnItemAtItsCapIsTakenOnceMoreThenClampedMarkedAndSkipped) {
  quests.questCompletedUnl[2] = true;
  // The count is at the cap of 100 but the mark is not set, and the roll goes by the mark. The
  // copy makes 101, which is cut back to 100 and sets the mark, while the log still announces the
  // drop.
  inv.inventoryUnlocked[2]->itemCount = 100;
  random.expectFloat(0, 11, 0);
  loot.CalculateLootUnlockedDrop(1);
  EXPECT_EQ(count(2), 100);
  EXPECT_TRUE(inv.maxUnlocked[2]);
  EXPECT_EQ(logTexts(), std::vector<std::string>{"Skip Enemy Chance item dropped!"});
  // Now the mark skips entry 2 and no later entry is unlocked, so there is neither a copy nor a
  // second log line.
  random.expectFloat(0, 11, 0);
  loot.CalculateLootUnlockedDrop(1);
  EXPECT_EQ(count(2), 100);
  EXPECT_EQ(logTexts().size(), 1u);
}

TEST_F(UniqueRoll, EveryCapIsCheckedOnEveryCopy) {
  // Counts above the caps from a save are mended by a copy of item 9.
  const int32_t caps[kUniqueItems] = {200, 10000, 100, 75, 25, 300, 250, 250, 1000, 1000, 1000};
  // Every count except item 9's starts five above its cap.
  for (int32_t i = 0; i < kUniqueItems; ++i) inv.inventoryUnlocked[i]->itemCount = i == 9 ? 0 : caps[i] + 5;
  inv.unlockedLoot(9, "");
  for (int32_t i = 0; i < kUniqueItems; ++i) {
    EXPECT_EQ(count(i), i == 9 ? 1 : caps[i]) << i;
    EXPECT_EQ(inv.maxUnlocked[i], i != 9) << i;
  }
  // Exactly at the cap is not marked.
  inv.inventoryUnlocked[9]->itemCount = 999;
  // The copy takes 999 to 1000, the cap itself. Only a count beyond the cap sets the mark, which
  // is why an item at its cap can be rolled once more.
  inv.unlockedLoot(9, "");
  EXPECT_EQ(count(9), 1000);
  EXPECT_FALSE(inv.maxUnlocked[9]);
}

TEST_F(UniqueRoll, ACopyOfItemZeroChangesTheGameSpeedAtOnce) {
  const float before = battle.gameSpeed;
  inv.unlockedLoot(0, "");
  EXPECT_FLOAT_EQ(battle.gameSpeed, before * 1.01f);
}

TEST_F(UniqueRoll, TheExploringRewardRedrawsPastCappedItemsAndNeedsNoUnlock) {
  for (int32_t i = 0; i < 10; ++i) inv.maxUnlocked[i] = true;
  // Draws 3 and 7 hit marked items and are repeated; 10 is the only unmarked one.
  random.expectInt(0, 11, 3).expectInt(0, 11, 7).expectInt(0, 11, 10);
  loot.lootUnique();
  random.expectDone();
  EXPECT_EQ(count(10), 1);
}

TEST_F(UniqueRoll, TheExploringRewardWithEveryItemCappedGivesNothingAndReturns) {
  // With all eleven marked no redraw could ever succeed, so the reward has to return before its
  // first draw.
  for (int32_t i = 0; i < kUniqueItems; ++i) inv.maxUnlocked[i] = true;
  loot.lootUnique();  // the script is empty: any draw would fail
  for (int32_t i = 0; i < kUniqueItems; ++i) EXPECT_EQ(count(i), 0);
  EXPECT_TRUE(logTexts().empty());
}

TEST_F(UniqueRoll, AMissingOrShortStoredArrayIsExtendedWithABugReportLine) {
  struct Case {
    const char* what;
    int32_t items, marks;  // -1: null
  };
  // Each case damages one array and leaves the other at its full length of 11.
  const Case cases[] = {{"null items", -1, 11}, {"short items", 5, 11}, {"null marks", 11, -1}, {"short marks", 11, 3}};
  for (const Case& c : cases) {
    test::TestGame fresh;
    Game& gm = *fresh.game;
    test::prepareLootGame(gm);
    InventoryController& in = gm.inventoryController();
    if (c.items < 0) in.inventoryUnlocked = nullptr;
    if (c.items >= 0 && c.items < 11) {
      Array<Ref<Inventory>> items = Array<Ref<Inventory>>::New(c.items);
      for (int32_t i = 0; i < c.items; ++i) {
        items[i] = New<Inventory>();
        items[i]->itemCount = 7;
      }
      in.inventoryUnlocked = items;
    }
    if (c.marks < 0) in.maxUnlocked = nullptr;
    if (c.marks >= 0 && c.marks < 11) {
      in.maxUnlocked = Array<bool>::New(c.marks);
      in.maxUnlocked[0] = true;
    }
    for (int32_t i = 0; i < kUniqueItems; ++i) gm.questController().questCompletedUnl[i] = true;
    // The weights are left as prepared here and sum to 13.5, so a draw at the very top reaches
    // only entry 10. The exploring draw picks 10 as well, which makes the two copies expected
    // below.
    fresh.random->expectFloat(0, 13.5f, 13.5f).expectInt(0, 11, 10);
    gm.lootController().CalculateLootUnlockedDrop(1);
    gm.lootController().lootUnique();
    ASSERT_EQ(in.inventoryUnlocked.lengthOrZero(), 11) << c.what;
    ASSERT_EQ(in.maxUnlocked.lengthOrZero(), 11) << c.what;
    // The last entry is the one a short array lacked: counted from 0.
    EXPECT_EQ(in.inventoryUnlocked[10]->itemCount, 2) << c.what;
    // Extending keeps the stored entries: the last of the five still counts 7.
    if (c.items == 5) {
      EXPECT_EQ(in.inventoryUnlocked[4]->itemCount, 7) << c.what;
    }
    if (c.marks == 3) {
      EXPECT_TRUE(in.maxUnlocked[0]) << c.what;
    }
    EXPECT_NE(gm.uiController().bugText->text()->text().find("Report Bug ID 25: Unique item"), std::string::npos)
        << c.what;
  }
}

}  // namespace
}  // namespace fw
