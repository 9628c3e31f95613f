/*
 * Checks how the skills lying in the slots become the figures of each row, and how won battles and
 * two buttons move a skill's mastery. The 60 slots belong to the hero and four pets, twelve
 * apiece, in three rows of four. A test sets slot levels and mastery, fills slots with slot(),
 * runs PopulateSkillCardActive for the hero or the collector of one pet, and then reads the row
 * arrays. Those arrays keep the last build's figures, so a change shows only after another build.
 */
#include <gtest/gtest.h>

#include <functional>

#include "skills/SkillTestKit.h"

namespace fw {
namespace {

// The slot and mastery factors of a slotted figure, straight from the rule
// f(x) = (x * (L / 100 + 1)) * (M / 10 + 1) in single precision.
float f(float x, int32_t slotLevel, int32_t masteryLevel) {
  // Level 0 makes either factor 1 and leaves x as it is. Slot level 50 gives 1.5 and mastery 3
  // gives 1.3. The exact comparisons below need these single-precision steps in this order.
  const float slot = static_cast<float>(slotLevel) / 100.0f + 1.0f;
  const float mastery = static_cast<float>(masteryLevel) / 10.0f + 1.0f;
  const float scaled = x * slot;
  return scaled * mastery;
}

class SkillRows : public test::SkillFixture {
 protected:
  SkillRows() { sc.skillData(); }
};

// An Array copy shares its storage with the original, so a RowArrays shows later in-place writes
// but goes stale once the controller swaps in a new array.
struct RowArrays {
  Array<float> dmg, amr, dmgD, amrD, mp, cast, critChance, critMulti, thorns;
  Array<int32_t> manaCost, attackCount;
};

RowArrays heroRows(const SkillController& sc) {
  // The order must follow the member order of RowArrays. Nine neighbours have the same type, so
  // swapping two of them still compiles and would check the wrong figure.
  return {sc.skillRowDMGEFF, sc.skillRowAMREFF,   sc.skillRowDMGDEFF,       sc.skillRowAMRDEFF,
          sc.skillRowMPEFF,  sc.skillRowCastEFF,  sc.skillRowCritChanceEFF, sc.skillRowCritMultiEFF,
          sc.skillRowThorns, sc.skillRowManaCost, sc.skillRowAttackCount};
}

// pet counts from 1. Call this again after a pet's build, since the build replaces the arrays that
// an earlier result holds.
RowArrays petRows(const SkillController& sc, int pet) {
  switch (pet) {
    case 1:
      return {sc.skillRowDMGEFFPone, sc.skillRowAMREFFPone,   sc.skillRowDMGDEFFPone,       sc.skillRowAMRDEFFPone,
              sc.skillRowMPEFFPone,  sc.skillRowCastEFFPone,  sc.skillRowCritChanceEFFPone, sc.skillRowCritMultiEFFPone,
              sc.skillRowThornsPone, sc.skillRowManaCostPone, sc.skillRowAttackCountPone};
    case 2:
      return {sc.skillRowDMGEFFPtwo, sc.skillRowAMREFFPtwo,   sc.skillRowDMGDEFFPtwo,       sc.skillRowAMRDEFFPtwo,
              sc.skillRowMPEFFPtwo,  sc.skillRowCastEFFPtwo,  sc.skillRowCritChanceEFFPtwo, sc.skillRowCritMultiEFFPtwo,
              sc.skillRowThornsPtwo, sc.skillRowManaCostPtwo, sc.skillRowAttackCountPtwo};
    case 3:
      return {sc.skillRowDMGEFFPthree,        sc.skillRowAMREFFPthree,       sc.skillRowDMGDEFFPthree,
              sc.skillRowAMRDEFFPthree,       sc.skillRowMPEFFPthree,        sc.skillRowCastEFFPthree,
              sc.skillRowCritChanceEFFPthree, sc.skillRowCritMultiEFFPthree, sc.skillRowThornsPthree,
              sc.skillRowManaCostPthree,      sc.skillRowAttackCountPthree};
    default:
      return {sc.skillRowDMGEFFPfour,        sc.skillRowAMREFFPfour,       sc.skillRowDMGDEFFPfour,
              sc.skillRowAMRDEFFPfour,       sc.skillRowMPEFFPfour,        sc.skillRowCastEFFPfour,
              sc.skillRowCritChanceEFFPfour, sc.skillRowCritMultiEFFPfour, sc.skillRowThornsPfour,
              sc.skillRowManaCostPfour,      sc.skillRowAttackCountPfour};
  }
}

// Neutral means the value that changes nothing: 1 for figures multiplied over the row's slots, 0
// for crit chance and thorns, which are added up.
void expectNeutralRow(const RowArrays& rows, int r) {
  for (const Array<float>* a : {&rows.dmg, &rows.amr, &rows.dmgD, &rows.amrD, &rows.mp, &rows.cast, &rows.critMulti})
    EXPECT_EQ((*a)[r], 1.0f);
  EXPECT_EQ(rows.critChance[r], 0.0f);
  EXPECT_EQ(rows.thorns[r], 0.0f);
  EXPECT_EQ(rows.attackCount[r], 1);
  EXPECT_EQ(rows.manaCost[r], 0);
}

// No build has run yet. A hero row of zeros is not a neutral row: multiplying by it would wipe out
// a figure.
TEST_F(SkillRows, BeforeTheFirstBattleStartHeroRowsHoldZeroAndPetRowsTheirStartValues) {
  const RowArrays hero = heroRows(sc);
  for (int r = 0; r < 3; ++r) {
    for (const Array<float>* a : {&hero.dmg, &hero.amr, &hero.dmgD, &hero.amrD, &hero.mp, &hero.cast, &hero.critChance,
                                  &hero.critMulti, &hero.thorns})
      EXPECT_EQ((*a)[r], 0.0f);
    EXPECT_EQ(hero.attackCount[r], 0);
    for (int pet = 1; pet <= 4; ++pet) expectNeutralRow(petRows(sc, pet), r);
  }
}

TEST_F(SkillRows, EmptySlotsGiveNeutralRowsAndNoNames) {
  sc.PopulateSkillCardActive();
  sc.getPetOneSkillDMG();
  sc.getPetTwoSkillDMG();
  sc.getPetThreeSkillDMG();
  sc.getPetFourSkillDMG();
  for (int r = 0; r < 3; ++r) {
    expectNeutralRow(heroRows(sc), r);
    for (int pet = 1; pet <= 4; ++pet) expectNeutralRow(petRows(sc, pet), r);
    EXPECT_TRUE(sc.SkillActiveName[r].isNull());
  }
  ASSERT_EQ(sc.SkillActive.Length(), 12);
  ASSERT_EQ(sc.SkillCardActiveName.Length(), 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(sc.SkillActive[i], nullptr);
    EXPECT_TRUE(sc.SkillCardActiveName[i].isNull());
  }
}

// Slots 4 to 7 are the hero's row 1. Slot 6 stays empty to show that a gap doesn't end the row.
TEST_F(SkillRows, HeroRowCombinesItsActiveAndSupportsWithSlotAndMasteryFactors) {
  // Row 1: Fire Hit in slot 4 at slot level 50, mastery 3; Faster Hit and
  // More Crit Chance as supports in slots 5 and 7.
  const Ref<Skill> fire = owned("Fire Hit"), faster = owned("Faster Hit"), crit = owned("More Crit Chance");
  fire->masteryLevel = 3;
  sc.skillslotlevel[4] = 50;
  sc.skillslotlevel[7] = 10;
  slot(4, fire);
  slot(5, faster);
  slot(7, crit);

  sc.PopulateSkillCardActive();

  EXPECT_EQ(sc.SkillActive[4], fire);
  EXPECT_EQ(sc.SkillActive[5], faster);
  EXPECT_EQ(sc.SkillActive[6], nullptr);
  EXPECT_EQ(sc.SkillCardActiveName[4], "Fire Hit");
  EXPECT_EQ(sc.SkillCardActiveName[7], "More Crit Chance");
  EXPECT_EQ(sc.SkillActiveName[1], "Fire Hit");
  EXPECT_TRUE(sc.SkillActiveName[0].isNull());

  // Products in slot order: Fire Hit (L 50, M 3), Faster Hit (L 0, M 0),
  // More Crit Chance (L 10, M 0).
  auto product = [](float fire, float faster, float crit) {
    float row = 1;
    row = row * f(fire, 50, 3);
    row = row * f(faster, 0, 0);
    row = row * f(crit, 10, 0);
    return row;
  };
  // The arguments are the table's values for the three skills. Damage: 1.5 x 1.5 x 1.3 = 2.925 for
  // Fire Hit, times 0.9 for Faster Hit, times 1.1 for the level 10 slot, gives about 2.896.
  EXPECT_EQ(sc.skillRowDMGEFF[1], product(1.5f, 0.9f, 1));
  EXPECT_EQ(sc.skillRowMPEFF[1], product(1.2f, 1.2f, 1.2f));
  EXPECT_EQ(sc.skillRowCastEFF[1], product(1.5f, 0.9f, 1.2f));
  EXPECT_EQ(sc.skillRowCritMultiEFF[1], product(1.5f, 1, 1));
  EXPECT_EQ(sc.skillRowAMREFF[1], product(1, 1, 1));
  // Crit chance is a sum, each term scaled by its own slot and mastery: 5 x 1.5 x 1.3 = 9.75, plus
  // 0, plus 10 x 1.1 = 11, gives 20.75.
  EXPECT_EQ(sc.skillRowCritChanceEFF[1], 0.0f + f(5, 50, 3) + f(0, 0, 0) + f(10, 10, 0));
  EXPECT_EQ(sc.skillRowThorns[1], 0.0f);
  EXPECT_EQ(sc.skillRowAttackCount[1], 1);
  // Fire Hit costs 2 mana; the mastery factor 1.3 gives 2.6, truncated.
  EXPECT_EQ(sc.skillRowManaCost[1], 2);
  expectNeutralRow(heroRows(sc), 0);
  expectNeutralRow(heroRows(sc), 2);
}

TEST_F(SkillRows, WorkedFiguresOfSlottedSkills) {
  // A plain skill at mastery 3 in a slot of the given level.
  auto slotted = [&](int32_t s, int32_t slotLevel) {
    const Ref<Skill> skill = test::neutralSkill();
    skill->masteryLevel = 3;
    sc.skillslotlevel[s] = slotLevel;
    slot(s, skill);
    return skill;
  };
  // damageEffectiveness 2 at slot level 50 and mastery 3: 2 x 1.5 x 1.3.
  slotted(0, 50)->damageEffectiveness = 2;
  // x times the slot factor, then times the mastery factor: grouping the
  // two factors first gives 1.8720001 here instead of 1.872.
  slotted(4, 20)->manaMultiplier = 1.2f;
  sc.PopulateSkillCardActive();
  EXPECT_FLOAT_EQ(sc.skillRowDMGEFF[0], 3.9f);
  // A neutral multiplier still carries the slot and mastery factors.
  EXPECT_FLOAT_EQ(sc.skillRowMPEFF[0], 1.95f);
  EXPECT_EQ(sc.skillRowCritChanceEFF[0], 0.0f);
  // EXPECT_FLOAT_EQ tolerates a few units in the last place and would accept 1.8720001 as well, so
  // the grouping is pinned with an exact comparison: 1.2 x 1.2 x 1.3.
  EXPECT_EQ(sc.skillRowMPEFF[1], 1.87199998f);
}

// The cost is that of the skill in the row's first position times its mastery factor, with the
// fraction cut off: 5 x 1.3 = 6.5 becomes 6. Slot level 90 leaves the same 6.
TEST_F(SkillRows, ManaCostComesFromPositionZeroWithTheMasteryFactorOnly) {
  struct Case {
    int32_t manaCost, mastery, slotLevel, expected;
  } cases[] = {{5, 3, 0, 6}, {10, 7, 0, 17}, {5, 3, 90, 6}, {2, 0, 0, 2}, {0, 9, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.manaCost << " mana at mastery " << c.mastery);
    const Ref<Skill> s = test::neutralSkill();
    s->manaCost = c.manaCost;
    s->masteryLevel = c.mastery;
    sc.skillslotlevel[8] = c.slotLevel;
    // A fresh container empties slot 8, so the previous case's skill isn't found there.
    ui.skillSlotUIPicked[8] = Node::create("slot8");
    slot(8, s);
    sc.PopulateSkillCardActive();
    EXPECT_EQ(sc.skillRowManaCost[2], c.expected);
  }
}

// Wind Hit and Double Hit attack twice each, so 2 x 2 = 4. Slot levels 70 and 30 and mastery 4
// must not enter.
TEST_F(SkillRows, AttackCountsMultiplyWithoutFactors) {
  const Ref<Skill> wind = owned("Wind Hit"), twice = owned("Double Hit");
  wind->masteryLevel = 4;
  sc.skillslotlevel[0] = 70;
  sc.skillslotlevel[3] = 30;
  slot(0, wind);
  slot(3, twice);
  sc.PopulateSkillCardActive();
  EXPECT_EQ(sc.skillRowAttackCount[0], 4);
}

// Slot 8, the first position of row 2, is empty, so there is neither a cost nor an active name.
// Thorns still gives 1 x 1.2 = 1.2, and the mana factors 1.1 x 1.2 x 0.9 = 1.188.
TEST_F(SkillRows, SupportsWithoutAnActiveShapeTheRowButCostNothing) {
  const Ref<Skill> thorns = owned("Thorns"), leech = owned("Mana Leech");
  sc.skillslotlevel[9] = 20;
  slot(9, thorns);
  slot(10, leech);
  sc.PopulateSkillCardActive();
  EXPECT_EQ(sc.skillRowManaCost[2], 0);
  EXPECT_TRUE(sc.SkillActiveName[2].isNull());
  EXPECT_EQ(sc.skillRowThorns[2], f(1, 20, 0) + 0.0f);
  EXPECT_EQ(sc.skillRowMPEFF[2], 1.0f * f(1.1f, 20, 0) * f(0.9f, 0, 0));
  EXPECT_EQ(sc.SkillActive[10]->name, sc.skillManaLeachBase[0]->name);
}

// The row goes by slots and not by kind: 10 + 10 crit chance, and the mana multiplier 1.2 applied
// twice.
TEST_F(SkillRows, TwoCopiesOfOneKindCountTwice) {
  slot(1, owned("More Crit Chance", 0));
  slot(2, owned("More Crit Chance", 1));
  sc.PopulateSkillCardActive();
  EXPECT_EQ(sc.skillRowCritChanceEFF[0], 20.0f);
  EXPECT_EQ(sc.skillRowMPEFF[0], 1.2f * 1.2f);
}

TEST_F(SkillRows, HeroRowsAreRebuiltInPlaceAndChangesWaitForTheNextBuild) {
  const Ref<Skill> normal = owned("Normal Hit");
  slot(0, normal);
  sc.PopulateSkillCardActive();
  // These copies are handles to the arrays of the first build. The damage array is written in
  // place, so dmg later shows 1.5 x 2 x 1.1 = 3.3, while SkillActive is replaced and slotsBefore
  // stays behind.
  const Array<float> dmg = sc.skillRowDMGEFF;
  const Array<Ref<Skill>> slotsBefore = sc.SkillActive;
  EXPECT_EQ(dmg[0], 1.5f);

  normal->masteryLevel = 1;
  sc.skillslotlevel[0] = 100;
  EXPECT_EQ(sc.skillRowDMGEFF[0], 1.5f);
  sc.PopulateSkillCardActive();
  EXPECT_TRUE(sc.skillRowDMGEFF.sameAs(dmg));
  EXPECT_FALSE(sc.SkillActive.sameAs(slotsBefore));
  EXPECT_EQ(dmg[0], f(1.5f, 100, 1));
}

TEST_F(SkillRows, PetTwoSupportInItsOwnSlot) {
  // Pet two's slot 26 is its row 0, position 2.
  const Ref<Skill> s = test::neutralSkill("Support");
  s->manaMultiplier = 1.2f;
  sc.skillslotlevel[26] = 10;
  slot(26, s);
  sc.getPetTwoSkillDMG();
  EXPECT_FLOAT_EQ(sc.skillRowMPEFFPtwo[0], 1.32f);
  EXPECT_EQ(sc.skillRowMPEFFPtwo[0], 1.0f * f(1.2f, 10, 0));
  // Pet lists are indexed from the pet's own first slot, 24 for pet two, so slot 26 is entry 2.
  EXPECT_EQ(sc.SkillActivePetTwo[2], s);
  EXPECT_EQ(sc.SkillCardActiveNamePetTwo[2], "Support");
  EXPECT_EQ(sc.skillRowManaCostPtwo[0], 0);
}

TEST_F(SkillRows, EachPetReadsOnlyItsOwnSlotsAndLevels) {
  for (int pet = 1; pet <= 4; ++pet) {
    SCOPED_TRACE(pet);
    for (int32_t s = 0; s < 60; ++s) ui.skillSlotUIPicked[s] = Node::create();
    // Each slot's level equals its number, so reading from another owner's range gives a different
    // factor: slot 12 gives 1.12, slot 48 gives 1.48.
    for (int32_t s = 0; s < 60; ++s) sc.skillslotlevel[s] = s;
    // A different active in row 0 of every owner.
    Ref<Skill> actives[5];
    for (int owner = 0; owner < 5; ++owner) {
      actives[owner] = test::neutralSkill();
      actives[owner]->damageEffectiveness = 2;
      actives[owner]->manaCost = 3 + owner;
      actives[owner]->masteryLevel = 5;
      slot(12 * owner, actives[owner]);
    }
    void (SkillController::*collectors[4])() = {
        &SkillController::getPetOneSkillDMG, &SkillController::getPetTwoSkillDMG, &SkillController::getPetThreeSkillDMG,
        &SkillController::getPetFourSkillDMG};
    std::invoke(collectors[pet - 1], sc);
    const RowArrays rows = petRows(sc, pet);
    EXPECT_EQ(rows.dmg[0], 1.0f * f(2, 12 * pet, 5));
    // Costs 3 to 7 tell the owners apart. Pet two's 5 mana at mastery 5 gives 7.5, cut to 7.
    EXPECT_EQ(rows.manaCost[0], static_cast<int32_t>(1.5f * static_cast<float>(3 + pet)));
    expectNeutralRow(rows, 1);
  }
}

TEST_F(SkillRows, PetRowsAreNewArraysAtEveryBuild) {
  slot(12, owned("Normal Hit"));
  sc.getPetOneSkillDMG();
  const Array<float> old = sc.skillRowDMGEFFPone;
  EXPECT_EQ(old[0], 1.5f);
  // GetDMGEFFPOne doesn't look into the containers, so the emptied slot 12 still counts until
  // getPetOneSkillDMG collects again.
  ui.skillSlotUIPicked[12] = Node::create();
  sc.GetDMGEFFPOne();  // rebuilds from the collected slots
  EXPECT_FALSE(sc.skillRowDMGEFFPone.sameAs(old));
  EXPECT_EQ(sc.skillRowDMGEFFPone[0], 1.5f);
  sc.getPetOneSkillDMG();
  EXPECT_EQ(sc.skillRowDMGEFFPone[0], 1.0f);
  EXPECT_EQ(old[0], 1.5f);
}

TEST_F(SkillRows, ShortSlotLevelsFromAnOldSaveAreRepairedWithABugLine) {
  // Five levels where 60 are expected: the repair keeps the 40 for slot 4, giving 1.5 x 1.4 = 2.1,
  // and the added entries act as level 0, so slot 20 gives a plain 1.5.
  sc.skillslotlevel = Array<int32_t>::Of({0, 0, 0, 0, 40});
  slot(4, owned("Normal Hit"));
  slot(20, owned("Normal Hit", 1));
  sc.PopulateSkillCardActive();
  sc.getPetOneSkillDMG();
  EXPECT_EQ(sc.skillslotlevel.Length(), 60);
  EXPECT_EQ(sc.skillRowDMGEFF[1], f(1.5f, 40, 0));
  EXPECT_EQ(sc.skillRowDMGEFFPone[2], 1.5f);
  EXPECT_NE(bugText().find("Report Bug ID 20: Skill data skillslotlevel was missing or short!"), std::string::npos);
}

TEST_F(SkillRows, MissingOrEmptySlotContainersCountAsEmptySlots) {
  // Three sorts of absence in one array: null entries at 0 and 2, an empty node at 1, and slots
  // from 3 on past its end, among them pet four's slots 48 to 59.
  ui.skillSlotUIPicked = Array<Ref<Node>>::New(3);
  ui.skillSlotUIPicked[1] = Node::create();
  sc.PopulateSkillCardActive();
  sc.getPetFourSkillDMG();
  sc.mastery();
  expectNeutralRow(heroRows(sc), 0);
  expectNeutralRow(petRows(sc, 4), 2);
  ui.skillSlotUIPicked = nullptr;
  sc.PopulateSkillCardActive();
  sc.mastery();
  expectNeutralRow(heroRows(sc), 0);
}

class Mastery : public test::SkillFixture {
 protected:
  Mastery() { sc.skillData(); }
};

// Raising masteryMax from n takes 100 x (n + 1) wins: 100, then 200, and 400 from 3. The count
// returns to 0 at each raise, and masteryLevel is not raised along with it.
TEST_F(Mastery, EachWinCountsForEverySlottedSkillAndLevelsTakeGrowingRuns) {
  const Ref<Skill> hero = owned("Normal Hit"), petFour = owned("Fire Hit"), idle = owned("Frost Hit");
  slot(0, hero);
  slot(59, petFour);
  for (int win = 1; win <= 99; ++win) sc.mastery();
  EXPECT_EQ(hero->masteryMax, 0);
  EXPECT_EQ(hero->masteryCount, 99);
  sc.mastery();
  EXPECT_EQ(hero->masteryMax, 1);
  EXPECT_EQ(hero->masteryCount, 0);
  EXPECT_EQ(petFour->masteryMax, 1);
  for (int win = 1; win <= 200; ++win) sc.mastery();
  EXPECT_EQ(hero->masteryMax, 2);
  EXPECT_EQ(hero->masteryCount, 0);
  EXPECT_EQ(hero->masteryLevel, 0);
  EXPECT_EQ(idle->masteryCount, 0);

  hero->masteryMax = 3;
  hero->masteryCount = 399;
  sc.mastery();
  EXPECT_EQ(hero->masteryMax, 4);
  EXPECT_EQ(hero->masteryCount, 0);
}

// lastSlotPickedSkill names the slot whose skill the buttons change. With masteryMax 0 both ends
// of the range meet at 0, so each press only shows its text.
TEST_F(Mastery, ButtonsMoveTheLevelBetweenZeroAndTheMaximum) {
  const Ref<Skill> s = owned("Normal Hit");
  slot(17, s);
  ui.lastSlotPickedSkill = 17;
  sc.plusMastery();
  EXPECT_EQ(s->masteryLevel, 0);
  sc.minusMastery();
  EXPECT_EQ(floatingTexts(), (std::vector<std::string>{"Max level reached", "Min level reached"}));
  EXPECT_EQ(test::floatingTexts(*g.game)[0].color, Color::white);

  s->masteryMax = 2;
  s->masteryCount = 30;
  sc.plusMastery();
  sc.plusMastery();
  EXPECT_EQ(s->masteryLevel, 2);
  EXPECT_EQ(floatingTexts().size(), 2u);
  sc.plusMastery();
  EXPECT_EQ(s->masteryLevel, 2);
  EXPECT_EQ(floatingTexts().back(), "Max level reached");
  sc.minusMastery();
  sc.minusMastery();
  EXPECT_EQ(s->masteryLevel, 0);
  EXPECT_EQ(s->masteryMax, 2);
  EXPECT_EQ(s->masteryCount, 30);
}

TEST_F(Mastery, ButtonsOnAnEmptySlotDoNothing) {
  ui.lastSlotPickedSkill = 3;
  sc.plusMastery();
  sc.minusMastery();
  // 75 lies past the 60 slots, so it has to be ruled out before it serves as an index.
  ui.lastSlotPickedSkill = 75;
  sc.plusMastery();
  EXPECT_TRUE(floatingTexts().empty());
}

TEST_F(Mastery, RaisedLevelReachesRowsAtTheNextBuild) {
  const Ref<Skill> s = owned("Normal Hit");
  s->masteryMax = 1;
  slot(0, s);
  sc.PopulateSkillCardActive();
  ui.lastSlotPickedSkill = 0;
  // The button changes the skill and builds nothing, so the row stays at 1.5 until the next build
  // makes it 1.5 x 1.1 = 1.65.
  sc.plusMastery();
  EXPECT_EQ(sc.skillRowDMGEFF[0], 1.5f);
  sc.PopulateSkillCardActive();
  EXPECT_EQ(sc.skillRowDMGEFF[0], 1.0f * f(1.5f, 0, 1));
  s->manaCost = 10;
  sc.PopulateSkillCardActive();
  EXPECT_EQ(sc.skillRowManaCost[0], 11);
}

}  // namespace
}  // namespace fw
