// The skill upgrade (price, level and the growth of each figure by slot
// kind and element) and the slot upgrade, each repeated by the multiplier.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/NumberText.h"
#include "skillshop/ShopKit.h"

namespace fw {
namespace {

class Upgrades : public test::ShopFixture {
 protected:
  // The copy in slot s, picked.
  Ref<Skill> slotted(int32_t s, const std::string& name) {
    // The card must be owned before it can be picked from the list.
    const Ref<Skill> skill = own(name);
    pick(s, skill);
    return skill;
  }
};

TEST_F(Upgrades, EachFigureGrowsByItsStepForItsSlotKindAndElement) {
  struct Case {
    const char* kind;
    std::function<void(Skill&)> edit;  // before the upgrade
    // A member pointer lets one loop check a different figure in each case.
    float Skill::*figure;
    float after;
  };
  // A figure at its neutral value stays there: armor 1 and stun chance 0 don't grow. The element
  // decides too: an armor of 1.2 becomes 1.32 on Normal Hit but stays on Fire Hit, while a
  // dotMulti of 0.1 stays on Normal Hit and becomes 0.15 on Fire Hit. Support cards can have other
  // steps: Less Enemy Armor goes 1.1 x 1.025 = 1.1275.
  const Case cases[] = {
      {"Normal Hit", nullptr, &Skill::damageEffectiveness, 1.65f},
      {"Normal Hit", [](Skill& s) { s.armorEffectiveness = 1.2f; }, &Skill::armorEffectiveness, 1.32f},
      {"Normal Hit", nullptr, &Skill::armorEffectiveness, 1},  // neutral
      {"Normal Hit", nullptr, &Skill::manaMultiplier, 1.44f},
      {"Normal Hit", nullptr, &Skill::castTimeMultiplier, 1.425f},
      {"Normal Hit", nullptr, &Skill::critChance, 5.5f},
      {"Normal Hit", nullptr, &Skill::critMulti, 2},
      {"Normal Hit", [](Skill& s) { s.damageDEffectiveness = 1.1f; }, &Skill::damageDEffectiveness, 1.1f},
      {"Normal Hit", [](Skill& s) { s.dotMulti = 0.1f; }, &Skill::dotMulti, 0.1f},
      {"Normal Hit", [](Skill& s) { s.thorns = 1; }, &Skill::thorns, 1},
      {"Fire Hit", [](Skill& s) { s.armorEffectiveness = 1.2f; }, &Skill::armorEffectiveness, 1.2f},
      {"Fire Hit", nullptr, &Skill::dotMulti, 0.15f},
      {"Frost Hit", nullptr, &Skill::slowMulti, 0.25f},
      {"Lightning Hit", nullptr, &Skill::stunChance, 7.5f},
      {"Lightning Hit", [](Skill& s) { s.stunChance = 0; }, &Skill::stunChance, 0},
      {"Wind Hit", nullptr, &Skill::critChance, 5.5f},
      {"Chaos Hit", [](Skill& s) { s.critChance = 5; }, &Skill::critChance, 6},
      {"Holy Hit", nullptr, &Skill::regenMulti, 0.015f},
      {"Shield Bash", nullptr, &Skill::armorEffectiveness, 1.32f},
      {"Faster Hit", nullptr, &Skill::castTimeMultiplier, 0.855f},
      {"Faster Hit", nullptr, &Skill::damageEffectiveness, 0.99f},
      {"More Damage", nullptr, &Skill::armorEffectiveness, 0.66f},
      {"More Crit Chance", nullptr, &Skill::critChance, 10.5f},
      {"More Crit Multiplier", nullptr, &Skill::critMulti, 2.5f},
      {"Less Enemy Armor", nullptr, &Skill::armorDEffectiveness, 1.1275f},
      {"Less Enemy Damage", nullptr, &Skill::damageDEffectiveness, 1.1275f},
      {"Mana Leech", nullptr, &Skill::regenMulti, 0.015f},
      {"Thorns", nullptr, &Skill::thorns, 2},
      {"More Damage", [](Skill& s) { s.stunChance = 5; }, &Skill::stunChance, 5},
      {"More Damage", [](Skill& s) { s.slowMulti = 0.2f; }, &Skill::slowMulti, 0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const Ref<Skill> s = owned(c.kind);
    if (!s->created) own(c.kind);
    // The copy back at its kind's values, owned, with its card.
    *s = *base(c.kind, 0);
    // The assignment overwrote both flags as well. Without that reset a kind listed twice would
    // start from its last upgrade, Normal Hit at 1.65 instead of 1.5.
    s->unlocked = s->created = true;
    const int32_t slot = s->SkillSlots == SkillSlots::Active ? 0 : 1;
    ui.lastSlotPickedSkill = slot;
    ui.removeSkill();
    pick(slot, s);
    // The edit comes after the reset, which would undo it, and before the upgrade.
    if (c.edit) c.edit(*s);
    // Price and purse are equal, so one upgrade goes through and leaves 0 Orbs.
    s->experienceToLevel = 10;
    res().orb = 10;
    ui.skillsUpgradeButton();
    EXPECT_EQ(res().orb, 0);
    EXPECT_FLOAT_EQ((*s).*c.figure, c.after);
  }
}

// Four upgrades cost 10 + 50 + 250 + 1250 = 1560 Orbs and lead from level 1 to 5. The next price
// is 1250 x 5 = 6250, and the mana cost is 2 + 4 x 2 = 10.
TEST_F(Upgrades, ThePriceFivefoldsAndTheManaCostRisesByTwo) {
  const Ref<Skill> s = slotted(0, "Normal Hit");
  res().orb = 10 + 50 + 250 + 1250;
  ui.skillSlotScaler = 4;
  ui.skillsUpgradeButton();
  EXPECT_EQ(s->level, 5);
  EXPECT_EQ(s->experienceToLevel, 6250);
  EXPECT_EQ(s->manaCost, 10);
  EXPECT_EQ(res().orb, 0);
  EXPECT_TRUE(floatingTexts().empty());
  // The card shows the new level.
  EXPECT_EQ(textOf(slotNode(0)->child(0)), "5");
}

TEST_F(Upgrades, EveryFailedRepetitionSaysSo) {
  struct Case {
    int32_t slot;
    const char* kind;
    const char* message;
  };
  // The two messages differ by a space after the dots: the active card gets the first form, the
  // support card the second.
  for (const Case& c : {Case{0, "Normal Hit", "Insufficient funds...only have 0.0"},
                        Case{1, "Thorns", "Insufficient funds... only have 0.0"}}) {
    SCOPED_TRACE(c.kind);
    // Without this the texts of the first case would be counted again in the second.
    test::clearFloatingTexts(*g.game);
    const Ref<Skill> s = slotted(c.slot, c.kind);
    // 60 Orbs pay for 10 + 50, so the level goes from 1 to 3, and 25 - 2 = 23 repetitions fail.
    res().orb = 60;
    ui.skillSlotScaler = 25;
    ui.skillsUpgradeButton();
    EXPECT_EQ(s->level, 3);
    EXPECT_EQ(floatingTexts(), std::vector<std::string>(23, c.message));
  }
}

TEST_F(Upgrades, NoCardNoMultiplierOrAnUnknownElementChangeNothing) {
  res().orb = 1000;
  ui.lastSlotPickedSkill = 0;
  // Slot 0 is still empty here: with 1000 Orbs at hand nothing is bought and nothing is said.
  ui.skillsUpgradeButton();
  const Ref<Skill> s = slotted(0, "Normal Hit");
  ui.skillSlotScaler = 0;
  ui.skillsUpgradeButton();
  ui.skillSlotScaler = 1;
  s->SkillElements = static_cast<SkillElements>(7);
  ui.skillsUpgradeButton();
  // Even with an empty purse the unknown element must end the upgrade without the message about
  // funds.
  res().orb = 0;
  ui.skillsUpgradeButton();
  // 2 is neither the active nor the support kind.
  s->SkillSlots = static_cast<SkillSlots>(2);
  ui.skillsUpgradeButton();
  EXPECT_EQ(s->level, 1);
  EXPECT_EQ(s->damageEffectiveness, 1.5f);
  EXPECT_TRUE(floatingTexts().empty());
}

// The price is 999 plus 1.2 to the power of the level: 1000 at level 0, 1000.2 at 1, 1000.44 at 2
// and 1000.728 at 3.
TEST_F(Upgrades, SlotLevelsCostOneAndAPowerOfOnePointTwoAboveNineHundredNinetyNine) {
  res().orb = 1000;
  ui.lastSlotPickedSkill = 5;
  ui.skillSlotUpgrade();
  // The field keeps the price just paid, not that of the next level.
  EXPECT_EQ(sc.skillslotcost[5], 1000);
  EXPECT_EQ(sc.skillslotlevel[5], 1);
  EXPECT_EQ(res().orb, 0);

  // The prices at levels 1 and 2, with 1.2 taken as a float and widened to double, which is where
  // the extra decimals come from. They pay for two of the five repetitions; the other three fail.
  res().orb = 1000.2000000476837 + 1000.4400001144409;
  ui.skillSlotScaler = 5;
  ui.skillSlotUpgrade();
  EXPECT_EQ(sc.skillslotlevel[5], 3);
  EXPECT_EQ(floatingTexts(), std::vector<std::string>(3, "Insufficient funds... only have 0.0"));
  EXPECT_NEAR(sc.skillslotcost[5], 1000.728, 0.001);  // the price of level 3, not bought
  EXPECT_NEAR(res().orb, 0, 1e-9);
  // Other slots keep their levels.
  EXPECT_EQ(sc.skillslotlevel[4], 0);
  EXPECT_EQ(sc.skillslotlevel[6], 0);
}

TEST_F(Upgrades, TheSecondAndThirdSlotLevelsCostToTwoDecimals) {
  struct Case {
    int32_t level;
    const char* price;
  };
  for (const Case c : {Case{0, "1000.00"}, Case{1, "1000.20"}, Case{2, "1000.44"}}) {
    sc.skillslotlevel[9] = c.level;
    // With no Orbs the purchase fails, but the price at the current level is still written to
    // skillslotcost, which is what the test reads.
    res().orb = 0;
    ui.lastSlotPickedSkill = 9;
    ui.skillSlotUpgrade();
    EXPECT_EQ(f2(sc.skillslotcost[9]), c.price);
  }
}

TEST_F(Upgrades, AnEmptySlotsLevelServesTheCardPutThereLater) {
  res().orb = 1000;
  ui.lastSlotPickedSkill = 0;
  ui.skillSlotUpgrade();
  pick(0, owned("Normal Hit"));
  sc.PopulateSkillCardActive();
  EXPECT_EQ(sc.skillRowDMGEFF[0], 1.5f * 1.01f);
}

TEST_F(Upgrades, TheSlotUpgradeRefreshesTheInformationEvenWithoutARepetition) {
  pick(0, owned("Normal Hit"));
  setText(ui.skillTitle, "stale");
  // Zero repetitions buy nothing, so "stale" can be replaced only by the refresh itself.
  ui.skillSlotScaler = 0;
  ui.skillSlotUpgrade();
  EXPECT_TRUE(textOf(ui.skillTitle).starts_with("Normal Hit  |  Bag: ")) << textOf(ui.skillTitle);
}

}  // namespace
}  // namespace fw
