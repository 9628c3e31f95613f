// The slot information (every figure now and after one upgrade) and the
// summary of the hero's rows.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <string>

#include "damage/DamageController.h"
#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "maps/InventoryController.h"
#include "skillshop/ShopKit.h"
#include "stats/StatsController.h"
#include "support/TalentNodes.h"

namespace fw {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// pick() puts a card into a slot and writes both texts, so a test edits the record first and picks
// last; an edit made after that needs skillInfo() to show.
class SlotInformation : public test::ShopFixture {
 protected:
  std::string title() { return textOf(ui.skillTitle); }
  std::string figures() { return textOf(ui.skillCurrent); }
};

// The whole text is compared, so the order of the lines and the space behind the mastery
// percentage count too. The right side of an arrow is the figure after one upgrade: 1.50 x 1.1 =
// 1.65 damage, 2 + 2 = 4 mana, 1.20 x 1.2 = 1.44 for the mana multiplier, and 1.50 x 0.95 = 1.425,
// shown as 1.43, for the cast multiplier. The slot cost 1.0a is 1000 Orbs.
TEST_F(SlotInformation, ANewCopyInALevelZeroSlotShowsItsRawFigures) {
  pick(0, owned("Normal Hit"));
  EXPECT_EQ(title(), "Normal Hit  |  Bag: 0.0\nSlot level: 0  |  Slot Cost: 1.0a Orbs");
  EXPECT_EQ(figures(),
            "Skill upgrade cost: 10.0 Orbs\n"
            "Slot bonus: +0%\n"
            "Mastery Level: 0/0 = +0% \n"
            "Mastery Progress: 0.0/100.0\n"
            "Element: Normal\n"
            "Attack Count: x1\n"
            "Tier: 1 ----> 2\n"
            "Damage Multi: x1.50 ----> 1.65\n"
            "Mana cost: 2.00 ----> 4.00\n"
            "Mana Multi: x1.20 ----> 1.44\n"
            "Cast Multi: x1.50 ----> 1.43\n"
            "Crit Chance: 5.00% ----> 5.50%\n"
            "Crit Multi: x1.50 ----> 2.00\n");
}

TEST_F(SlotInformation, MasteryAndSlotLevelScaleTheFigures) {
  const Ref<Skill> s = owned("Normal Hit");
  s->masteryLevel = 2;
  s->masteryMax = 3;
  s->masteryCount = 150;
  sc.skillslotlevel[0] = 10;
  res().orb = 5;
  pick(0, s);
  EXPECT_EQ(title(), "Normal Hit  |  Bag: 5.0\nSlot level: 10  |  Slot Cost: 1.0a Orbs");
  EXPECT_THAT(figures(), HasSubstr("Slot bonus: +10%\n"));
  EXPECT_THAT(figures(), HasSubstr("Mastery Level: 2/3 = +20% \n"));
  EXPECT_THAT(figures(), HasSubstr("Mastery Progress: 150.0/400.0\n"));
  // 1.2 x 1.5 x 1.1 and 1.2 x 1.65 x 1.1.
  EXPECT_THAT(figures(), HasSubstr("Damage Multi: x1.98 ----> 2.18\n"));
  // The mana cost takes the mastery factor only.
  EXPECT_THAT(figures(), HasSubstr("Mana cost: 2.40 ----> 4.80\n"));
  // 5 x 1.2 x 1.1 = 6.60 and 5.5 x 1.2 x 1.1 = 7.26: mastery level 2 gives +20% and slot level 10
  // gives +10%, multiplied rather than added up to 30%.
  EXPECT_THAT(figures(), HasSubstr("Crit Chance: 6.60% ----> 7.26%\n"));
}

TEST_F(SlotInformation, EachKindsFiguresInTheirForms) {
  struct Case {
    const char* kind;
    int32_t slot;
    const char* lines;
  };
  const Case cases[] = {
      {"Fire Hit", 0, "Burn Multi: 10.00% ----> 15.00%\nBurn Count: x2\n"},
      {"Holy Hit", 0, "Regen Multi: 1.00% ----> 1.50%\nRegen Count: x1\n"},
      {"Frost Hit", 0, "Element: Frost\n"},
      {"Frost Hit", 0, "Slow Multi: 20.00% ----> 25.00%\n"},
      {"Lightning Hit", 0, "Stun Chance: 5.00% ----> 7.50%\n"},
      {"Thorns", 1, "Armor Multi: x1.10 ----> 1.21\n"},
      {"Thorns", 1, "Thorns Damage: 100.00% ----> 200.00%\n"},
      // 1 / 1.1 and 1 / 1.1275.
      {"Less Enemy Damage", 1, "Enemy Damage Multi: x0.91 ----> 0.89\n"},
      {"Less Enemy Armor", 1, "Enemy Armor Multi: x0.91 ----> 0.89\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const Ref<Skill> s = owned(c.kind);
    // Frost Hit and Thorns stand in the table twice; the second time their record is already
    // created and own() is skipped.
    if (!s->created) own(c.kind);
    // removeSkill() works on the slot last picked, so the index is set by hand first. For a
    // repeated kind the slot still holds the very card about to be picked again, which has to be
    // back in its list. On an empty slot the call does nothing.
    ui.lastSlotPickedSkill = c.slot;
    ui.removeSkill();
    pick(c.slot, s);
    EXPECT_THAT(figures(), HasSubstr(c.lines));
  }
}

TEST_F(SlotInformation, TheStunChanceStopsAtSeventyFive) {
  const Ref<Skill> s = own("Lightning Hit");
  s->stunChance = 74;
  pick(4, s);
  EXPECT_THAT(figures(), HasSubstr("Stun Chance: 74.00% ----> 75.00%\n"));
  s->stunChance = 75;
  ui.skillInfo();
  EXPECT_THAT(figures(), HasSubstr("Stun Chance: 75.00% ----> 75.00%\n"));
}

TEST_F(SlotInformation, NeutralFiguresHaveNoLineAndAnEmptySlotNoText) {
  pick(0, owned("Normal Hit"));
  // "Enemy" covers both the damage and the armor line of the enemy.
  for (const char* label : {"Armor Multi", "Enemy", "Burn", "Regen", "Stun", "Slow", "Thorns"})
    EXPECT_THAT(figures(), Not(HasSubstr(label)));
  // Slot 2 holds no card; picking it must clear what slot 0 has just shown.
  ui.PopulateSkills(2);
  EXPECT_EQ(title(), "");
  EXPECT_EQ(figures(), "");
}

class RowSummary : public test::ShopFixture {
 protected:
  // Index 0, 1 and 2 are the top, middle and bottom row. The top row has ordinary figures, the
  // middle one falls below the lowest attack speed and above the highest crit chance, and the
  // bottom one goes over the highest attack speed. heroDamage[2] is not set and shows as 0.0.
  RowSummary() {
    ui.skillOpened = true;
    DamageController& d = g.game->damageController();
    d.heroDamage = Array<double>::New(3);
    d.heroDamage[0] = 100;
    d.heroDamage[1] = 2000;
    d.turnscalerMP = 1;
    d.turnscalerHero = 1;
    set(sc.skillRowMPEFF, {1.5f, 1, 1});
    sc.skillRowManaCost[0] = 4;
    sc.skillRowManaCost[1] = 0;
    sc.skillRowManaCost[2] = 2;
    UnitStats& hero = *g.game->statsController().heroStats;
    hero.bAS = 1;
    set(hero.scaledCastEFF, {1.5f, 0.01f, 20});
    set(sc.skillRowCritChanceEFF, {5, 50, 0});
    set(sc.skillRowCritChanceEFFPone, {10, 50, 0});
    for (Array<float>* pet :
         {&sc.skillRowCritChanceEFFPtwo, &sc.skillRowCritChanceEFFPthree, &sc.skillRowCritChanceEFFPfour})
      set(*pet, {0, 0, 0});
    set(sc.skillRowCritMultiEFF, {1.5f, 2, 0});
    for (Array<float>* pet : {&sc.skillRowCritMultiEFFPone, &sc.skillRowCritMultiEFFPtwo,
                              &sc.skillRowCritMultiEFFPthree, &sc.skillRowCritMultiEFFPfour})
      set(*pet, {1, 1, 1});
    // manaMultiplier 10 takes 10% off the cost, and critChance 100 doubles the summed chance.
    EquipItem& gear = *g.game->equipController().equipAdditive;
    gear.manaMultiplier = 10;
    gear.critChance = 100;
  }
  // Replaces the array with a fresh one of one float per row. The list must not hold more than
  // three values, as the loop writes an element for each.
  static void set(Array<float>& a, std::initializer_list<float> values) {
    a = Array<float>::New(3);
    int32_t i = 0;
    for (float v : values) a[i++] = v;
  }
  std::string text() { return textOf(ui.skillRowText); }
};

// Top row: cost 4 x 1.5 x 0.9 = 5.4; speed 1 x 1.5; chance (5 + 10) x 2 = 30%; multiplier 1.5 plus
// 1 from each of the four pet arrays = 5.5. Middle row: speed 0.01 is raised to 0.10, and chance
// (50 + 50) x 2 = 200% is held at 75%. Bottom row: speed 20 is held at 10.00.
TEST_F(RowSummary, EachRowsDamageCostSpeedAndCrits) {
  ui.skillRowInfo();
  EXPECT_TRUE(open(ui.skillRowInfoPanel));
  EXPECT_EQ(text(),
            "TOP ROW\n"
            "Damage: 100.0\n"
            "Mana Cost: 5.4\n"
            "Attack speed: 1.50\n"
            "Crit Chance: 30.00%\n"
            "Crit Multiplier: x5.5\n"
            "\nMID ROW\n"
            "Damage: 2.0a\n"
            "Mana Cost: 0.0\n"
            "Attack speed: 0.10\n"
            "Crit Chance: 75.00%\n"
            "Crit Multi: x6.0\n"
            "\nBOT ROW\n"
            "Damage: 0.0\n"
            "Mana Cost: 1.8\n"
            "Attack speed: 10.00\n"
            "Crit Chance: 0.00%\n"
            "Crit Multi: x4.0\n");
}

// Top row: 5.4 x 5 = 27, doubled by turnscalerMP to 54.0; the bottom row goes from 1.8 to 18.0 the
// same way. The label changes with the node as well, so no row may still say Mana Cost.
TEST_F(RowSummary, WithNodeThreeHundredTwoTheRowsCostFiveTimesAsMuchHP) {
  test::takeTalentNode(*g.game, 302);
  g.game->damageController().turnscalerMP = 2;
  ui.skillRowInfoInfo();
  EXPECT_THAT(text(), HasSubstr("TOP ROW\nDamage: 100.0\nHP Cost: 54.0\n"));
  EXPECT_THAT(text(), HasSubstr("\nBOT ROW\nDamage: 0.0\nHP Cost: 18.0\n"));
  EXPECT_THAT(text(), Not(HasSubstr("Mana Cost")));
}

TEST_F(RowSummary, TheCastItemAndTheSpeedTermsShortenTheAttackSpeed) {
  Array<Ref<Inventory>>& items = g.game->inventoryController().inventoryUnlocked;
  // Index 3 must exist before its count is set. A fresh array holds empty references, so each
  // place gets its own Inventory.
  if (items.lengthOrZero() < 4) {
    items = Array<Ref<Inventory>>::New(11);
    for (Ref<Inventory>& i : items) i = New<Inventory>();
  }
  // Ten items give the factor 0.9, and a frenzycharge of 50 gives the divisor 1.5.
  items[3]->itemCount = 10;
  g.game->damageController().frenzycharge = 50;
  // (1 x 1.5 x 0.9) / (1 + 0.5)
  ui.skillRowInfoInfo();
  EXPECT_THAT(text(), HasSubstr("TOP ROW\nDamage: 100.0\nMana Cost: 5.4\nAttack speed: 0.90\n"));
}

// The gate is tested by the text left over: "stale" can remain only if skillRowInfo() writes
// nothing.
TEST_F(RowSummary, NothingIsWrittenWhileTheSkillsTabIsHidden) {
  ui.skillOpened = false;
  setText(ui.skillRowText, "stale");
  ui.skillRowInfo();
  EXPECT_EQ(text(), "stale");
}

}  // namespace
}  // namespace fw
