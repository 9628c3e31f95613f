/*
 * Exercises the step that turns an enemy's scaled damage into the total its hit will deal. Per
 * element, damage d against armour a gives d x d / (d + a + 1), with a floor of 1; the seven
 * results are summed less six, then scaled by turns, a critical roll and pending reductions of the
 * player's side. The same step fills the per-row burn, heal, mana, stun and slow arrays. Scripted
 * draws run in the order critical roll, then one stun roll for a lightning skill. Exact
 * comparisons make the order of the factors in the expected values matter.
 */
#include <cmath>
#include <functional>
#include <limits>

#include "damage/EnemyTestKit.h"

namespace fw {
namespace {

using test::Element;
using test::EnemyFixture;
using test::EnemySlotFields;
using test::kElements;
using test::kSlotFields;

class EnemyTotal : public EnemyFixture {
 protected:
  // The critical roll that every total draws first; 100 never crits with
  // the neutral chance of 1.
  void noCrit() { g.random->expectFloat(0, 100, 100); }

  // Physical 100 against armour 99 in row 0: 100 x 100 / 200 = 50, and 50
  // in total with the six floors.
  void fifty(const EnemySlotFields& f) {
    enemyOf(f).scaledPDMG[0] = 100;
    hero.sPArmor = 99;
  }
};

TEST_F(EnemyTotal, EachElementMeetsOnlyItsOwnArmour) {
  for (const EnemySlotFields& f : kSlotFields) {
    for (const Element& e : kElements) {
      // Wipes row 1 and raises the armour for all seven elements, the tested one included, so its
      // own values have to be set after this loop.
      for (const Element& other : kElements) {
        for (const EnemySlotFields& s : kSlotFields) (enemyOf(s).*other.damage)[1] = 0;
        hero.*other.armour = 1000;
      }
      // Another slot's damage or another row would change the result.
      for (const EnemySlotFields& s : kSlotFields) (enemyOf(s).*e.damage)[0] = 7000;
      battle.*f.row = 1;
      (enemyOf(f).*e.damage)[1] = 100;
      // Meeting another element's armour of 1000 instead would give about 9, not 50.
      hero.*e.armour = 99;
      noCrit();
      std::invoke(f.totalStep, dc);
      EXPECT_EQ(total(f).*e.result, 50) << "slot " << f.slot << ", " << e.name;
      for (const Element& other : kElements)
        if (&other != &e) {
          EXPECT_EQ(total(f).*other.result, 1) << "slot " << f.slot << ", " << e.name << " / " << other.name;
        }
      // 50 + 6 floors of 1 - 6 = 50.
      EXPECT_EQ(total(f).totalDMG, 50) << "slot " << f.slot << ", " << e.name;
      EXPECT_EQ((dc.*f.recorded)[1], 50) << "slot " << f.slot << ", " << e.name;
      battle.*f.row = 0;
    }
  }
}

TEST_F(EnemyTotal, NoDamageAtAllStillDealsOne) {
  for (const EnemySlotFields& f : kSlotFields) {
    // Seven floors of 1 less 6 leave a total of 1.
    noCrit();
    std::invoke(f.totalStep, dc);
    for (const Element& e : kElements) EXPECT_EQ(total(f).*e.result, 1) << "slot " << f.slot << ", " << e.name;
    EXPECT_EQ(total(f).totalDMG, 1) << "slot " << f.slot;
  }
}

TEST_F(EnemyTotal, WorkedFiguresWithEveryFactor) {
  // Node 328 with the hero at 5 finished turns thins the hero's armour
  // against slot 1 only.
  take(328);
  battle.heroTurnCountTotal = 5;
  battle.heroTurnCount = 1;
  // These rows pick the armour factors: the hero's row 1 gives 1.5, pet 1's row 1 gives 0.9 and
  // pet 3's row 2 gives 1.2. The 7s sit in rows that must not be read.
  battle.petTurnCount = Array<int32_t>::Of({1, 0, 2, 0});
  // Adds to the next line's 10 instead of multiplying: 1 + 0.05 + 0.10 = 1.15 on the hero's
  // armour.
  dc.armorcharge = 5;
  g.game->gameController().gVar->armorEff = 10;
  dc.powerchargeE = 20;
  skills.skillRowAMREFF[1] = 1.5f;
  skills.skillRowAMREFFPone = Array<float>::Of({7, 0.9f, 7});
  skills.skillRowAMREFFPthree = Array<float>::Of({7, 7, 1.2f});
  hero.sPArmor = 120;
  hero.sLArmor = 0;
  hero.sHArmor = 10;
  for (const EnemySlotFields& f : kSlotFields) {
    UnitStats& e = enemyOf(f);
    battle.*f.row = 2;
    // Ten turns count twice: they double the damage of the elements (10 / 10 + 1) and raise the
    // final sum by 10 percent.
    battle.*f.turns = 10;
    (skills.*f.amrDEff)[2] = 3;
    e.scaledPDMG[2] = 300;
    e.scaledLDMG[2] = 50;
    noCrit();
    std::invoke(f.totalStep, dc);

    const float scaler = f.slot == 1 ? 5 * 0.2f + 1.0f : 1.0f;
    const float p = 20 / 100.0f + 1.0f;
    const float t = 10 / 10.0f + 1.0f;
    const float a = 5 / 100.0f + 1.0f + 10.0f / 100.0f;
    const double physical = 300.0 * p * t;
    // 120 x 1.15 x 1.5 / 3 x 0.9 x 1.2 = 74.52, halved to 37.26 for slot 1. The two factors of
    // 1.0f are those of pets 2 and 4.
    const double physicalArmour = 120.0 * a * 1.5f * (1.0f / 3.0f) * 0.9f * 1.0f * 1.2f * 1.0f / scaler;
    const double lightning = 50.0 * p * t;
    const double P = physical * (physical / (physical + physicalArmour + 1));
    const double L = lightning * (lightning / (lightning + 0.0 + 1));
    EXPECT_EQ(dc.turnscalerHero, scaler) << "slot " << f.slot;
    EXPECT_EQ(total(f).PDMG, P) << "slot " << f.slot;
    EXPECT_EQ(total(f).LDMG, L) << "slot " << f.slot;
    EXPECT_EQ(total(f).HDMG, 1) << "slot " << f.slot;
    // For slots 2 to 5: 720 damage against 74.52 gives about 651.6, lightning 120 x 120 / 121
    // about 119.0. With five floors less 6 the sum is about 769.7, and the growth of 1.1 makes it
    // about 846.6.
    const double sum = P + 1 + 1 + L + 1 + 1 + 1 - 6;
    EXPECT_EQ(total(f).totalDMG, sum * (10 / 100.0f + 1.0f)) << "slot " << f.slot;
    EXPECT_EQ((dc.*f.recorded)[2], total(f).totalDMG) << "slot " << f.slot;
  }
}

TEST_F(EnemyTotal, OnlySlotOneConsultsTheTurnScalingNode) {
  battle.heroTurnCountTotal = 5;
  for (bool taken : {false, true}) {
    if (taken) take(328);
    for (const EnemySlotFields& f : kSlotFields) {
      // A stale value that no case expects, so the check proves that the step writes the field for
      // all five slots, not just for slot 1.
      dc.turnscalerHero = 7;
      noCrit();
      std::invoke(f.totalStep, dc);
      EXPECT_EQ(dc.turnscalerHero, taken && f.slot == 1 ? 2 : 1) << "slot " << f.slot << ", node " << taken;
    }
  }
}

TEST_F(EnemyTotal, CriticalRoll) {
  struct Case {
    const char* what;
    float mapChance, treeChance;
    float roll;
    bool crit;
  };
  // Row chance 1; the maps and the tree raise it as factors.
  const Case cases[] = {
      {"a draw of 1 against a chance of 1", 0, 0, 1, true},
      {"just above the chance", 0, 0, 1.0001f, false},
      {"a draw of 0", 0, 0, 0, true},
      {"raised to 1 x 2 x 1.5 = 3", 100, 50, 3, true},
  };
  maps.critMulti = 50;
  tree.critMulti = 20;
  for (const EnemySlotFields& f : kSlotFields) {
    fifty(f);
    (skills.*f.critMulti)[0] = 2;
    for (const Case& c : cases) {
      // Both bonuses are factors on the row's chance of 1: 1 x 2 x 1.5 = 3. A roll equal to the
      // chance is still critical.
      maps.critChance = c.mapChance;
      tree.critChance = c.treeChance;
      // The step sets this mark but does not clear it, so it is cleared before each roll.
      dc.critAttackE = false;
      g.random->expectFloat(0, 100, c.roll);
      std::invoke(f.totalStep, dc);
      // 2 x 1.5 x 1.2 = 3.6, so 50 becomes 180.
      const double expected = c.crit ? 50 * static_cast<double>(2 * (50 / 100.0f + 1.0f) * (20 / 100.0f + 1.0f)) : 50;
      EXPECT_EQ(total(f).totalDMG, expected) << "slot " << f.slot << ", " << c.what;
      EXPECT_EQ(dc.critAttackE, c.crit) << "slot " << f.slot << ", " << c.what;
    }
    // The mark is never taken back by a later total.
    g.random->expectFloat(0, 100, 0);
    std::invoke(f.totalStep, dc);
    noCrit();
    std::invoke(f.totalStep, dc);
    EXPECT_TRUE(dc.critAttackE);
  }
}

TEST_F(EnemyTotal, PendingReductionsOfThePlayersSideAreTakenOnce) {
  fifty(kSlotFields[2]);
  // Arms the hero's and pet 2's reductions: 50 x 0.5 x 0.8 = 20. Using one up clears its flag and
  // sets its factor back to 1; pet 1's unarmed 0.1 is neither applied nor reset.
  dc.dmgdeff = dc.dmgdeffptwo = true;
  dc.dmgefff = 0.5f;
  dc.dmgefffptwo = 0.8f;
  dc.dmgefffpone = 0.1f;  // not armed
  noCrit();
  dc.calculateTotalEDMGThree();
  EXPECT_EQ(dc.enemyTotalDMGThree->totalDMG, 50.0 * 0.5f * 0.8f);
  EXPECT_FALSE(dc.dmgdeff || dc.dmgdeffptwo);
  EXPECT_EQ(dc.dmgefff, 1);
  EXPECT_EQ(dc.dmgefffptwo, 1);
  EXPECT_EQ(dc.dmgefffpone, 0.1f);

  // The next total, from another slot, is whole again: the reductions belong to whichever enemy
  // computes first.
  fifty(kSlotFields[0]);
  noCrit();
  dc.calculateTotalEDMG();
  EXPECT_EQ(dc.enemyTotalDMG->totalDMG, 50);

  // All five sources in the order hero, pet 1 to pet 4.
  dc.dmgdeff = dc.dmgdeffpone = dc.dmgdeffptwo = dc.dmgdeffpthree = dc.dmgdeffpfour = true;
  // The product is 0.02268, so 50 becomes 1.134.
  dc.dmgefff = 0.9f, dc.dmgefffpone = 0.7f, dc.dmgefffptwo = 0.3f, dc.dmgefffpthree = 0.6f, dc.dmgefffpfour = 0.2f;
  noCrit();
  dc.calculateTotalEDMG();
  EXPECT_EQ(dc.enemyTotalDMG->totalDMG, 50.0 * 0.9f * 0.7f * 0.3f * 0.6f * 0.2f);
  EXPECT_FALSE(dc.dmgdeff || dc.dmgdeffpone || dc.dmgdeffptwo || dc.dmgdeffpthree || dc.dmgdeffpfour);
}

TEST_F(EnemyTotal, TheRowsReductionOfTheHerosNextTotal) {
  for (const EnemySlotFields& f : kSlotFields) {
    // The mark outlives the previous slot's pass and would hide a slot that fails to set it.
    dc.edmgdeff = false;
    dc.edmgefff = 1;
    battle.*f.row = 1;
    (skills.*f.dmgDEff)[1] = 4;
    noCrit();
    std::invoke(f.totalStep, dc);
    EXPECT_TRUE(dc.edmgdeff) << "slot " << f.slot;
    EXPECT_EQ(dc.edmgefff, 0.25f) << "slot " << f.slot;
    // A neutral row leaves the earlier mark and its factor.
    battle.*f.row = 0;
    noCrit();
    std::invoke(f.totalStep, dc);
    EXPECT_TRUE(dc.edmgdeff) << "slot " << f.slot;
    EXPECT_EQ(dc.edmgefff, 0.25f) << "slot " << f.slot;
  }
}

TEST_F(EnemyTotal, RowEffectsOfTheActiveSkills) {
  for (const EnemySlotFields& f : kSlotFields) {
    // Refers to the controller's own member, so later changes through `slots` are what the next
    // step reads.
    Array<Ref<Skill>>& slots = skills.*f.skills = Array<Ref<Skill>>::New(12);
    UnitStats& e = enemyOf(f);
    e.scaledFDMG[0] = 100;  // row 0 burns from the floored fire value
    hero.sFArmor = 0;
    slots[0] = skill(SkillElements::Fire);
    slots[0]->dotMulti = 0.5f;
    slots[4] = skill(SkillElements::Frost);
    // A slowMulti of 0.95 is stored as 0.1, not 0.05, while the 0 further down is stored as 1.
    slots[4]->slowMulti = 0.95f;
    slots[8] = skill(SkillElements::Lightning);
    slots[8]->stunChance = 0;
    noCrit();
    g.random->expectInt(0, 101, 0);  // a stun chance of 0 stuns on a draw of 0
    // The current row is 0, yet the effects of rows 1 and 2 are checked as well: one step fills
    // the arrays for all three rows.
    std::invoke(f.totalStep, dc);
    const double fire = 100.0 * (100.0 / (100.0 + 0.0 + 1));
    EXPECT_EQ(total(f).FDMG, fire) << "slot " << f.slot;
    EXPECT_EQ((dc.*f.burn)[0], fire * 0.5f) << "slot " << f.slot;
    EXPECT_EQ((dc.*f.burns)[0], true) << "slot " << f.slot;
    EXPECT_EQ((dc.*f.slow)[1], 0.1f) << "slot " << f.slot;
    EXPECT_EQ((dc.*f.slows)[1], true) << "slot " << f.slot;
    EXPECT_EQ((dc.*f.stuns)[2], true) << "slot " << f.slot;
    EXPECT_EQ((dc.*f.slow)[2], 0) << "slot " << f.slot;

    // Frost without slow does not slow; a missed stun; the other elements
    // clear their row and set its slow multiplier to 1; an empty row keeps
    // the fresh values.
    slots[0] = skill(SkillElements::Chaos);
    slots[4]->slowMulti = 0;
    slots[8]->stunChance = 40;
    noCrit();
    // 41 is just above the chance of 40; a draw of 40 would still stun, as the draw of 0 against 0
    // shows.
    g.random->expectInt(0, 101, 41);
    std::invoke(f.totalStep, dc);
    EXPECT_EQ((dc.*f.slow)[0], 1) << "slot " << f.slot;
    EXPECT_EQ((dc.*f.burns)[0], false) << "slot " << f.slot;
    EXPECT_EQ((dc.*f.slow)[1], 1) << "slot " << f.slot;
    EXPECT_EQ((dc.*f.stuns)[2], false) << "slot " << f.slot;

    // Without the lightning skill no stun is rolled, so just the critical draw is scripted.
    slots[8] = nullptr;
    noCrit();
    std::invoke(f.totalStep, dc);
    EXPECT_EQ((dc.*f.slow)[2], 0) << "slot " << f.slot;
    EXPECT_FALSE((dc.*f.burns)[2] || (dc.*f.heals)[2] || (dc.*f.manas)[2] || (dc.*f.stuns)[2] || (dc.*f.slows)[2])
        << "slot " << f.slot;
    slots[0] = slots[4] = nullptr;
  }
}

TEST_F(EnemyTotal, HolyHealsAndManaLeechSlotOneReplacesTheOthersAdd) {
  skills.skillManaLeachBase = Array<Ref<Skill>>::Of({skill(SkillElements::Normal, "Mana Leech")});
  hero.sHArmor = 0;
  for (const EnemySlotFields& f : kSlotFields) {
    Array<Ref<Skill>>& slots = skills.*f.skills = Array<Ref<Skill>>::New(12);
    UnitStats& e = enemyOf(f);
    for (int32_t r = 0; r < 3; ++r) e.scaledHDMG[r] = 100;
    for (int32_t r = 0; r < 3; ++r) {
      slots[4 * r] = skill(SkillElements::Holy);
      slots[4 * r]->regenMulti = 0.25f;
    }
    // Row 0 carries two leech supports, row 1 none; row 2's active skill
    // is gone and a leech support alone remains.
    slots[1] = skill(SkillElements::Normal, "Mana Leech");
    slots[1]->regenMulti = 0.5f;
    slots[3] = skill(SkillElements::Normal, "Mana Leech");
    slots[3]->regenMulti = 0.75f;
    // A support of another name must add no mana, whatever its multiplier.
    slots[2] = skill(SkillElements::Normal, "More Damage");
    slots[2]->regenMulti = 9;
    // Runs the step once with each row current, so all three rows have a recorded total before the
    // amounts are read.
    for (int32_t r = 0; r < 3; ++r) {
      battle.*f.row = r;
      noCrit();
      std::invoke(f.totalStep, dc);
    }
    battle.*f.row = 0;
    const double holy = 100.0 * (100.0 / (100.0 + 0.0 + 1));
    const double sum = 1 + 1 + 1 + 1 + 1 + 1 + holy - 6;
    const double total0 = sum;  // no turns: growth 1
    // Rows 0 and 1 heal by the holy value, row 2 by the total.
    EXPECT_EQ((dc.*f.heal)[0], holy * 0.25f) << "slot " << f.slot;
    EXPECT_EQ((dc.*f.heal)[1], holy * 0.25f) << "slot " << f.slot;
    EXPECT_EQ((dc.*f.heal)[2], total0 * 0.25f * 10.0) << "slot " << f.slot;
    EXPECT_EQ((dc.*f.mana)[1], holy * 0.25f) << "slot " << f.slot;
    EXPECT_EQ((dc.*f.mana)[2], total0 * 0.25f * 10.0) << "slot " << f.slot;
    const double leech1 = total0 * 0.5f * 10.0, leech3 = total0 * 0.75f * 10.0;
    // With a total of about 99.0, the leeches give about 495.0 and 742.6 and the holy skill 24.8.
    // Slot 1 overwrites, so the last leech stands alone at 742.6; the other slots add up to about
    // 1262.4.
    EXPECT_EQ((dc.*f.mana)[0], f.slot == 1 ? leech3 : holy * 0.25f + leech1 + leech3) << "slot " << f.slot;
    EXPECT_TRUE((dc.*f.manas)[0] && (dc.*f.heals)[0]) << "slot " << f.slot;

    slots[8] = nullptr;
    // A support works without an active skill in its row: mana still comes back, but nothing
    // heals.
    slots[9] = skill(SkillElements::Normal, "Mana Leech");
    slots[9]->regenMulti = 0.5f;
    battle.*f.row = 2;
    noCrit();
    std::invoke(f.totalStep, dc);
    battle.*f.row = 0;
    EXPECT_TRUE((dc.*f.manas)[2]) << "slot " << f.slot;
    EXPECT_EQ((dc.*f.mana)[2], total0 * 0.5f * 10.0) << "slot " << f.slot;
    EXPECT_FALSE((dc.*f.heals)[2]) << "slot " << f.slot;
  }
}

TEST_F(EnemyTotal, DamagedRowsNeverMakeTheTotalInfiniteOrNotANumber) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const EnemySlotFields& f : kSlotFields) {
    // A zero armour debuff divides nothing: 100 against 99 stays 50; a zero
    // or a missing damage debuff arms no reduction of the hero's total.
    fifty(f);
    (skills.*f.amrDEff)[0] = 0;
    (skills.*f.dmgDEff)[0] = 0;
    dc.edmgdeff = false;
    noCrit();
    std::invoke(f.totalStep, dc);
    EXPECT_EQ(total(f).totalDMG, 50) << "slot " << f.slot;
    EXPECT_FALSE(dc.edmgdeff) << "slot " << f.slot;

    skills.*f.dmgDEff = Array<float>();
    // Not zero, but so small that its reciprocal exceeds the float range and becomes infinite; the
    // armour must stay as it was, as with 0. The damage debuff array is empty at this point, so
    // reading row 0 from it has to be avoided too.
    skills.*f.amrDEff = Array<float>::Of({1e-40f, 1e-40f, 1e-40f});
    noCrit();
    std::invoke(f.totalStep, dc);
    EXPECT_EQ(total(f).totalDMG, 50) << "slot " << f.slot;
    EXPECT_FALSE(dc.edmgdeff) << "slot " << f.slot;

    // Seven elements at the edge of the range overflow their sum.
    for (const Element& e : kElements) (enemyOf(f).*e.damage)[0] = 1e308;
    hero.sPArmor = 0;
    noCrit();
    std::invoke(f.totalStep, dc);
    // 7 x 1e308 lies beyond the largest double, about 1.8e308, so the total is held at that
    // maximum.
    EXPECT_EQ(total(f).totalDMG, std::numeric_limits<double>::max()) << "slot " << f.slot;
    EXPECT_EQ((dc.*f.recorded)[0], std::numeric_limits<double>::max()) << "slot " << f.slot;

    // A critical multiplier that is not a number.
    for (const Element& e : kElements) (enemyOf(f).*e.damage)[0] = 0;
    (skills.*f.critMulti)[0] = nan;
    // A draw of 0 forces the critical hit, so the multiplier is really applied; the total then
    // falls back to 1.
    g.random->expectFloat(0, 100, 0);
    std::invoke(f.totalStep, dc);
    EXPECT_EQ(total(f).totalDMG, 1) << "slot " << f.slot;
    (skills.*f.critMulti)[0] = 1;
  }
}

TEST_F(EnemyTotal, TheMirrorsTotalIsEnemyOnesTotal) {
  // Re-aims slot 1's total at the mirror's record; the ordinary slot 1 step then writes there,
  // with no separate method for the mirror.
  dc.enemyTotalDMG = dc.enemyTotalDMGSelf;
  fifty(kSlotFields[0]);
  noCrit();
  dc.calculateTotalEDMG();
  EXPECT_EQ(dc.enemyTotalDMGSelf->totalDMG, 50);
  EXPECT_EQ(dc.enemyTotalDMGSelf->PDMG, 50);
}

}  // namespace
}  // namespace fw
