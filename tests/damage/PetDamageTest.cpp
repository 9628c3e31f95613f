/*
 * Drives a pet's turn through its three steps: the pre-cast step settles the cast time, the total
 * step scales the hero's total by the pet's share and row, and the hit step pays with the hero's
 * mana and damages the enemy. The steps pass their results on through the damage controller, where
 * the total step leaves a total record and per-row effect arrays for the hit to read, so they have
 * to run in that order. A table of member pointers lets one test body run for all four pets, while
 * most special cases are tried on pet 1 alone. One fixture sets up the hero's total for the first
 * two steps; the derived one writes the pets' totals directly, so that hits can be tested alone.
 */
#include <functional>
#include <tuple>

#include "damage/DamageTestKit.h"

namespace fw {
namespace {

using DC = DamageController;
using SC = SkillController;

// What each pet's steps address, written out here so that a mix-up between
// the pets in the code shows.
struct PetFields {
  // The three steps are invoked in this order, because the hit reads what the total step stored.
  void (DC::*preCast)();
  void (DC::*total)();
  void (DC::*hit)();
  Ref<UnitStats> DC::*totalRecord;
  // The arrays from here to slowTrigger hold one entry per skill row and are filled by the total
  // step.
  Array<int32_t> DC::*types;
  Array<float> DC::*slowMulti;
  Array<bool> DC::*slowTrigger;
  // Raised by a paid hit whose row has its slow trigger set. It stays pending, with its factor,
  // for the enemy's side.
  bool DC::*slowed;
  float DC::*slowFactor;
  bool DC::*thorns;
  float DC::*thornsShare;
  bool DC::*reduction;
  float DC::*reductionFactor;
  Array<Ref<Skill>> SC::*slots;
  // Index into skillslotlevel of the first panel slot of row 1. A row spans four slots and a pet
  // three rows, so the pets lie 12 apart: 16, 28, 40, 52.
  int32_t row1PanelSlot;
  Array<float> SC::*dmgEff;
  Array<float> SC::*mpEff;
  Array<float> SC::*castEff;
  Array<float> SC::*thornsRow;
  Array<float> SC::*dmgDEff;
  Array<int32_t> SC::*manaCost;
  // The exact log line for 1000 x 0.5 x 1.6 = 800. It also names the pet in the failure trace.
  const char* dealt;
  const char* slowedText;
};

// clang-format off
const PetFields kPetFields[4] = {
    {&DC::checkPetOneMana, &DC::calculatePetOneTotalHDMG, &DC::petOneDamageCalc, &DC::petOneTotalDMG,
     &DC::petOnedmgtype, &DC::slowMultipone, &DC::slowTriggerpone, &DC::slowedEnemypone,
     &DC::slowedEnemyMultipone, &DC::thornspone, &DC::thornsdmgpone, &DC::dmgdeffpone, &DC::dmgefffpone,
     &SC::SkillActivePetOne, 16, &SC::skillRowDMGEFFPone, &SC::skillRowMPEFFPone, &SC::skillRowCastEFFPone,
     &SC::skillRowThornsPone, &SC::skillRowDMGDEFFPone, &SC::skillRowManaCostPone, "Pet 1 dealt 800.0 damage!",
     "Pet 1 slowed the enemy!"},
    {&DC::checkPetTwoMana, &DC::calculatePetTwoTotalHDMG, &DC::petTwoDamageCalc, &DC::petTwoTotalDMG,
     &DC::petTwodmgtype, &DC::slowMultiptwo, &DC::slowTriggerptwo, &DC::slowedEnemyptwo,
     &DC::slowedEnemyMultiptwo, &DC::thornsptwo, &DC::thornsdmgptwo, &DC::dmgdeffptwo, &DC::dmgefffptwo,
     &SC::SkillActivePetTwo, 28, &SC::skillRowDMGEFFPtwo, &SC::skillRowMPEFFPtwo, &SC::skillRowCastEFFPtwo,
     &SC::skillRowThornsPtwo, &SC::skillRowDMGDEFFPtwo, &SC::skillRowManaCostPtwo, "Pet 2 dealt 800.0 damage!",
     "Pet 2 slowed the enemy!"},
    {&DC::checkPetThreeMana, &DC::calculatePetThreeTotalHDMG, &DC::petThreeDamageCalc, &DC::petThreeTotalDMG,
     &DC::petThreedmgtype, &DC::slowMultipthree, &DC::slowTriggerpthree, &DC::slowedEnemypthree,
     &DC::slowedEnemyMultipthree, &DC::thornspthree, &DC::thornsdmgpthree, &DC::dmgdeffpthree,
     &DC::dmgefffpthree, &SC::SkillActivePetThree, 40, &SC::skillRowDMGEFFPthree, &SC::skillRowMPEFFPthree,
     &SC::skillRowCastEFFPthree, &SC::skillRowThornsPthree, &SC::skillRowDMGDEFFPthree,
     &SC::skillRowManaCostPthree, "Pet 3 dealt 800.0 damage!", "Pet 3 slowed the enemy!"},
    {&DC::checkPetFourMana, &DC::calculatePetFourTotalHDMG, &DC::petFourDamageCalc, &DC::petFourTotalDMG,
     &DC::petFourdmgtype, &DC::slowMultipfour, &DC::slowTriggerpfour, &DC::slowedEnemypfour,
     &DC::slowedEnemyMultipfour, &DC::thornspfour, &DC::thornsdmgpfour, &DC::dmgdeffpfour, &DC::dmgefffpfour,
     &SC::SkillActivePetFour, 52, &SC::skillRowDMGEFFPfour, &SC::skillRowMPEFFPfour, &SC::skillRowCastEFFPfour,
     &SC::skillRowThornsPfour, &SC::skillRowDMGDEFFPfour, &SC::skillRowManaCostPfour, "Pet 4 dealt 800.0 damage!",
     "Pet 4 slowed the enemy!"},
};
// clang-format on

class PetDamage : public test::DamageFixture {
 protected:
  // The hero's total is the base for each pet total, and 10000 HP outlasts the 800 point hits, so
  // no enemy dies unless a test wants it.
  PetDamage() {
    dc.heroTotalDMG->totalDMG = 1000;
    enemy.cHP = 10000;
  }
};

// Runs the full turn of each pet through the table. If a step read or wrote another pet's member,
// either the values expected here would be missing or a later pet's members would already be
// filled.
TEST_F(PetDamage, EachPetAddressesItsOwnMembers) {
  for (int32_t n = 0; n < 4; ++n) {
    const PetFields& f = kPetFields[n];
    SCOPED_TRACE(f.dealt);
    // The turn count picks the row, so 1 selects row 1, whose first skill sits in slot 4. Using a
    // row other than 0 shows that the row index is really applied.
    battle.petTurnCount[n] = 1;
    PetSlot& pet = placePet(n, 0.5f, 4);
    // Row 1: cost 2 x 10 x 0.5 = 10, cast multiplier 0.5, damage efficiency
    // 1.6, thorns 0.3, reduction 4, a Frost DEF skill at slot level 100.
    (skills.*f.mpEff)[1] = 2;
    (skills.*f.manaCost)[1] = 10;
    (skills.*f.castEff)[1] = 0.5f;
    (skills.*f.dmgEff)[1] = 1.6f;
    (skills.*f.thornsRow)[1] = 0.3f;
    (skills.*f.dmgDEff)[1] = 4;
    // A DEF skill gives the row type 1 and books the whole total under totalDMGfromDef.
    Ref<Skill> frost = skill(SkillElements::Frost, SkillDMGType::DEF);
    // Slot level 100 doubles this to 0.25 x 2 = 0.5, and the stored factor is what remains: 1 -
    // 0.5 = 0.5.
    frost->slowMulti = 0.25f;
    (skills.*f.slots)[4] = frost;
    skills.skillslotlevel[f.row1PanelSlot] = 100;
    hero.cMP = 1000;
    // The previous pet's hit took 800 from the same enemy, and its lines are still in the log, so
    // both are reset for each pet.
    enemy.cHP = 10000;
    test::clearCombatLog(*g.game);

    std::invoke(f.preCast, dc);
    std::invoke(f.total, dc);
    std::invoke(f.hit, dc);

    // Base time 4 times the row's cast multiplier 0.5, which applies because the hero can pay the
    // price of 10.
    EXPECT_EQ(pet.petstats->cAS, 2);
    // Both floats are widened before multiplying. 1.6f is not exactly 1.6, so a plain 800 would
    // fail the exact comparisons below.
    const double dealt = 1000 * static_cast<double>(0.5f) * static_cast<double>(1.6f);
    UnitStats& total = *(dc.*f.totalRecord);
    EXPECT_EQ(total.totalDMG, dealt);
    EXPECT_EQ(total.totalDMGfromDef, dealt);
    EXPECT_EQ((dc.*f.types)[1], 1);
    EXPECT_EQ((dc.*f.slowMulti)[1], 0.5f);
    EXPECT_TRUE(dc.*f.thorns);
    EXPECT_EQ(dc.*f.thornsShare, 0.3f);
    EXPECT_TRUE(dc.*f.reduction);
    // The reduction is stored as a reciprocal: a row value of 4 gives 1 / 4 = 0.25.
    EXPECT_EQ(dc.*f.reductionFactor, 0.25f);
    EXPECT_EQ(hero.cMP, 990);
    EXPECT_EQ(enemy.cHP, 10000 - dealt);
    EXPECT_TRUE(dc.*f.slowed);
    EXPECT_EQ(dc.*f.slowFactor, 0.5f);
    EXPECT_EQ(logLines(), (std::vector<std::string>{f.dealt, f.slowedText}));
    // The other pets' members are untouched by this pet's steps.
    for (int32_t m = n + 1; m < 4; ++m) {
      // The loop starts at n + 1 because earlier passes have already filled the members of the
      // pets before this one. A later pet's type array is still null until its own total step
      // runs.
      EXPECT_TRUE((dc.*kPetFields[m].types).isNull()) << m;
      EXPECT_FALSE(dc.*kPetFields[m].slowed) << m;
      EXPECT_EQ((dc.*kPetFields[m].totalRecord)->totalDMG, 0) << m;
    }
  }
}

// Pins the order of the limits: the base is raised to at least 0.1, divided by each pending slow,
// and only then held between 0.5 and 10. In the third case 0.05 becomes 0.1 and 0.1 / 0.1 = 1;
// without the first limit it would give 0.5. In the fifth, 2 / 0.1 / 0.5 = 40 is cut to 10.
TEST_F(PetDamage, CastTimeClampsAndSlows) {
  struct Case {
    const char* what;
    float bAS;
    float slowOne, slowThree;  // 0: no slow pending from that slot
    float expected;
  };
  const Case cases[] = {
      {"held at 10", 20, 0, 0, 10},
      {"raised to 0.5 after the slows", 0.2f, 0, 0, 0.5f},
      {"raised to 0.1 before the slows", 0.05f, 0.1f, 0, 1},
      {"two slows divide one after the other", 2, 0.5f, 0.5f, 8},
      {"held at 10 after the slows", 2, 0.1f, 0.5f, 10},
      {"a factor of 1 changes nothing", 2, 1, 0, 2},
  };
  PetSlot& pet = placePet(0, 1);
  for (const Case& c : cases) {
    pet.petstats->bAS = c.bAS;
    // Flag and factor are set as a pair for two of the enemy slots, so the cases cover no slow,
    // one slow and two at once.
    dc.eslowedEnemy = c.slowOne != 0;
    dc.eslowedEnemyMulti = c.slowOne;
    dc.eslowedEnemyThree = c.slowThree != 0;
    dc.eslowedEnemyMultiThree = c.slowThree;
    dc.checkPetOneMana();
    EXPECT_EQ(pet.petstats->cAS, c.expected) << c.what;
    // One cast uses up the pending slows, even where the factor is 1. This also keeps a case from
    // leaking into the next, since they share one pet.
    EXPECT_FALSE(dc.eslowedEnemy || dc.eslowedEnemyThree) << c.what;
  }
}

// The price is 2 x 10 x 0.5 = 10. At exactly 10 mana the multiplier applies and 4 x 0.5 = 2; at 9
// the base time of 4 stands.
TEST_F(PetDamage, TheHerosManaDecidesTheCastMultiplier) {
  PetSlot& pet = placePet(0, 0.5f, 4);
  skills.skillRowCastEFFPone[0] = 0.5f;
  skills.skillRowMPEFFPone[0] = 2;
  skills.skillRowManaCostPone[0] = 10;
  for (double mana : {10.0, 9.0}) {
    hero.cMP = mana;
    dc.checkPetOneMana();
    EXPECT_EQ(pet.petstats->cAS, mana >= 10 ? 2 : 4) << mana;
  }
  // A price of 0 counts as payable even with no mana, so the multiplier still applies.
  skills.skillRowManaCostPone[0] = 0;
  hero.cMP = 0;
  dc.checkPetOneMana();
  EXPECT_EQ(pet.petstats->cAS, 2);
}

// Only cell 0 holds a pet, so pet 2's step must return before it uses up the slow, which stays for
// the next one to cast.
TEST_F(PetDamage, EmptyCellPreCastChangesNothing) {
  placePet(0, 1);
  dc.eslowedEnemy = true;
  dc.eslowedEnemyMulti = 0.5f;
  dc.checkPetTwoMana();
  EXPECT_TRUE(dc.eslowedEnemy);
}

// Hero and pets share the enemy's pending slow, and whoever casts first takes it. The hero goes
// from 1 / 0.5 to 2 and clears the mark, so the pet keeps its base of 2 rather than rising to 4.
TEST_F(PetDamage, TheFirstPlayerSideStepTakesAnEnemySlow) {
  PetSlot& pet = placePet(0, 1, 2);
  hero.bAS = 1;
  dc.eslowedEnemyTwo = true;
  dc.eslowedEnemyMultiTwo = 0.5f;
  dc.checkMana();
  dc.checkPetOneMana();
  EXPECT_EQ(hero.cAS, 2);
  EXPECT_EQ(pet.petstats->cAS, 2);
}

// The hero's 1000 x share 0.5 x efficiency 2 gives 1000 again. The whole amount goes to either the
// ATK or the DEF part.
TEST_F(PetDamage, TotalIsTheHerosScaledByShareAndRow) {
  placePet(0, 0.5f);
  skills.skillRowDMGEFFPone[0] = 2;
  dc.calculatePetOneTotalHDMG();
  EXPECT_EQ(dc.petOneTotalDMG->totalDMG, 1000);
  EXPECT_EQ(dc.petOneTotalDMG->totalDMGfromATK, 1000);
  EXPECT_EQ(dc.petOneTotalDMG->totalDMGfromDef, 0);

  // On the second call the total moves to the DEF part, and the ATK part left from the first call
  // has to be cleared.
  skills.SkillActivePetOne[0] = skill(SkillElements::Normal, SkillDMGType::DEF);
  dc.calculatePetOneTotalHDMG();
  EXPECT_EQ(dc.petOneTotalDMG->totalDMGfromDef, 1000);
  EXPECT_EQ(dc.petOneTotalDMG->totalDMGfromATK, 0);
  // The row without a skill: type 0, effect entries empty.
  EXPECT_EQ(dc.petOnedmgtype[1], 0);
  // A factor of 0 here means no slow at all, not an extreme one; the trigger flag tells the two
  // apart.
  EXPECT_EQ(dc.slowMultipone[1], 0);
  EXPECT_FALSE(dc.slowTriggerpone[1] || dc.DOTTriggerpone[1]);
}

// An empty cell zeroes the total, yet the rows are prepared from the skill controller, which does
// not depend on a pet being in the cell.
TEST_F(PetDamage, EmptyCellTotalsZeroButStillPreparesTheRows) {
  Ref<Skill> frost = skill(SkillElements::Frost);
  frost->slowMulti = 0.2f;
  skills.SkillActivePetOne[0] = frost;
  skills.skillRowThornsPone[0] = 0.3f;
  // A leftover value, so that the zero below proves the step wrote it.
  dc.petOneTotalDMG->totalDMG = 77;
  dc.calculatePetOneTotalHDMG();
  EXPECT_EQ(dc.petOneTotalDMG->totalDMG, 0);
  // Written as a float subtraction, because the exact comparison would fail against a rounded
  // literal.
  EXPECT_EQ(dc.slowMultipone[0], 1.0f - 0.2f);
  EXPECT_TRUE(dc.slowTriggerpone[0]);
  EXPECT_TRUE(dc.thornspone);
}

// Puts one skill in the first slot of each row: 0, 4 and 8. Damage over time is derived from the
// pet's total, the regeneration from the enemy's current HP and MP.
TEST_F(PetDamage, RowEffectsFromThePetsOwnTotal) {
  placePet(0, 1);
  enemy.cHP = 5000;
  enemy.cMP = 200;
  // Levels add one percent each: level 50 scales row 0 by 1.5, and level 100 scales row 1 by 2.
  skills.skillslotlevel[12] = 50;
  skills.skillslotlevel[16] = 100;
  Ref<Skill> fire = skill(SkillElements::Fire);
  fire->dotMulti = 0.2f;
  Ref<Skill> frost = skill(SkillElements::Frost);
  frost->slowMulti = 0.5f;
  Ref<Skill> holy = skill(SkillElements::Holy);
  holy->regenMulti = 0.1f;
  skills.SkillActivePetOne[0] = fire;
  skills.SkillActivePetOne[4] = frost;
  skills.SkillActivePetOne[8] = holy;
  dc.calculatePetOneTotalHDMG();
  // 1000 x 0.2 x 1.5, about 300 a tick.
  EXPECT_EQ(dc.DOTDamagepone[0], 1000 * static_cast<double>(0.2f) * 1.5f);
  EXPECT_TRUE(dc.DOTTriggerpone[0]);
  // 0.5 x 2 would leave a factor of 1 - 1 = 0, and the cast time is divided by it, so it is held
  // at 0.1.
  EXPECT_EQ(dc.slowMultipone[1], 0.1f);
  EXPECT_EQ(dc.RegenDamagepone[2], 5000 * static_cast<double>(0.1f));
  EXPECT_EQ(dc.MPRegenDamagepone[2], 200 * static_cast<double>(0.1f));
  EXPECT_TRUE(dc.RegenTriggerpone[2] && dc.MPRegenTriggerpone[2]);

  // Lightning draws on every call, held at 75.
  Ref<Skill> lightning = skill(SkillElements::Lightning);
  skills.SkillActivePetOne[0] = lightning;
  // A stun happens when the draw is no greater than the chance, so a chance of 0 still stuns on a
  // draw of 0. A chance of 200 is cut to 75: 75 stuns, 76 does not.
  for (auto [chance, draw, stuns] :
       {std::tuple{0.0f, 0, true}, {0.0f, 1, false}, {200.0f, 75, true}, {200.0f, 76, false}}) {
    lightning->stunChance = chance;
    g.random->expectInt(0, 101, draw);
    dc.calculatePetOneTotalHDMG();
    EXPECT_EQ(dc.stunTriggerpone[0], stuns) << chance << " " << draw;
  }
}

// A reduction value of 1 is neutral and arms nothing. Others arm the mark with their reciprocal: 2
// gives 0.5, and 0.5 gives 2.
TEST_F(PetDamage, MarksForTheEnemies) {
  placePet(0, 1);
  dc.thornspone = true;
  dc.thornsdmgpone = 0.4f;
  skills.skillRowThornsPone[0] = 0;
  for (auto [value, armed, factor] : {std::tuple{1.0f, false, 0.0f}, {2.0f, true, 0.5f}, {0.5f, true, 2.0f}}) {
    // Cleared for each case, so that an armed mark can only come from the call under test.
    dc.dmgdeffpone = false;
    dc.dmgefffpone = 0;
    skills.skillRowDMGDEFFPone[0] = value;
    dc.calculatePetOneTotalHDMG();
    EXPECT_EQ(dc.dmgdeffpone, armed) << value;
    EXPECT_EQ(dc.dmgefffpone, factor) << value;
  }
  // No thorns on the row: the pending mark stays.
  EXPECT_TRUE(dc.thornspone);
  EXPECT_EQ(dc.thornsdmgpone, 0.4f);
}

// Skips the total step by writing 800 into each record. With share 1 and cost 10, a hit is priced
// at 10 mana.
class PetHit : public PetDamage {
 protected:
  PetHit() {
    for (int32_t n = 0; n < 4; ++n) {
      placePet(n, 1);
      (skills.*kPetFields[n].manaCost)[0] = 10;
      (dc.*kPetFields[n].totalRecord)->totalDMG = 800;
    }
  }
};

// A hit is paid when the mana covers the price exactly, and payment may bring it to 0.
TEST_F(PetHit, PaidWithTheHerosMana) {
  hero.cMP = 10;
  dc.petOneDamageCalc();
  EXPECT_EQ(hero.cMP, 0);
  EXPECT_EQ(enemy.cHP, 10000 - 800);
  EXPECT_EQ(dc.floatingDMG[8], 800);

  // Three hits with mana for two: the third is unpaid and starts nothing.
  hero.cMP = 20;
  dc.slowTriggerpone = Array<bool>::Of({true, false, false});
  dc.slowMultipone = Array<float>::Of({0.5f, 0, 0});
  // The stored total already contains the efficiency, so an unpaid hit divides it out again: 800 /
  // 2 = 400.
  skills.skillRowDMGEFFPone[0] = 2;
  dc.petOneDamageCalc();
  dc.petOneDamageCalc();
  // Cleared after the two paid hits; if the unpaid third one started the slow, it would be raised
  // again.
  dc.slowedEnemypone = false;
  dc.petOneDamageCalc();
  EXPECT_EQ(hero.cMP, 0);
  EXPECT_EQ(enemy.cHP, 10000 - 800 - 800 - 800 - 400);
  EXPECT_FALSE(dc.slowedEnemypone);
  EXPECT_EQ(skills.skillRowDMGEFFPone[0], 2);
}

// Without raising the efficiency to 1, dividing by 0.5 would turn 800 into 1600, and 0 would
// divide by zero. The raised value is written back to the row.
TEST_F(PetHit, UnpaidHitNeverDealsMoreThanTheTotal) {
  // Every pet, pet 3 too, raises an efficiency of 1 or less to 1.
  hero.cMP = 9;
  for (float eff : {0.5f, 0.0f}) {
    for (int32_t n = 0; n < 4; ++n) {
      const PetFields& f = kPetFields[n];
      (skills.*f.dmgEff)[0] = eff;
      enemy.cHP = 10000;
      std::invoke(f.hit, dc);
      EXPECT_EQ((skills.*f.dmgEff)[0], 1) << n << " " << eff;
      EXPECT_EQ(enemy.cHP, 10000 - 800) << n << " " << eff;
    }
  }
  EXPECT_EQ(hero.cMP, 9);
}

// The target is looked up before anything is spent: mana, log and the hero's critical mark all
// stay as they were.
TEST_F(PetHit, NoLivingTargetDealsLogsAndCostsNothing) {
  for (int32_t k = 0; k < 5; ++k) battle.enemyIsDead[k] = true;
  hero.cMP = 100;
  dc.critAttackH = true;
  dc.petTwoDamageCalc();
  EXPECT_TRUE(battle.enemyIsDeadBool);
  EXPECT_EQ(hero.cMP, 100);
  EXPECT_TRUE(logLines().empty());
  EXPECT_TRUE(dc.critAttackH);
}

TEST_F(PetHit, StrikesTheFirstLivingSlot) {
  battle.enemyIsDead[0] = battle.enemyIsDead[1] = true;
  battle.enemyIsDead[2] = false;
  // HP equal to the total, so the hit brings it to exactly 0 and the slot must be marked dead.
  stats.enemyStatsThree->cHP = 800;
  hero.cMP = 100;
  dc.petThreeDamageCalc();
  EXPECT_EQ(stats.enemyStatsThree->cHP, 0);
  EXPECT_TRUE(battle.enemyIsDead[2]);
  EXPECT_EQ(dc.floatingDMG[10], 800);
}

// Tries three conditions one at a time, undoing each before the next. HP and mana are compared
// once at the end, since a single hit that got through would change both.
TEST_F(PetHit, NothingForADeadHeroAnEndedBattleOrAnEmptyCell) {
  hero.cMP = 100;
  hero.cHP = 0;
  dc.petOneDamageCalc();
  hero.cHP = 1000;
  battle.battleSequenceEnded = true;
  dc.petOneDamageCalc();
  battle.battleSequenceEnded = false;
  g.game->petController().petSlotPicked[0] = Node::create("empty cell");
  dc.petOneDamageCalc();
  EXPECT_EQ(enemy.cHP, 10000);
  EXPECT_EQ(hero.cMP, 100);
}

// Each pet has its own slow flag and factor, so pet 3's 0.8 does not overwrite pet 1's 0.5.
TEST_F(PetHit, PetSlowsWaitSideBySide) {
  hero.cMP = 100;
  for (int32_t n : {0, 2}) {
    dc.*kPetFields[n].slowTrigger = Array<bool>::Of({true, false, false});
    dc.*kPetFields[n].slowMulti = Array<float>::Of({n == 0 ? 0.5f : 0.8f, 0, 0});
    std::invoke(kPetFields[n].hit, dc);
  }
  EXPECT_TRUE(dc.slowedEnemypone && dc.slowedEnemypthree);
  EXPECT_EQ(dc.slowedEnemyMultipone, 0.5f);
  EXPECT_EQ(dc.slowedEnemyMultipthree, 0.8f);
  EXPECT_TRUE(shown(dc.statusE, 0));
}

// The critical mark belongs to whichever hit comes next. The pet's hit shows red at size 60 and
// clears it, so the hero's following hit is back to white at size 50.
TEST_F(PetHit, APetHitTakesTheHerosCriticalMark) {
  hero.cMP = 100;
  skills.skillRowManaCost = Array<int32_t>::Of({0, 0, 0});
  dc.heroTotalDMG->totalDMG = 800;
  dc.critAttackH = true;
  dc.petFourDamageCalc();
  EXPECT_EQ(dc.textColor, Color::red);
  EXPECT_EQ(dc.textSize, 60);
  // The hero's hit makes these three draws. They are scripted only now because the pet's hit
  // before it draws nothing.
  g.random->expectInt(1, 101, 100).expectInt(1, 101, 100).expectInt(1, 101, 100);
  dc.heroDamageCalc();
  EXPECT_EQ(dc.textColor, Color::white);
  EXPECT_EQ(dc.textSize, 50);
}

}  // namespace
}  // namespace fw
