/*
 * Checks calculateTotalHDMG, which turns the hero's scaled values into the total of the coming
 * turn and prepares the effects of all three rows. An attack row sends each element through the
 * matching enemy armour, then rolls for a critical hit; a defence row builds its total from the
 * hero's armour and rolls nothing. Pending reductions, the damage perk, thorns, burns, slows,
 * stuns and leeches are settled in the same call. Random draws must be queued beforehand, the
 * critical roll ahead of any stun roll. Skill slots run four to a row, so indices 0, 4 and 8 open
 * the rows.
 */
#include <cmath>

#include "damage/DamageTestKit.h"

namespace fw {
namespace {

using test::DamageFixture;
using test::Element;
using test::kElements;

class HeroTotal : public DamageFixture {
 protected:
  // Bound once, after the base fixture has built dc. It refers to the object itself, so a test
  // that put another object into dc.heroTotalDMG would go on reading the old one.
  UnitStats& total = *dc.heroTotalDMG;

  // The critical roll of an ATK row; 100 never crits without a chance.
  void noCrit() { g.random->expectFloat(0, 100, 100); }
};

// Damage D against armour A deals D x D / (D + A): 100 against 50 gives about 66.7. The armour of
// 1000 on the other elements would show at once if it were mixed in. The base damage of 10 is
// added without passing any armour.
TEST_F(HeroTotal, EachElementMeetsOnlyItsOwnArmour) {
  for (const Element& e : kElements) {
    for (const Element& other : kElements) {
      (hero.*other.damage)[0] = 0;
      enemy.*other.armour = 1000;
    }
    (hero.*e.damage)[0] = 100;
    // Must follow the inner loop, which has just set this element's armour to 1000 along with the
    // others.
    enemy.*e.armour = 50;
    hero.scaledBase = 10;
    noCrit();
    dc.calculateTotalHDMG();
    EXPECT_EQ(total.*e.result, 100.0 * 100.0 / (100.0 + 50.0)) << e.name;
    EXPECT_EQ(total.totalDMGfromATK, 10 + 100.0 * 100.0 / (100.0 + 50.0)) << e.name;
    EXPECT_EQ(total.totalDMG, total.totalDMGfromATK) << e.name;
    EXPECT_EQ(total.totalDMGfromDef, 0) << e.name;
    EXPECT_EQ(total.scaledBase, 10) << e.name;
    // Compared by address, so the table entry itself is skipped, not one that looks alike.
    for (const Element& other : kElements)
      if (&other != &e) {
        EXPECT_EQ(total.*other.result, 0) << e.name << " / " << other.name;
      }
  }
}

TEST_F(HeroTotal, ArmourFactorsOfBothSidesAndAllRows) {
  // Rows: hero 1, enemy slot 1 at 2, pet 1 at 2; each divisor is applied as
  // its single-precision reciprocal.
  battle.heroTurnCount = 1;
  battle.enemyTurnCount = 2;
  battle.petTurnCount[0] = 2;
  hero.scaledPDMG[1] = 100;
  enemy.sPArmor = 50;
  dc.armorchargeE = 20;
  skills.skillERowAMREFF[2] = 3;
  skills.skillRowAMRDEFF[1] = 4;
  skills.skillRowAMRDEFFPone[2] = 0.3f;
  skills.skillRowAMRDEFFPthree[0] = 0.7f;  // pet 3's row 0 counts: its row is 0
  noCrit();
  dc.calculateTotalHDMG();
  // Multiplying by 1.0f / x can differ in the last digit from dividing by x, and the comparison
  // below is exact.
  const double armour = 50.0 * (20.0f / 100.0f + 1.0f) * 3.0f * (1.0f / 4.0f) * (1.0f / 0.3f) * (1.0f / 1.0f) *
                        (1.0f / 0.7f) * (1.0f / 1.0f);
  EXPECT_EQ(total.PDMG, 100.0 * 100.0 / (100.0 + armour));
}

TEST_F(HeroTotal, PowerChargesAndTurnScalingRaiseTheDamage) {
  take(328);
  battle.heroTurnCountTotal = 10;
  dc.powercharge = 10;
  global.powerEff = 5;
  hero.scaledIDMG[0] = 100;
  enemy.sIArmor = 50;
  noCrit();
  dc.calculateTotalHDMG();
  const float power = 10.0f / 100.0f + 1.0f + 5.0f / 100.0f;
  const float turn = 10.0f * 0.1f + 1.0f;
  const double dealt = 100.0 * power * turn;
  // Charges (1.15) and turns (2) raise the damage before armour is met, so 230 stands in both
  // places of the formula: 230 x 230 / 280, about 189.
  EXPECT_EQ(total.IDMG, dealt * dealt / (dealt + 50));

  // Below one charge the global bonus does not count either.
  dc.powercharge = 0;
  noCrit();
  dc.calculateTotalHDMG();
  EXPECT_EQ(total.IDMG, 200.0 * 200.0 / (200.0 + 50));
}

// With no element and no base damage the attack part becomes 3. The perk of 5 x 2 = 10 % is
// applied afterwards and shows in the total alone, giving about 3.3.
TEST_F(HeroTotal, NoDamageDealsThreeThenThePerk) {
  setDamagePerk(5, 2);
  noCrit();
  dc.calculateTotalHDMG();
  EXPECT_EQ(total.totalDMGfromATK, 3);
  EXPECT_EQ(total.totalDMG, 3.0 * (10.0f / 100.0f + 1.0f));
  EXPECT_EQ(dc.heroDamage[0], total.totalDMG);
}

TEST_F(HeroTotal, CriticalMultipliesTheTotalFireAndHolyOnly) {
  // Neutral rows: the hero's and four pets' multipliers of 1 add up to 5.
  // A chance of 0 still crits on a draw of exactly 0.
  hero.scaledPDMG[0] = hero.scaledFDMG[0] = hero.scaledHDMG[0] = 100;
  skills.SkillActive[0] = skill(SkillElements::Fire);
  skills.SkillActive[0]->dotMulti = 0.25f;
  g.random->expectFloat(0, 100, 0);
  dc.calculateTotalHDMG();
  EXPECT_EQ(total.totalDMG, 1500);
  // The total is multiplied as a whole, 300 x 5, while among the three elements only fire and holy
  // are rewritten. After a critical the element fields therefore no longer add up to the total.
  EXPECT_EQ(total.PDMG, 100);
  EXPECT_EQ(total.FDMG, 500);
  EXPECT_EQ(total.HDMG, 500);
  EXPECT_TRUE(dc.critAttackH);
  EXPECT_EQ(logLines(), std::vector<std::string>{"Hero critical attack incoming!"});
  // The burn takes the multiplied fire damage.
  EXPECT_EQ(dc.DOTDamage[0], 500 * 0.25);
}

// Row chances add up and gear and talents multiply them: (6 + 4) x 1.5 x 2 = 30. The multiplier is
// 2 x (2 + 1 + 1 + 1 + 1) x 1.5 = 18, so 100 damage becomes 1800. Pet 2 is moved to row 1 to show
// that its own turn count picks its factor.
TEST_F(HeroTotal, CriticalChanceAndMultiplierFromRowsGearAndTalents) {
  battle.petTurnCount[1] = 1;
  skills.skillRowCritChanceEFF[0] = 6;
  skills.skillRowCritChanceEFFPtwo[1] = 4;
  equip.critChance = 50;
  tree.critChance = 100;
  equip.critMulti = 100;
  tree.critMulti = 50;
  skills.skillRowCritMultiEFF[0] = 2;
  hero.scaledPDMG[0] = 100;
  const float chance = (6.0f + 0 + 4.0f + 0 + 0) * (50.0f / 100.0f + 1.0f) * (100.0f / 100.0f + 1.0f);
  // Makes sure the sum is exactly 30 before it serves as the limit for both draws below.
  ASSERT_EQ(chance, 30);
  const double multiplier = (100.0 / 100.0 + 1.0) * (2.0f + 1 + 1 + 1 + 1) * (50.0f / 100.0f + 1.0f);

  // The next float above the chance must miss; the chance itself, used further down, must hit.
  g.random->expectFloat(0, 100, std::nextafter(chance, 100.0f));
  dc.calculateTotalHDMG();
  EXPECT_EQ(total.totalDMG, 100);
  EXPECT_FALSE(dc.critAttackH);

  g.random->expectFloat(0, 100, chance);
  dc.calculateTotalHDMG();
  EXPECT_EQ(total.totalDMG, 100 * multiplier);
  EXPECT_TRUE(dc.critAttackH);
}

// The seven armours add up to 280, then 280 x 1.5 x 2 x 1.2 = 1008 from row, turns and power
// charges. The perk raises this to about 1108.8 in the total, not in the defence part.
TEST_F(HeroTotal, DefenceRowIsArmourTimesRowFactorsWithoutCritical) {
  take(328);
  battle.heroTurnCountTotal = 10;
  dc.powercharge = 20;
  setDamagePerk(10, 1);
  skills.SkillActive[0] = skill(SkillElements::Normal, SkillDMGType::DEF);
  skills.skillRowDMGEFF[0] = 1.5f;
  hero.sPArmor = 10, hero.sFArmor = 20, hero.sIArmor = 30, hero.sLArmor = 40, hero.sWArmor = 50;
  hero.sCArmor = 60, hero.sHArmor = 70;
  enemy.sPArmor = 1e6;  // never met
  // No draw is scripted: a critical roll would fail the test.
  dc.calculateTotalHDMG();
  const double fromDef = 280.0 * 1.5f * (10.0f * 0.1f + 1.0f) * (20.0f / 100.0f + 1.0f);
  EXPECT_EQ(dc.dmgtype[0], 1);
  EXPECT_EQ(total.totalDMGfromDef, fromDef);
  EXPECT_EQ(total.totalDMGfromATK, 0);
  EXPECT_EQ(total.totalDMG, fromDef * (10.0f / 100.0f + 1.0f));
}

// A defence turn leaves the fire damage of the last attack standing. Burns are worked out for all
// rows in each call, so row 0 burns for 80 x 0.5 = 40, and the 1e6 fire of the defence row plays
// no part.
TEST_F(HeroTotal, BurnAfterADefenceTurnTakesTheLastAttackTurnsFire) {
  hero.scaledFDMG[0] = 80;
  noCrit();
  dc.calculateTotalHDMG();
  ASSERT_EQ(total.FDMG, 80);

  battle.heroTurnCount = 1;
  skills.SkillActive[4] = skill(SkillElements::Normal, SkillDMGType::DEF);
  skills.SkillActive[0] = skill(SkillElements::Fire);
  skills.SkillActive[0]->dotMulti = 0.5f;
  hero.scaledFDMG[1] = 1e6;
  dc.calculateTotalHDMG();
  EXPECT_EQ(total.FDMG, 80);
  EXPECT_EQ(dc.DOTDamage[0], 40);
}

// Row types are refreshed for rows that are not attacking too: row 0 has the turn here, which is
// why both calls need a critical draw, yet the type of row 1 changes.
TEST_F(HeroTotal, AnEmptiedRowReturnsToTheAttackType) {
  skills.SkillActive[4] = skill(SkillElements::Normal, SkillDMGType::DEF);
  noCrit();
  dc.calculateTotalHDMG();
  EXPECT_EQ(dc.dmgtype[1], 1);

  skills.SkillActive[4] = nullptr;
  noCrit();
  dc.calculateTotalHDMG();
  EXPECT_EQ(dc.dmgtype[1], 0);
}

// The reduction halves one total, 100 to 50. The call then drops the mark and puts the factor back
// to 1, so the next total is whole again.
TEST_F(HeroTotal, PendingEnemyReductionIsTakenOnce) {
  hero.scaledPDMG[0] = 100;
  dc.edmgdeff = true;
  dc.edmgefff = 0.5f;
  noCrit();
  dc.calculateTotalHDMG();
  EXPECT_EQ(total.totalDMG, 50);
  EXPECT_FALSE(dc.edmgdeff);
  EXPECT_EQ(dc.edmgefff, 1);
  noCrit();
  dc.calculateTotalHDMG();
  EXPECT_EQ(total.totalDMG, 100);
}

// A row value other than 1 arms the reduction and stores its reciprocal: 2 gives 0.5 and 0.5 gives
// 2. A 0 has no reciprocal, so the old factor stays. Thorns of 0 leave both the flag and the share
// untouched.
TEST_F(HeroTotal, RowArmsReductionAndThornsForTheEnemies) {
  struct Case {
    float reduction, thorns;
    bool armed;
    float factor;  // the pending factor, from 0.25 before the call
    bool thornsArmed;
    float share;  // from 0.7 before the call
  };
  const Case cases[] = {
      {1, 0, false, 0.25f, false, 0.7f},
      {2, 0.3f, true, 0.5f, true, 0.3f},
      {0.5f, 0, true, 2, false, 0.7f},
      {0, 0, true, 0.25f, false, 0.7f},  // 0 arms the mark and keeps the factor
  };
  for (const Case& c : cases) {
    // The odd starting values 0.25 and 0.7 make it visible when the call leaves a field alone.
    dc.dmgdeff = false;
    dc.dmgefff = 0.25f;
    dc.thorns = false;
    dc.thornsdmg = 0.7f;
    skills.skillRowDMGDEFF[0] = c.reduction;
    skills.skillRowThorns[0] = c.thorns;
    noCrit();
    dc.calculateTotalHDMG();
    EXPECT_EQ(dc.dmgdeff, c.armed) << c.reduction;
    EXPECT_EQ(dc.dmgefff, c.factor) << c.reduction;
    EXPECT_EQ(dc.thorns, c.thornsArmed) << c.thorns;
    EXPECT_EQ(dc.thornsdmg, c.share) << c.thorns;
  }
}

// The factor kept for a 0 is the one the game starts with, 1, so the armed mark changes no damage.
TEST_F(HeroTotal, AZeroReductionOnAFreshGameArmsANeutralFactor) {
  skills.skillRowDMGDEFF[0] = 0;
  noCrit();
  dc.calculateTotalHDMG();
  EXPECT_TRUE(dc.dmgdeff);
  EXPECT_EQ(dc.dmgefff, 1);
}

// Only row 0 attacks, but the effects of all three rows are prepared. A slot level adds its
// percentage to the effect: level 50 means x 1.5, level 100 means x 2.
TEST_F(HeroTotal, RowEffectsOfEveryElement) {
  enemy.cHP = 1000;
  enemy.cMP = 200;
  skills.skillslotlevel[0] = 50;
  skills.skillslotlevel[4] = 100;
  Ref<Skill> fire = skill(SkillElements::Fire);
  fire->dotMulti = 0.2f;
  Ref<Skill> frost = skill(SkillElements::Frost);
  frost->slowMulti = 0.5f;
  Ref<Skill> lightning = skill(SkillElements::Lightning);
  skills.SkillActive[0] = fire;
  skills.SkillActive[4] = frost;
  skills.SkillActive[8] = lightning;
  hero.scaledFDMG[0] = 1000;
  // The float is the critical roll of the attack row, the integer the stun roll of the Lightning
  // row; swapping them would break the script.
  g.random->expectFloat(0, 100, 100).expectInt(0, 101, 0);
  dc.calculateTotalHDMG();
  // Fire: 1000 x 0.2 x 1.5; Frost: 1 - 0.5 x 2 held at 0.1; Lightning with
  // no chance still stuns on a draw of 0.
  EXPECT_EQ(dc.DOTDamage[0], 1000 * static_cast<double>(0.2f) * 1.5f);
  EXPECT_TRUE(dc.DOTTrigger[0]);
  EXPECT_EQ(dc.slowMulti[1], 0.1f);
  EXPECT_TRUE(dc.slowTrigger[1]);
  EXPECT_TRUE(dc.stunTrigger[2]);
  EXPECT_FALSE(dc.stunTrigger[0] || dc.stunTrigger[1] || dc.DOTTrigger[1] || dc.slowTrigger[0]);

  // Holy drains enemy slot 1; Normal leaves the slow factor at 1, an empty
  // row at 0.
  Ref<Skill> holy = skill(SkillElements::Holy);
  holy->regenMulti = 0.1f;
  skills.SkillActive[0] = holy;
  skills.SkillActive[4] = skill(SkillElements::Normal);
  skills.SkillActive[8] = nullptr;
  noCrit();
  dc.calculateTotalHDMG();
  // Slot 0 is still at level 50, yet the drain is a plain tenth of the enemy's 1000 HP and 200 MP:
  // the level does not raise it.
  EXPECT_EQ(dc.RegenDamage[0], 1000 * static_cast<double>(0.1f));
  EXPECT_EQ(dc.MPRegenDamage[0], 200 * static_cast<double>(0.1f));
  EXPECT_TRUE(dc.RegenTrigger[0] && dc.MPRegenTrigger[0]);
  EXPECT_EQ(dc.slowMulti[1], 1);
  EXPECT_EQ(dc.slowMulti[2], 0);
  // Marks from the previous call are gone, so the effects of a replaced skill do not linger.
  EXPECT_FALSE(dc.DOTTrigger[0] || dc.stunTrigger[2] || dc.RegenTrigger[1]);
}

TEST_F(HeroTotal, AHolderOfThePreviousEffectsKeepsThem) {
  Ref<Skill> fire = skill(SkillElements::Fire);
  fire->dotMulti = 1;
  skills.SkillActive[0] = fire;
  hero.scaledFDMG[0] = 100;
  noCrit();
  dc.calculateTotalHDMG();
  // Keeps hold of the array itself; the checks below would fail if the next call wrote its results
  // into it.
  const Array<double> held = dc.DOTDamage;
  hero.scaledFDMG[0] = 200;
  noCrit();
  dc.calculateTotalHDMG();
  EXPECT_FALSE(held.sameAs(dc.DOTDamage));
  EXPECT_EQ(held[0], 100);
  EXPECT_EQ(dc.DOTDamage[0], 200);

  // Unheld, the next total starts from zeros all the same.
  skills.SkillActive[0] = nullptr;
  // The variable above still holds the first array, not the second, so this call meets an array
  // that no one else in the test keeps.
  noCrit();
  dc.calculateTotalHDMG();
  EXPECT_EQ(dc.DOTDamage[0], 0);
  EXPECT_FALSE(dc.DOTTrigger[0]);
}

// A chance of 200 is cut to 75 before the roll: a draw of 75 stuns and 76 does not.
TEST_F(HeroTotal, StunChanceIsHeldAt75) {
  Ref<Skill> lightning = skill(SkillElements::Lightning);
  lightning->stunChance = 200;
  skills.SkillActive[0] = lightning;
  for (int32_t draw : {75, 76}) {
    g.random->expectFloat(0, 100, 100).expectInt(0, 101, draw);
    dc.calculateTotalHDMG();
    EXPECT_EQ(dc.stunTrigger[0], draw == 75) << draw;
  }
}

TEST_F(HeroTotal, LeechSupportsAndGlobalLeechesDrainEveryRow) {
  enemy.cHP = 1000;
  enemy.cMP = 200;
  // Supports are recognised by name, so the name is read from the game's own table, and the check
  // below stops the test if that entry is another skill.
  const String leechName = skills.skillManaLeachBase[0]->name;
  ASSERT_EQ(leechName, "Mana Leech");
  Ref<Skill> a = skill(SkillElements::Normal);
  a->name = leechName;
  a->regenMulti = 0.05f;
  Ref<Skill> b = skill(SkillElements::Normal);
  b->name = leechName;
  b->regenMulti = 0.25f;
  Ref<Skill> other = skill(SkillElements::Normal);
  other->name = "More Damage";
  other->regenMulti = 0.5f;
  skills.SkillActive[1] = a;
  skills.SkillActive[3] = b;
  skills.SkillActive[5] = other;
  global.lifeLeech = 10;
  global.manaLeech = 5;
  noCrit();
  dc.calculateTotalHDMG();
  // Two leeches in one row add up: 200 MP x 0.05 + 200 x 0.25 = 60. The global 5 % adds 10 more,
  // for 70 in row 0. Row 1 gets just those 10, because the 0.5 of its differently named support is
  // ignored.
  const double supports = 200 * static_cast<double>(0.05f) + 200 * static_cast<double>(0.25f);
  EXPECT_EQ(dc.MPRegenDamage[0], supports + 200 * 5.0 / 100);
  EXPECT_EQ(dc.MPRegenDamage[1], 200 * 5.0 / 100);
  // The global life leech needs no skill: 10 % of 1000 HP arms each row, even row 2, whose slots
  // this test leaves alone.
  for (int32_t r = 0; r < 3; ++r) {
    EXPECT_EQ(dc.RegenDamage[r], 1000 * 10.0 / 100) << r;
    EXPECT_TRUE(dc.RegenTrigger[r] && dc.MPRegenTrigger[r]) << r;
  }
}

}  // namespace
}  // namespace fw
