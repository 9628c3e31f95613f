// The shop's description of a kind: its template's figures one a line, only
// those off their neutral values, in each kind's own forms.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "skillshop/ShopKit.h"

namespace fw {
namespace {

// Checks the two texts that skillBuy() writes when a kind is tapped. Each test changes a template
// in the live skill table, calls skillBuy() and reads the title and description back from the
// panel's text nodes, so the table, the formatting and the panel switch are exercised together. A
// template is changed before the tap, because the texts stay as written until the next one.
class ShopDescriptions : public test::ShopFixture {
 protected:
  // The template is copy 0 of the kind's base array, not the player's current copy. The reference
  // points into the live table, so an edit through it is what the next skillBuy() describes. The
  // index is not checked: kind must be 0 to 17.
  Skill& templateOf(int32_t kind) { return *(sc.*test::kKindArrays[kind].base)[0]; }
};

// Compares the whole text, so a missing line, an extra one or a changed order fails as surely as a
// wrong figure.
TEST_F(ShopDescriptions, EachKindDescribesItsTemplate) {
  struct Case {
    int32_t kind;
    // Changes the template before it is described. A null entry leaves it as skillData() filled
    // it; the loop tests for that, since calling an empty std::function throws.
    std::function<void(Skill&)> edit;
    const char* text;
  };
  // Order counts here as much as wording. Armor stands between damage and mana cost, as in kind
  // 13, the enemy lines of kinds 14 and 16 follow the damage line, and a kind's own effect, such
  // as burn, stun or regeneration, comes after the attack count.
  const Case cases[] = {
      {0, nullptr,
       "Level: 1\nSlot: Active\nElement: Normal\nDamage Multi: x1.50\nMana cost: 2.00\nMana Multi: x1.20\n"
       "Cast Multi: x1.50\nCrit Chance: 5.00%\nCrit Multi: x1.50\nAttack Count: x1\n"},
      {1, nullptr,
       "Level: 1\nSlot: Active\nElement: Fire\nDamage Multi: x1.50\nMana cost: 2.00\nMana Multi: x1.20\n"
       "Cast Multi: x1.50\nCrit Chance: 5.00%\nCrit Multi: x1.50\nAttack Count: x1\nBurn Percent: 10.00%\n"
       "Burn Turns: 2\n"},
      // Without a burn share only the turns remain.
      {1, [](Skill& t) { t.dotMulti = 0; },
       "Level: 1\nSlot: Active\nElement: Fire\nDamage Multi: x1.50\nMana cost: 2.00\nMana Multi: x1.20\n"
       "Cast Multi: x1.50\nCrit Chance: 5.00%\nCrit Multi: x1.50\nAttack Count: x1\nBurn Turns: 2\n"},
      {2, nullptr,
       "Level: 1\nSlot: Active\nElement: Frost\nDamage Multi: x1.50\nMana cost: 2.00\nMana Multi: x1.20\n"
       "Cast Multi: x1.50\nCrit Chance: 5.00%\nCrit Multi: x1.50\nAttack Count: x1\nSlow Multi: 20.00%\n"},
      // The stun chance is shown as stored, without decimals.
      {3, [](Skill& t) { t.level = 4; },
       "Level: 4\nSlot: Active\nElement: Lightning\nDamage Multi: x1.50\nMana cost: 2.00\nMana Multi: x1.20\n"
       "Cast Multi: x1.50\nCrit Chance: 5.00%\nCrit Multi: x1.50\nAttack Count: x1\nStun Chance: 5%\n"},
      // Off the neutral value by a little still counts.
      {4, [](Skill& t) { t.manaMultiplier = 1.001f; },
       "Level: 1\nSlot: Active\nElement: Wind\nDamage Multi: x0.90\nMana cost: 2.00\nMana Multi: x1.00\n"
       "Cast Multi: x0.90\nCrit Chance: 5.00%\nCrit Multi: x1.50\nAttack Count: x2\n"},
      {6, nullptr,
       "Level: 1\nSlot: Active\nElement: Holy\nDamage Multi: x1.50\nMana cost: 2.00\nMana Multi: x1.20\n"
       "Cast Multi: x1.50\nCrit Chance: 5.00%\nCrit Multi: x1.50\nAttack Count: x1\nHP / MP Regen Percent: 1.00%\n"
       "HP / MP Regen Turns: 1\n"},
      {7, nullptr,
       "Level: 1\nSlot: Support\nElement: Normal\nDamage Multi: x2.00\nArmor Multi: x0.60\nMana Multi: x1.50\n"
       "Cast Multi: x1.50\nAttack Count: x1\n"},
      // Every figure neutral: the three lines that are always there.
      {8,
       [](Skill& t) {
         // Neutral is 1 for these multipliers but 0 for the attack count: a count of 1 still
         // prints "Attack Count: x1", as in the kind 7 case, so it must be zeroed for its line to
         // go.
         t.manaMultiplier = t.castTimeMultiplier = t.damageEffectiveness = 1;
         t.attackCount = 0;
       },
       "Level: 1\nSlot: Support\nElement: Normal\n"},
      {12, nullptr,
       "Level: 1\nSlot: Support\nElement: Normal\nDamage Multi: x1.10\nMana Multi: x0.90\nCast Multi: x1.20\n"
       "Attack Count: x1\nMana Regen Percent: 1.00%\nMana Regen Turns: 1\n"},
      {13, nullptr,
       "Level: 1\nSlot: Active\nElement: Normal\nDamage Multi: x1.20\nArmor Multi: x1.20\nMana cost: 2.00\n"
       "Mana Multi: x1.20\nCast Multi: x1.50\nCrit Chance: 5.00%\nCrit Multi: x1.50\nAttack Count: x1\n"},
      // The reciprocal: a stored 1.1 is 0.91.
      {14, nullptr,
       "Level: 1\nSlot: Support\nElement: Normal\nDamage Multi: x1.10\nEnemy Armor Multi: x0.91\nMana Multi: x1.20\n"
       "Cast Multi: x1.20\nAttack Count: x1\n"},
      {14, [](Skill& t) { t.armorDEffectiveness = 1; },
       "Level: 1\nSlot: Support\nElement: Normal\nDamage Multi: x1.10\nMana Multi: x1.20\nCast Multi: x1.20\n"
       "Attack Count: x1\n"},
      {16, nullptr,
       "Level: 1\nSlot: Support\nElement: Normal\nDamage Multi: x1.10\nEnemy Damage Multi: x0.91\nMana Multi: x1.20\n"
       "Cast Multi: x1.20\nAttack Count: x1\n"},
      // Thorns never shows a damage line; its thorns in percent, general form.
      {17, [](Skill& t) { t.damageEffectiveness = 2; },
       "Level: 1\nSlot: Support\nElement: Normal\nArmor Multi: x1.10\nMana Multi: x1.10\nCast Multi: x1.30\n"
       "Attack Count: x1\nThorns Damage: 100%\n"},
      {10, [](Skill& t) { t.critMulti = 1.5f; },
       "Level: 1\nSlot: Support\nElement: Normal\nMana Multi: x1.20\nCast Multi: x1.20\nCrit Chance: 10.00%\n"
       "Crit Multi: x1.50\nAttack Count: x1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ": " << c.text);
    // The edit has to fall between skillData(), which sets up the table, and skillBuy(), which
    // reads it.
    sc.skillData();
    if (c.edit) c.edit(templateOf(c.kind));
    ui.skillBuy(c.kind);
    EXPECT_EQ(textOf(ui.skillBuyCurrent), c.text);
  }
}

TEST_F(ShopDescriptions, TheTitleNamesThePriceAndTheOrbsAndTheShopSwitchesToIt) {
  // Over a thousand, to show the short form beside a plain number: 1234 becomes 1.2a, while the
  // price of 10 stays 10.0.
  res().orb = 1234;
  // Opens the kind list first, so that finding it closed below proves that skillBuy() switched
  // panels.
  ui.skillPickButton();
  ui.skillBuy(2);
  EXPECT_EQ(textOf(ui.skillBuyTitle), "Frost Hit (Cost: 10.0 Orbs) | Bag: 1.2a");
  EXPECT_EQ(ui.lastSlotPickedSkillBuy, 2);
  EXPECT_TRUE(ui.skillBuyPicked);
  EXPECT_TRUE(open(ui.sBuyInfo));
  EXPECT_FALSE(open(ui.sBuyPanel));

  // A second tap writes the same texts, not twice the description.
  const std::string once = textOf(ui.skillBuyCurrent);
  ui.skillBuy(2);
  EXPECT_EQ(textOf(ui.skillBuyCurrent), once);
  // The template's name, not the kind's.
  templateOf(2).name = "Ice Hit";
  // The title is built anew at each tap, so the rename shows without refilling the table.
  ui.skillBuy(2);
  EXPECT_TRUE(textOf(ui.skillBuyTitle).starts_with("Ice Hit (Cost: "));
}

}  // namespace
}  // namespace fw
