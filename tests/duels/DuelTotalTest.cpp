// The damage totals of the opposing hero and pets in both duel modes: the
// element parts, the floors, crits, the charge, turn and armour factors,
// defence rows, the row effects, and the guards against damaged rows.
#include <cmath>
#include <functional>
#include <limits>

#include "duels/DuelTestKit.h"

namespace fw {
namespace {

using test::DuelFixture;
using test::HeroVariant;
using test::kHeroVariants;
using test::PetVariant;

// Checks the damage an opposing hero or pet will deal, and the row effects armed along with it. A
// test enters a mode, sets attacker, defender and rows, queues the random rolls, and then invokes
// the variant's total step; the rolls must be queued beforehand because attack rows roll for a
// crit inside it. The hero's total lands in the mode's own record, to which enemyTotalDMG is then
// pointed, and the pets take their share through that pointer. The striking row is chosen by
// enemyTurnCount for the hero and by the slot's own counter for a pet.
class DuelTotal : public DuelFixture {
 public:
  void TestBody() override {}
  UnitStats& result(const HeroVariant& v) { return *(dc.*v.record); }
  // A roll of 100 lies above the chances used with it, so the strike stays plain. Each total of an
  // attack row uses up one such roll, so this is called again before a further one.
  void noCrit() { g.random->expectFloat(0, 100, 100); }
};

TEST(DuelTotals, AttackRowsAgainstArmourWithTheirFloorsAndCrits) {
  struct Case {
    const char* what;
    // Physical damage p against armour a gives p × p / (p + a): 100 against 100 leaves 50, and 30
    // fire and 20 base bring the total to 100.
    double physical, armour, fire, base;
    float roll;
    // Expected, for the mirror and the PVP opponent.
    double total[2];
    double fireAfter;
    bool crit;
  };
  // Row 0's crit chance 10 and multiplier 2.
  const Case cases[] = {
      {"parts after armour and the base", 100, 100, 30, 20, 100, {100, 100}, 30, false},
      {"below the floor", 0, 0, 0, 2.5, 100, {3.0, 2.5}, 0, false},
      {"nothing against no armour is 0, not 0/0", 0, 0, 0, 0, 100, {3.0, 1.0}, 0, false},
      {"a crit at its chance, after the floor", 0, 0, 0, 2.5, 10, {6.0, 5.0}, 0, true},
      {"a crit scales the fire part", 100, 100, 30, 20, 10, {200, 200}, 60, true},
      {"just above the chance", 100, 100, 30, 20, 10.5f, {100, 100}, 30, false},
  };
  for (size_t i = 0; i < kHeroVariants.size(); ++i) {
    const HeroVariant& v = kHeroVariants[i];
    for (const Case& c : cases) {
      DuelTotal t;
      t.enter(v);
      UnitStats& a = t.attacker(v);
      a.scaledPDMG = Array<double>::Of({c.physical, 0, 0});
      a.scaledFDMG = Array<double>::Of({c.fire, 0, 0});
      a.scaledBase = c.base;
      t.defender(v).sPArmor = c.armour;
      t.critChance(v) = Array<float>::Of({10, 0, 0});
      t.critMulti(v) = Array<float>::Of({2, 1, 1});
      // The chance is inclusive: with a chance of 10 a roll of 10 crits and 10.5 does not. The
      // crit multiplies the floored total, so 2.5 becomes 3 and then 6 in the mirror, while in
      // PVP, where the floor is 1, it becomes 5.
      t.g.random->expectFloat(0, 100, c.roll);
      std::invoke(v.total, t.dc);
      const std::string what = std::string(v.name) + ": " + c.what;
      const UnitStats& r = t.result(v);
      EXPECT_DOUBLE_EQ(r.totalDMG, c.total[i]) << what;
      EXPECT_DOUBLE_EQ(r.totalDMGfromATK, c.total[i]) << what;
      EXPECT_DOUBLE_EQ(r.FDMG, c.fireAfter) << what;
      // Zero damage against zero armour would divide 0 by 0, and a NaN would then spread into the
      // total.
      EXPECT_FALSE(std::isnan(r.PDMG)) << what;
      EXPECT_EQ(t.dc.critAttackH, c.crit) << what;
      const std::vector<std::string> expectedLog =
          c.crit ? std::vector<std::string>{v.crit} : std::vector<std::string>{};
      EXPECT_EQ(t.logLines(), expectedLog) << what;
      EXPECT_EQ(t.dc.enemyTotalDMG, t.dc.*v.record) << what;
      EXPECT_DOUBLE_EQ(t.dc.eDamage[0], c.total[i]) << what;
    }
  }
}

TEST_F(DuelTotal, ChargeTurnAndArmourFactorsComeFromEachModesSources) {
  // Power: mirror 10 player charges + 10 global = 1.2, PVP 10 opposing
  // charges = 1.1; armour 20 charges of the other side = 1.2; turns 5 with
  // scaling = 1.5. Mirror armour × 2 (the copy's row) ÷ 2 (own row) ÷ 4
  // (pet 1's row); PVP × 2 (the player's row) ÷ 4 (the record's row).
  const double dealt[] = {100 * 1.2 * 1.5, 100 * 1.1 * 1.5};
  const double armour[] = {100 * 1.2 * 2 / 2 / 4, 100 * 1.2 * 2 / 4};
  for (size_t i = 0; i < kHeroVariants.size(); ++i) {
    const HeroVariant& v = kHeroVariants[i];
    DuelTotal t;
    t.enter(v);
    t.takeNode(v, 328);
    t.battle.enemyTurnCountTotal = 5;
    // A decoy: the damage scaling reads enemyTurnCountTotal in both modes, unlike the pre-cast
    // step, where the mirror counts the hero's turns.
    t.battle.heroTurnCountTotal = 50;
    t.dc.powercharge = 10;
    t.dc.powerchargeE = 10;
    t.global.powerEff = 10;
    t.dc.armorcharge = 20;
    t.dc.armorchargeE = 20;
    t.skills.skillERowAMREFF = Array<float>::Of({2, 1, 1});
    t.skills.skillRowAMREFF = Array<float>::Of({2, 1, 1});
    t.skills.skillRowAMRDEFF = Array<float>::Of({2, 1, 1});
    t.skills.skillRowAMRDEFFPone = Array<float>::Of({4, 1, 1});
    t.record.skillRowAMRDEFF = Array<float>::Of({4, 1, 1});
    t.attacker(v).scaledPDMG = Array<double>::Of({100, 0, 0});
    t.defender(v).sPArmor = 100;
    t.noCrit();
    std::invoke(v.total, t.dc);
    // Mirror: 180 dealt against 30 armour gives 32400 / 210, about 154.3. PVP: 165 against 60
    // gives 27225 / 225 = 121.
    const double expected = dealt[i] * dealt[i] / (dealt[i] + armour[i]);
    EXPECT_NEAR(t.result(v).PDMG, expected, expected * 1e-6) << v.name;
  }
}

TEST_F(DuelTotal, CritBonusesFromGearAndTalentsOrFromTheRecord) {
  // Chance 10 × 2 = 20 and multiplier 3 in both modes.
  for (const HeroVariant& v : kHeroVariants) {
    DuelTotal t;
    t.enter(v);
    t.attacker(v).scaledBase = 10;
    t.critChance(v) = Array<float>::Of({10, 0, 0});
    t.critMulti(v) = Array<float>::Of({1, 1, 1});
    if (v.pvp()) {
      t.record.critChance = 100;
      t.record.critMulti = 200;
    } else {
      t.equip.critChance = 100;
      t.equip.critMulti = 100;
      // Gear and talents multiply: (1 + 1) × (1 + 0.5) = 3, where adding them up would give 2.5.
      // The record's single 200 reaches the same 3.
      t.tree.critMulti = 50;
    }
    // Exactly the raised chance, 10 × (1 + 100 / 100) = 20, so a bonus that was not applied would
    // leave no crit.
    t.g.random->expectFloat(0, 100, 20);
    std::invoke(v.total, t.dc);
    EXPECT_DOUBLE_EQ(t.result(v).totalDMG, 30) << v.name;
  }
}

TEST_F(DuelTotal, DefenceRowsStrikeWithTheAttackersArmourWithoutCrit) {
  for (const HeroVariant& v : kHeroVariants) {
    DuelTotal t;
    t.enter(v);
    t.defenceRow(v, 1);
    t.battle.enemyTurnCount = 1;
    UnitStats& a = t.attacker(v);
    // The three armours add up to 200, and the row's factor 1.5 makes 300.
    a.sPArmor = 100, a.sFArmor = 50, a.sHArmor = 50;
    t.defender(v).sPArmor = 9999;  // not read
    t.dmgEff(v) = Array<float>::Of({1, 1.5f, 1});
    t.result(v).FDMG = 7;        // the parts of the last attack row stay
    std::invoke(v.total, t.dc);  // no crit roll
    EXPECT_DOUBLE_EQ(t.result(v).totalDMGfromDef, 300) << v.name;
    EXPECT_DOUBLE_EQ(t.result(v).totalDMG, 300) << v.name;
    EXPECT_DOUBLE_EQ(t.result(v).FDMG, 7) << v.name;
  }
}

TEST_F(DuelTotal, PendingAndArmedMarks) {
  for (const HeroVariant& v : kHeroVariants) {
    DuelTotal t;
    t.enter(v);
    t.attacker(v).scaledBase = 100;
    t.dc.edmgdeff = true;
    // A pending reduction: it halves this total of 100 to 50 and is then spent, going back to 1.
    t.dc.edmgefff = 0.5f;
    (v.pvp() ? t.record.skillRowDMGDEFF : t.skills.skillRowDMGDEFF) = Array<float>::Of({4, 0, 1});
    (v.pvp() ? t.record.skillRowThorns : t.skills.skillRowThorns) = Array<float>::Of({0.3f, 0, 0});
    t.noCrit();
    std::invoke(v.total, t.dc);
    EXPECT_DOUBLE_EQ(t.result(v).totalDMG, 50) << v.name;
    EXPECT_FALSE(t.dc.edmgdeff) << v.name;
    EXPECT_FLOAT_EQ(t.dc.edmgefff, 1) << v.name;
    EXPECT_TRUE(t.dc.dmgdeff) << v.name;
    EXPECT_FLOAT_EQ(t.dc.dmgefff, 0.25f) << v.name;
    EXPECT_TRUE(t.dc.thorns) << v.name;
    EXPECT_FLOAT_EQ(t.dc.thornsdmg, 0.3f) << v.name;
    // A reduction of 0 (row 1) arms the mark and leaves the factor as it
    // was; one of 1 (row 2) arms nothing.
    for (const int32_t row : {1, 2}) {
      // Only the mark is cleared between rows; the factor keeps the 0.25 that row 0 armed as 1 /
      // 4, which is what the check below relies on.
      t.dc.dmgdeff = false;
      t.battle.enemyTurnCount = row;
      t.noCrit();
      std::invoke(v.total, t.dc);
      EXPECT_EQ(t.dc.dmgdeff, row == 1) << v.name << row;
      EXPECT_FLOAT_EQ(t.dc.dmgefff, 0.25f) << v.name << row;
    }
  }
}

TEST_F(DuelTotal, DamagedRowsCountAsNeutral) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  enter(kHeroVariants[1]);
  enemy.scaledPDMG = Array<double>::Of({100, 0, 0});
  hero.sPArmor = 100;
  // A NaN armour factor counts as 1, so 100 against 100 still gives 50; used as it is, it would
  // turn the total into NaN.
  record.skillRowAMRDEFF = Array<float>::Of({nan, 0, 0});
  record.skillRowDMGDEFF = Array<float>::Of({nan});
  record.skillRowCritMultiEFF = Array<float>();
  record.dmgtype = Array<int32_t>::Of({0});
  noCrit();
  dc.calculateTotalEDMGPVP();
  EXPECT_DOUBLE_EQ(result(kHeroVariants[1]).PDMG, 50);
  EXPECT_FALSE(dc.dmgdeff);
  // Rows past the short arrays read as zero entries.
  battle.enemyTurnCount = 2;
  noCrit();
  dc.calculateTotalEDMGPVP();
  // Row 2 has no physical damage, so only the PVP floor of 1 is left.
  EXPECT_DOUBLE_EQ(result(kHeroVariants[1]).totalDMG, 1.0);
}

TEST_F(DuelTotal, EachRowsEffectFromItsActiveSkill) {
  for (const HeroVariant& v : kHeroVariants) {
    DuelTotal t;
    t.enter(v);
    // The opponent's row 0 burns, row 1 slows, row 2 stuns; the HP and MP
    // bases are the mirror's hero or the PVP opponent itself.
    UnitStats& base = v.pvp() ? t.enemy : t.hero;
    base.cHP = 800;
    base.cMP = 400;
    Array<Ref<Skill>>& list = t.activeSkills(v);
    // Twelve cells, four to a row: row r's skills start at 4 × r, so cell 9 is the second of row
    // 2.
    list = Array<Ref<Skill>>::New(12);
    list[0] = t.skill(SkillElements::Fire);
    list[0]->dotMulti = 0.5f;
    list[4] = t.skill(SkillElements::Frost);
    list[4]->slowMulti = 0.5f;
    list[8] = t.skill(SkillElements::Lightning);
    list[8]->stunChance = 200;  // held to 75
    list[9] = t.skill(SkillElements::Normal, "Mana Leech");
    list[9]->regenMulti = 0.1f;
    t.skills.skillManaLeachBase = Array<Ref<Skill>>::Of({t.skill(SkillElements::Normal, "Mana Leech")});
    (v.pvp() ? t.record.skillslotlevel : t.skills.skillslotlevel) = Array<int32_t>::New(12);
    (v.pvp() ? t.record.skillslotlevel : t.skills.skillslotlevel)[4] = 20;  // row 1: level factor 1.2
    Ref<globalVars> leeches = New<globalVars>();
    leeches->lifeLeech = 10;
    (v.pvp() ? t.record.gVar : t.g.game->gameController().gVar) = leeches;
    t.attacker(v).scaledFDMG = Array<double>::Of({40, 0, 0});
    // The first roll is for the crit, the second for the stun: 76 is just over the held chance of
    // 75, while an uncapped 200 would stun.
    t.g.random->expectFloat(0, 100, 100).expectInt(0, 101, 76);
    // One call arms the effects of all three rows, though only row 0 strikes.
    std::invoke(v.total, t.dc);
    EXPECT_TRUE(t.dc.eDOTTrigger[0]) << v.name;
    EXPECT_DOUBLE_EQ(t.dc.eDOTDamage[0], 40 * 0.5) << v.name;
    EXPECT_TRUE(t.dc.eslowTrigger[1]) << v.name;
    // Level 20 raises the slow by a fifth: 0.5 × 1.2 = 0.6, leaving a factor of 0.4.
    EXPECT_FLOAT_EQ(t.dc.eslowMulti[1], 1 - 0.5f * 1.2f) << v.name;
    EXPECT_FALSE(t.dc.estunTrigger[2]) << v.name << ": a roll of 76 passes the cap";
    EXPECT_TRUE(t.dc.eMPRegenTrigger[2]) << v.name;
    EXPECT_NEAR(t.dc.eMPRegenDamage[2], 400 * 0.1, 1e-4) << v.name;
    for (int32_t r = 0; r < 3; ++r) {
      EXPECT_TRUE(t.dc.eRegenTrigger[r]) << v.name << r;
      EXPECT_NEAR(t.dc.eRegenDamage[r], 80, 1e-4) << v.name << r;
    }
  }
}

TEST_F(DuelTotal, HolyRowsRegenerateFromTheirBases) {
  for (const HeroVariant& v : kHeroVariants) {
    DuelTotal t;
    t.enter(v);
    UnitStats& base = v.pvp() ? t.enemy : t.hero;
    base.cHP = 800;
    base.cMP = 400;
    Array<Ref<Skill>>& list = t.activeSkills(v);
    list = Array<Ref<Skill>>::New(12);
    list[0] = t.skill(SkillElements::Holy);
    list[0]->regenMulti = 0.25f;
    t.noCrit();
    std::invoke(v.total, t.dc);
    // A holy skill restores both pools from their current values: 800 × 0.25 = 200 HP and 400 ×
    // 0.25 = 100 MP.
    EXPECT_DOUBLE_EQ(t.dc.eRegenDamage[0], 200) << v.name;
    EXPECT_DOUBLE_EQ(t.dc.eMPRegenDamage[0], 100) << v.name;
    EXPECT_FALSE(t.dc.eRegenTrigger[1]) << v.name;
  }
}

TEST(DuelPetTotals, AShareOfTheOpposingHerosTotal) {
  for (const PetVariant& v : test::petVariants()) {
    for (const bool defence : {false, true}) {
      DuelTotal t;
      t.enter(v);
      t.placeOpposingPet(v, 0.5f, 2);
      t.petDmgEff(v) = Array<float>::Of({1, 0.8f, 1});
      t.battle.*v.slot().row = 1;
      // Set by hand, since no hero total runs in this test. The PVP pets are given the mirror's
      // record too, which shows that they read whatever the pointer names.
      t.dc.enemyTotalDMG = t.dc.enemyTotalDMGSelf;
      t.dc.enemyTotalDMG->totalDMG = 1000;
      Array<Ref<Skill>>& list = t.petSkills(v);
      list = Array<Ref<Skill>>::New(12);
      if (defence) {
        list[4] = t.skill(SkillElements::Normal, SkillDMGType::DEF);
        if (v.pvp()) t.record.*v.rows.pvpDmgtype = Array<int32_t>::Of({0, 1, 0});
      }
      std::invoke(v.total, t.dc);
      const UnitStats& r = *(t.dc.*v.slot().total);
      // The factor is widened from float because 0.8f is not exactly 0.8, and EXPECT_DOUBLE_EQ
      // allows only a few units in the last place.
      const double share = 1000 * 0.5 * static_cast<double>(0.8f);
      EXPECT_DOUBLE_EQ(r.totalDMG, share) << v.name;
      EXPECT_DOUBLE_EQ(defence ? r.totalDMGfromDef : r.totalDMGfromATK, share) << v.name;
      EXPECT_DOUBLE_EQ(defence ? r.totalDMGfromATK : r.totalDMGfromDef, 0) << v.name;
    }
  }
}

TEST(DuelPetTotals, AbsentPetsDealNothingButTheirRowsStillArm) {
  for (const PetVariant& v : test::petVariants()) {
    DuelTotal t;
    t.enter(v);
    if (v.pvp()) {
      // Marked active, but without its item.
      t.record.*v.rows.active = true;
    }
    t.dc.enemyTotalDMG->totalDMG = 1000;
    Array<Ref<Skill>>& list = t.petSkills(v);
    list = Array<Ref<Skill>>::New(12);
    list[0] = t.skill(SkillElements::Frost);
    // 1 - 0.95 = 0.05 is held to 0.1, the smallest slow factor.
    list[0]->slowMulti = 0.95f;
    list[1] = t.skill(SkillElements::Normal, "Mana Leech");
    t.skills.skillManaLeachBase = Array<Ref<Skill>>::Of({t.skill(SkillElements::Normal, "Mana Leech")});
    std::invoke(v.total, t.dc);
    const test::EnemySlotFields& f = v.slot();
    EXPECT_DOUBLE_EQ((t.dc.*f.total)->totalDMG, 0) << v.name;
    EXPECT_TRUE((t.dc.*f.slows)[0]) << v.name;
    EXPECT_FLOAT_EQ((t.dc.*f.slow)[0], 0.1f) << v.name;
    EXPECT_TRUE((t.dc.*f.manas)[0]) << v.name;
    EXPECT_DOUBLE_EQ((t.dc.*f.mana)[0], 0) << v.name;
  }
}

TEST(DuelPetTotals, PetRowEffectsHaveNoLevelAndNoStunCap) {
  for (const PetVariant& v : test::petVariants()) {
    DuelTotal t;
    t.enter(v);
    t.placeOpposingPet(v, 0.5f, 2);
    t.dc.enemyTotalDMG->totalDMG = 1000;
    const test::EnemySlotFields& f = v.slot();
    UnitStats& r = *(t.dc.*f.total);
    r.HDMG = 40;  // left by the slot's last normal battle
    r.FDMG = 10;
    Array<Ref<Skill>>& list = t.petSkills(v);
    list = Array<Ref<Skill>>::New(12);
    list[0] = t.skill(SkillElements::Holy);
    list[0]->regenMulti = 0.5f;
    list[4] = t.skill(SkillElements::Lightning);
    // The roll of 100 stuns at a chance of 100; under the hero's cap of 75 it would miss.
    list[4]->stunChance = 100;
    list[8] = t.skill(SkillElements::Holy);
    list[8]->regenMulti = 0.5f;
    t.g.random->expectInt(0, 101, 100);
    std::invoke(v.total, t.dc);
    // Row 0 restores half of the 40 in HDMG, which the total step does not rewrite, while row 2
    // restores half of the pet's total, 1000 × 0.5 = 500.
    EXPECT_DOUBLE_EQ((t.dc.*f.heal)[0], 20) << v.name;
    EXPECT_DOUBLE_EQ((t.dc.*f.mana)[0], 20) << v.name;
    EXPECT_TRUE((t.dc.*f.stuns)[1]) << v.name;
    EXPECT_DOUBLE_EQ((t.dc.*f.heal)[2], 250) << v.name;  // from its own total of 500
  }
}

}  // namespace
}  // namespace fw
