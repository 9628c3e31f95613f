// The hero stat sheet: the combined lines, the formats and the whole text's
// shape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "maps/InventoryController.h"
#include "maps/PetController.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"
#include "support/TestGame.h"

namespace fw {
namespace {

// Builds the hero stat sheet by pressing the stats tab and checks single lines, formats and the
// order of the blocks. Values are set straight on the records the sheet adds up: hero, talent
// tree, pets, equipment and the unique drop counts. A test changes those records, calls sheet() to
// have the text written anew, and picks lines out by label. Expected numbers mostly go through
// convertValue; the played times, levels and counts are compared as literal text because they have
// formats of their own.
class HeroSheet : public ::testing::Test {
 protected:
  test::TestGame g{false, true};
  Game& game = *g.game;
  UIController& ui = game.uiController();
  GameController& gc = game.gameController();
  UnitStats& hero = *game.statsController().heroStats;
  TreeItem& tree = *game.treeController().treeAdditive;
  PetItem& pets = *game.petController().petAdditive;
  EquipItem& gear = *game.equipController().equipAdditive;

  std::string cv(double v) const { return gc.convertValue(v); }
  std::string sheet() {
    // Pressing the tab is what writes the text, so a change to a record is visible after the next
    // call and not before.
    ui.heroStatsButton();
    return firstText(ui.heroStatText)->text();
  }
  // The whole line that starts with `label`, without its line end; "" if
  // there is none.
  static std::string lineOf(const std::string& text, const std::string& label, size_t from = 0) {
    // The line break before the label ties the match to a line start, so "Dodge Chance: " does not
    // find "Hero Dodge Chance: ". The sheet itself begins with a line break, so its first line can
    // be found too. A start position skips the blocks before it.
    size_t at = text.find("\n" + label, from);
    if (at == std::string::npos) return "";
    ++at;
    // On a last line without a line end the search gives npos, and the length then reaches to the
    // end of the text.
    return text.substr(at, text.find('\n', at) - at);
  }
  // The sheet uses the count of a unique drop as the size of its bonus, so setting the count is
  // enough.
  void setUnique(int32_t k, int32_t count) { game.inventoryController().inventoryUnlocked[k]->itemCount = count; }
};

TEST_F(HeroSheet, CombinedLines) {
  // Tree and pets add up to 5 + 2.5 = 7.5, while the 10 drops of entry 4 get the separate "Hero
  // Dodge Chance" line. Battle time differs: the 20 drops of entry 5 join the same sum, 10 + 0 +
  // 20 = 30.
  tree.dodge = 5;
  pets.dodge = 2.5f;
  setUnique(4, 10);
  tree.battleup = 10;
  pets.battleup = 0;
  setUnique(5, 20);
  tree.hpregen = 0.25f;
  pets.hpregen = 1;
  // Phys: base 2 x flat (3 + 1 + 1) x (1 + (50 + 25 + 25) / 100) = 20.
  hero.scaledBase = 2;
  hero.PDMG = 3;
  gear.pdmg = 1;
  tree.pdmg = 1;
  hero.pPDMG = 50;
  gear.ppdmg = 25;
  tree.ppdmg = 25;
  hero.FDMG = 7;  // no percent: the flat sum times the base
  const std::string s = sheet();
  EXPECT_EQ(lineOf(s, "Dodge Chance: "), "Dodge Chance: " + cv(7.5));
  EXPECT_EQ(lineOf(s, "Hero Dodge Chance: +"), "Hero Dodge Chance: +" + cv(10) + "%");
  EXPECT_EQ(lineOf(s, "Battle Time Up: "), "Battle Time Up: " + cv(30));
  EXPECT_EQ(lineOf(s, "HP Regen per turn: "), "HP Regen per turn: " + cv(1.25));
  EXPECT_EQ(lineOf(s, "Total Phys DMG: "), "Total Phys DMG: " + cv(20));
  EXPECT_EQ(lineOf(s, "Total Fire DMG: "), "Total Fire DMG: " + cv(14));

  // The base multiplies the whole product, so a base of 0 brings the totals of all seven elements
  // to 0, whatever flat or percent bonuses are set.
  hero.scaledBase = 0;
  const std::string none = sheet();
  for (const char* e : {"Phys", "Fire", "Ice", "Lightning", "Wind", "Chaos", "Holy"})
    EXPECT_EQ(lineOf(none, std::string("Total ") + e + " DMG: "), std::string("Total ") + e + " DMG: " + cv(0)) << e;
}

TEST_F(HeroSheet, FormatsOfTheRecordsAndTheTotals) {
  gc.MaxPlayedTime = 1.5f;
  // 0.125 is exact in binary and so lies right between two results; the sheet rounds it up to
  // 0.13, where rounding ties to even would give 0.12.
  gc.currentPlayedTime = 0.125f;
  gc.MaxEnemyLevel = 340;
  gc.ascendCount = 3;
  gc.MaxEnemyLegend = 12000;
  hero.cAS = 1.25f;
  hero.LVL = 12;
  // One entry per attack. Attack 1 adds the elements at index 0, 1 + 10 = 11; attack 3 has 3 + 0 =
  // 3; the overall total is 1 + 2 + 3 + 10 = 16.
  hero.scaledPDMG = Array<double>::Of({1, 2, 3});
  hero.scaledHDMG = Array<double>::Of({10, 0, 0});
  hero.sPArmor = 4;
  hero.sHArmor = 6;
  const std::string s = sheet();
  EXPECT_EQ(s.substr(0, 46), "\nLevel: 12\nTotal Attack speed: 1.25\nTotal HP: ");
  EXPECT_EQ(lineOf(s, "Total Armor: "), "Total Armor: " + cv(10));
  EXPECT_EQ(lineOf(s, "Total DMG: "), "Total DMG: " + cv(16));
  EXPECT_EQ(lineOf(s, "Total DMG Attack 1: "), "Total DMG Attack 1: " + cv(11));
  EXPECT_EQ(lineOf(s, "Total DMG Attack 3: "), "Total DMG Attack 3: " + cv(3));
  EXPECT_EQ(lineOf(s, "Lifetime Total time (h): "), "Lifetime Total time (h): 1.50");
  EXPECT_EQ(lineOf(s, "Current Ascend Total time (h): "), "Current Ascend Total time (h): 0.13");
  EXPECT_EQ(lineOf(s, "Lifetime Max Enemy Level: "), "Lifetime Max Enemy Level: 340");
  EXPECT_EQ(lineOf(s, "Ascend Count: "), "Ascend Count: 3");
  const std::string last = "Total Enemy Killed (Legendary): " + cv(12000) + "\n";
  // Compares the tail of the text, so nothing may follow the legendary count but its line end.
  EXPECT_EQ(s.substr(s.size() - last.size()), last);
  // The attributes have no Luck line anywhere.
  EXPECT_EQ(s.find("Luck"), std::string::npos);
}

TEST_F(HeroSheet, BlocksInOrderAndTheTextReplacedEachTime) {
  gear.str = 4;
  tree.intelligence = 2;
  const std::string s = sheet();
  // The leading blank line belongs to each heading, so these searches also prove the gap between
  // blocks.
  const size_t unique = s.find("\n\nUnique drops bonus\n");
  const size_t equipment = s.find("\n\nEquipment bonus\n");
  const size_t talents = s.find("\n\nTree bonus\n");
  ASSERT_NE(unique, std::string::npos);
  ASSERT_LT(unique, equipment);
  ASSERT_LT(equipment, talents);
  // The search starts at the block's heading; from the top it could return a line with the same
  // label in an earlier block.
  EXPECT_EQ(lineOf(s, "Strength: ", equipment), "Strength: " + cv(4));
  EXPECT_EQ(lineOf(s, "Intelligence: ", talents), "Intelligence: " + cv(2));
  // The tree block ends in a blank line before the records.
  EXPECT_NE(s.find("Intelligence: " + cv(2) + "\n\nLifetime Total time (h): "), std::string::npos);
  // Each comparison adds 1 for a line end and 0 otherwise, so the sum is the number of lines.
  size_t lines = 0;
  for (char c : s) lines += c == '\n';
  EXPECT_GT(lines, 190u);
  // Pressing the tab again with nothing changed must give the same text, which fails if the sheet
  // is appended to the old one.
  EXPECT_EQ(sheet(), s);
}

}  // namespace
}  // namespace fw
