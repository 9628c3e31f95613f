// The hit step of the opposing hero and pets in both duel modes: payment
// at its thresholds, paid and unpaid damage, effects on paid hits only, the
// opposing side's charges and the hero's counter.
#include <cmath>
#include <functional>

#include "duels/DuelTestKit.h"

namespace fw {
namespace {

using test::DC;
using test::DuelFixture;
using test::EnemySlotFields;
using test::HeroVariant;
using test::kHeroVariants;
using test::PetVariant;

// Serves both as a fixture for TEST_F and as a plain object. The table tests build a new one for
// each case, so that no HP, log line or scripted draw carries over.
class DuelHit : public DuelFixture {
 public:
  // TestBody is pure virtual in the test base class; this empty body makes the class constructible
  // as a local variable.
  void TestBody() override {}
  // Row 0 of enemy slot f burns (30 a tick), regenerates, stuns and slows
  // (by 0.6).
  void armRow(const EnemySlotFields& f) {
    dc.*f.burns = Array<bool>::Of({true, false, false});
    dc.*f.burn = Array<double>::Of({30, 0, 0});
    dc.*f.heals = Array<bool>::Of({true, false, false});
    dc.*f.heal = Array<double>::Of({5, 0, 0});
    dc.*f.manas = Array<bool>::Of({true, false, false});
    dc.*f.mana = Array<double>::Of({5, 0, 0});
    dc.*f.stuns = Array<bool>::Of({true, false, false});
    dc.*f.slows = Array<bool>::Of({true, false, false});
    // The other rows get 1, the factor that changes nothing.
    dc.*f.slow = Array<float>::Of({0.6f, 1, 1});
  }
  // Three charge rolls that gain nothing.
  void noCharges() {
    // A roll gains a charge when it is no greater than the chance, so 100 gains only at a chance
    // of 100.
    for (int i = 0; i < 3; ++i) g.random->expectInt(1, 101, 100);
  }
};

// Runs each way of paying at its exact limit. A price of 100 takes 100 mana in the plain mode, 500
// HP in the HP mode, and 50 of each in the split mode. In the split mode both halves must be
// there: with 49 mana nothing is taken, not even the HP. An unpaid hit still lands, but its total
// is divided by the row's efficiency: 800 / 2.5 = 320.
TEST(DuelHeroHits, PaymentModesAtTheirThresholds) {
  struct Case {
    const char* what;
    // The tree node that switches the payment mode; 0 takes none.
    int32_t node;
    int32_t cost;
    double oppHP, oppMP;
    float eff;
    double heroHP;
    // Expected
    bool paid;
    // Dealt is the full figure shown, even where the hero has less HP left: 500 against 300 HP
    // shows 500 and leaves 0.
    double dealt, heroAfter, oppHPAfter, oppMPAfter;
    // Differs from eff only where an unpaid hit finds it below 1 or not a number; the replacement
    // 1 is written back to the row.
    float effAfter;
    const char* shown;
  };
  // Total 800 (500 in the first case); MP factor 1, mana factor 1.
  const Case cases[] = {
      {"paid beyond the hero's HP", 0, 0, 1000, 1000, 1, 300, true, 500, 0, 1000, 1000, 1, "500.0"},
      {"plain, exactly the price", 0, 100, 1000, 100, 1, 5000, true, 800, 4200, 1000, 0, 1, "800.0"},
      {"plain, one short: divided by the row's efficiency", 0, 100, 1000, 99, 2.5f, 5000, false, 320, 4680, 1000, 99,
       2.5f, "320.0"},
      {"unpaid, an efficiency below 1 is raised to 1", 0, 100, 1000, 0, 0.4f, 5000, false, 800, 4200, 1000, 0, 1,
       "800.0"},
      {"unpaid, an efficiency that is not a number counts as 1", 0, 100, 1000, 0, std::nanf(""), 5000, false, 800, 4200,
       1000, 0, 1, "800.0"},
      {"HP mode, exactly five times", 302, 100, 500, 1000, 1, 5000, true, 800, 4200, 0, 1000, 1, "800.0"},
      {"split, both halves", 323, 100, 50, 50, 1, 5000, true, 800, 4200, 0, 0, 1, "800.0"},
      {"split, enough HP, MP short", 323, 100, 1000, 49, 2, 5000, false, 400, 4600, 1000, 49, 2, "400.0"},
  };
  for (const HeroVariant& v : kHeroVariants) {
    for (const Case& c : cases) {
      DuelHit t;
      t.enter(v);
      if (c.node) t.takeNode(v, c.node);
      t.manaCost(v) = Array<int32_t>::Of({c.cost, 0, 0});
      t.dmgEff(v) = Array<float>::Of({c.eff, 1, 1});
      t.enemy.cHP = c.oppHP;
      t.enemy.cMP = c.oppMP;
      t.hero.cHP = c.heroHP;
      // Makes the shared reference point at this mode's own record before the total is written, so
      // both modes read the total through the same path.
      t.dc.enemyTotalDMG = t.dc.*v.record;
      // Only the first case has 300 HP, and that is what selects its total of 500.
      t.dc.enemyTotalDMG->totalDMG = c.heroHP == 300 ? 500 : 800;
      t.noCharges();
      std::invoke(v.hit, t.dc);
      const std::string what = std::string(v.name) + ": " + c.what;
      EXPECT_DOUBLE_EQ(t.hero.cHP, c.heroAfter) << what;
      EXPECT_DOUBLE_EQ(t.enemy.cHP, c.oppHPAfter) << what;
      EXPECT_DOUBLE_EQ(t.enemy.cMP, c.oppMPAfter) << what;
      EXPECT_FLOAT_EQ(t.dmgEff(v)[0], c.effAfter) << what;
      EXPECT_DOUBLE_EQ(t.dc.floatingDMG[3], c.dealt) << what;
      EXPECT_EQ(t.logLines(), std::vector<std::string>{v.dealt + std::string(c.shown) + " damage!"}) << what;
      // Fails if a scripted roll was left over, so the number of draws is tested as well.
      EXPECT_NO_THROW(t.g.random->expectDone()) << what;
    }
  }
}

// An unpaid hit deals its damage but starts none of the row's effects: no stun, no slow, no burn
// or regeneration routine, and only the damage line in the log.
TEST(DuelHeroHits, RowEffectsOnPaidHitsOnly) {
  for (const HeroVariant& v : kHeroVariants) {
    for (const bool paid : {true, false}) {
      DuelHit t;
      t.enter(v);
      // Slot 0 holds the effect members of the opposing hero.
      t.armRow(test::kSlotFields[0]);
      t.manaCost(v) = Array<int32_t>::Of({100, 0, 0});
      t.enemy.cMP = paid ? 100 : 0;
      t.dc.enemyTotalDMG = t.dc.*v.record;
      t.dc.enemyTotalDMG->totalDMG = 100;
      t.tree.counter = 50;
      // Charges and the counter roll on unpaid hits too.
      t.noCharges();
      // The counter is rolled after the three charges. 100 is above the chance of 50, so the hero
      // does not strike back and the log stays free of a counter line.
      t.g.random->expectInt(0, 101, 100);
      std::invoke(v.hit, t.dc);
      const std::string what = std::string(v.name) + (paid ? ", paid" : ", unpaid");
      EXPECT_EQ(t.battle.StunnedHero, paid) << what;
      EXPECT_EQ(t.dc.eslowedEnemy, paid) << what;
      EXPECT_EQ(t.shown(t.dc.status, 0), paid) << what;
      EXPECT_EQ(t.shown(t.dc.status, 1), paid) << what;
      if (paid) {
        EXPECT_FLOAT_EQ(t.dc.eslowedEnemyMulti, 0.6f) << what;
        // Routines are listed in the order they start. Regeneration starts two of them but writes
        // no log line.
        EXPECT_EQ(t.effectRoutines(), (std::vector<std::string>{"eDoT", "eRegen", "eRegenMP"})) << what;
        EXPECT_EQ(t.logLines(),
                  (std::vector<std::string>{v.dealt + std::string("100.0 damage!"), v.burned, v.stunned, v.slowed}))
            << what;
      } else {
        EXPECT_TRUE(t.effectRoutines().empty()) << what;
        EXPECT_EQ(t.logLines().size(), 1u) << what;
      }
      EXPECT_NO_THROW(t.g.random->expectDone()) << what;
    }
  }
}

// How many log lines stood when the hero-hit effect started.
struct LinesAtTheHitEffect : Recorder {
  // Has to be set before the first routine starts, since started() reads the log through it.
  const DuelHit* fixture = nullptr;
  std::vector<size_t> lines;
  void started(std::string_view name, const void*, GroupId) override {
    // Counting the lines at this moment reveals the order of logging and effect, which the
    // finished log alone could not show.
    if (name == "ehit") lines.push_back(fixture->logLines().size());
  }
};

// Gives the hero its hit overlays, so that the hit effect plays (and draws
// one of them), and records when it starts.
void watchTheHitEffect(DuelHit& t, LinesAtTheHitEffect& watch) {
  // The effect draws one of these three overlays. That draw is scripted here, ahead of the charge
  // rolls the hero cases add afterwards.
  t.ui.ehitImage = Array<Ref<Node>>::New(3);
  for (Ref<Node>& overlay : t.ui.ehitImage) overlay = Node::create("overlay");
  watch.fixture = &t;
  t.g.game->scheduler().setRecorder(&watch);
  t.g.random->expectInt(0, 3, 1);
}

// A paid hit must have one line in the log when its effect starts, an unpaid one none. The
// recorded vector has a single entry, so the effect also has to start exactly once.
TEST(DuelHits, APaidHitLogsBeforeItsEffectAndAnUnpaidOneAfterIt) {
  for (const bool paid : {true, false}) {
    for (const HeroVariant& v : kHeroVariants) {
      // Declared before the fixture so that it is destroyed after it: the scheduler keeps a
      // pointer to this recorder.
      LinesAtTheHitEffect watch;
      DuelHit t;
      t.enter(v);
      watchTheHitEffect(t, watch);
      t.manaCost(v) = Array<int32_t>::Of({100, 0, 0});
      t.enemy.cMP = paid ? 100 : 0;
      t.dc.enemyTotalDMG = t.dc.*v.record;
      t.dc.enemyTotalDMG->totalDMG = 100;
      t.noCharges();
      std::invoke(v.hit, t.dc);
      const std::string what = std::string(v.name) + (paid ? ", paid" : ", unpaid");
      EXPECT_EQ(watch.lines, std::vector<size_t>{paid ? 1u : 0u}) << what;
      EXPECT_EQ(t.logLines(), std::vector<std::string>{v.dealt + std::string("100.0 damage!")}) << what;
      EXPECT_NO_THROW(t.g.random->expectDone()) << what;
      // Hands the scheduler back to the fixture's own recorder before the fixture is torn down.
      t.g.game->scheduler().setRecorder(&t.started);
    }
    for (const PetVariant& v : test::petVariants()) {
      LinesAtTheHitEffect watch;
      DuelHit t;
      t.enter(v);
      watchTheHitEffect(t, watch);
      t.placeOpposingPet(v, 0.5f, 2);
      t.petManaCost(v) = Array<int32_t>::Of({100, 100, 100});
      (t.dc.*v.slot().total)->totalDMG = 200;
      // Price 100 times the pet's share of 0.5 is 50, so 49 is one short.
      t.enemy.cMP = paid ? 50 : 49;
      t.hero.cHP = 5000;
      std::invoke(v.hit, t.dc);
      const std::string what = v.name + (paid ? ", paid" : ", unpaid");
      EXPECT_EQ(watch.lines, std::vector<size_t>{paid ? 1u : 0u}) << what;
      EXPECT_EQ(t.logLines(), std::vector<std::string>{v.texts + " dealt 200.0 damage!"}) << what;
      EXPECT_NO_THROW(t.g.random->expectDone()) << what;
      t.g.game->scheduler().setRecorder(&t.started);
    }
  }
}

// Two hits gain two charges of a kind but start its decay routine only once. The chances are 100,
// 0 and 1; the lowest possible roll is 1, so a chance of 0 can never gain.
TEST_F(DuelHit, ChargesFromEachModesChancesOneDecayRoutineEach) {
  for (const HeroVariant& v : kHeroVariants) {
    DuelHit t;
    t.enter(v);
    t.setCharges(v, 100, 0, 1);
    t.dc.enemyTotalDMG = t.dc.*v.record;
    // Rolls: 100 gains at 100; the 1 of a 0 chance never does; 1 gains at 1.
    for (int hit = 0; hit < 2; ++hit) {
      t.g.random->expectInt(1, 101, 100).expectInt(1, 101, 1).expectInt(1, 101, 1);
      std::invoke(v.hit, t.dc);
    }
    EXPECT_EQ(t.dc.frenzychargeE, 2) << v.name;
    EXPECT_EQ(t.dc.powerchargeE, 0) << v.name;
    EXPECT_EQ(t.dc.armorchargeE, 2) << v.name;
    EXPECT_EQ(t.effectRoutines(), (std::vector<std::string>{"frenzyChargeE", "armorChargeE"})) << v.name;
  }
  // The other mode's chances are not read: the player's tree in PVP, the
  // record in the mirror.
  for (const HeroVariant& v : kHeroVariants) {
    DuelHit t;
    t.enter(v);
    // Fills the chances of the mode that is not being played. The rolls of 100 would gain at these
    // chances, so reading the wrong source shows up as a charge.
    t.setCharges(kHeroVariants[v.pvp() ? 0 : 1], 100, 100, 100);
    t.noCharges();
    std::invoke(v.hit, t.dc);
    EXPECT_EQ(t.dc.frenzychargeE + t.dc.powerchargeE + t.dc.armorchargeE, 0) << v.name;
  }
}

// The chance is the tree's counter plus the pets': 10 + 5 = 15 counters on a roll of 15 but not on
// 16. A chance above 0 always draws, and a roll of 0 succeeds at any such chance. The counter
// deals the hero's whole total, so 1000 HP drops to 700, and 300 HP to 0, which marks the opponent
// dead.
TEST(DuelHeroHits, TheHeroCountersWithItsOwnChance) {
  struct Case {
    const char* what;
    float treeCounter, petCounter;
    double oppHP;
    int32_t roll;  // -1: no draw
    double oppAfter;
    bool countered;
  };
  // The hero's total is 300.
  const Case cases[] = {
      {"no chance, no roll", 0, 0, 1000, -1, 1000, false},
      {"a roll of 0 counters any chance", 0.5f, 0, 1000, 0, 700, true},
      {"tree and pets add", 10, 5, 1000, 15, 700, true},
      {"one above", 10, 5, 1000, 16, 1000, false},
      {"a counter kills at the total", 100, 0, 300, 50, 0, true},
  };
  for (const HeroVariant& v : kHeroVariants) {
    for (const Case& c : cases) {
      DuelHit t;
      t.enter(v);
      t.tree.counter = c.treeCounter;
      t.petSum.counter = c.petCounter;
      t.enemy.cHP = c.oppHP;
      t.dc.heroTotalDMG->totalDMG = 300;
      // The charge rolls come first in each hit, so they are scripted before the counter's.
      t.noCharges();
      if (c.roll >= 0) t.g.random->expectInt(0, 101, c.roll);
      std::invoke(v.hit, t.dc);
      const std::string what = std::string(v.name) + ": " + c.what;
      EXPECT_DOUBLE_EQ(t.enemy.cHP, c.oppAfter) << what;
      EXPECT_EQ(t.shown(t.dc.status, 2), c.countered) << what;
      EXPECT_DOUBLE_EQ(t.dc.floatingDMG[0], c.countered ? 300 : 0) << what;
      EXPECT_EQ(t.battle.enemyIsDead[0], c.oppAfter == 0) << what;
      // The hit's own damage line comes first, so the log is not empty here, and a counter adds
      // its line at the end.
      EXPECT_EQ(t.logLines().back() == "Hero countered the attack!", c.countered) << what;
      EXPECT_NO_THROW(t.g.random->expectDone()) << what;
    }
  }
}

// Each pass sets one blocking condition: the last stand, an opponent at 0 HP, or a battle already
// ended. The opposing hero's hit must then leave HP, log and random draws alone.
TEST(DuelHeroHits, NothingDuringTheLastStandAtZeroHPOrAfterTheEnd) {
  for (const HeroVariant& v : kHeroVariants) {
    for (int k = 0; k < 3; ++k) {
      DuelHit t;
      t.enter(v);
      t.battle.cannotdie = k == 0;
      t.enemy.cHP = k == 1 ? 0 : 1000;
      t.battle.battleSequenceEnded = k == 2;
      t.dc.enemyTotalDMG->totalDMG = 100;
      std::invoke(v.hit, t.dc);  // no draw scripted
      EXPECT_DOUBLE_EQ(t.hero.cHP, 1000) << v.name << k;
      EXPECT_TRUE(t.logLines().empty()) << v.name << k;
    }
  }
}

// Every step of the opposing hero and the four pets has to check for the record itself, since each
// one is called here directly. The pets are placed first, so an empty slot cannot be the reason
// that nothing happens.
TEST_F(DuelHit, APvpDuelWithoutItsRecordDoesNothing) {
  enter(kHeroVariants[1]);
  for (const PetVariant& v : test::petVariants())
    if (v.pvp()) placeOpposingPet(v, 0.5f, 2);
  stats.pvpStatsPVP = nullptr;
  dc.enemyTotalDMG->totalDMG = 100;
  // Five actors, each with its pre-cast, total and hit step.
  const std::array<void (DC::*)(), 15> steps{
      &DC::checkManaPVP,         &DC::calculateTotalEDMGPVP,         &DC::heroDamageCalcPVP,
      &DC::checkPetOneManaPVP,   &DC::calculatePetOneTotalHDMGPVP,   &DC::petOneDamageCalcPVP,
      &DC::checkPetTwoManaPVP,   &DC::calculatePetTwoTotalHDMGPVP,   &DC::petTwoDamageCalcPVP,
      &DC::checkPetThreeManaPVP, &DC::calculatePetThreeTotalHDMGPVP, &DC::petThreeDamageCalcPVP,
      &DC::checkPetFourManaPVP,  &DC::calculatePetFourTotalHDMGPVP,  &DC::petFourDamageCalcPVP};
  for (void (DC::*step)() : steps) std::invoke(step, dc);
  EXPECT_DOUBLE_EQ(hero.cHP, 1000);
  // Still 0, so the pre-cast step wrote no cast time either.
  EXPECT_FLOAT_EQ(enemy.cAS, 0);
  EXPECT_TRUE(logLines().empty());
}

// The price grows by one percent for each turn the opponent has taken: 10 turns give 1 + 0.1 =
// 1.1. The hero's 50 turns are there as a decoy; read by mistake, they would ask for 150 and leave
// the hit unpaid.
TEST_F(DuelHit, TheMirrorsHitScalesItsPriceWithTheOpponentsOwnTurns) {
  enter(kHeroVariants[0]);
  take(328);
  battle.heroTurnCountTotal = 50;
  battle.enemyTurnCountTotal = 10;
  skills.skillRowManaCost = Array<int32_t>::Of({100, 0, 0});
  // Exactly the scaled price, so the payment has to end at 0.
  enemy.cMP = 110;  // 100 × 1.1, not × 1.5
  noCharges();
  dc.heroDamageCalcSelf();
  EXPECT_FLOAT_EQ(dc.turnscalerMPSelf, 1.1f);
  EXPECT_DOUBLE_EQ(enemy.cMP, 0);
}

// A pet's hit is priced at 100 x 0.5 = 50 and paid by the opposing hero. Paid, it costs the hero
// 200 plus a first burn tick of 30: 5000 - 230 = 4770. Unpaid, only the 200 is lost. Unlike the
// opposing hero's own hit, it also lands during the last stand.
TEST(DuelPetHits, PaidFromTheOpposingHerosManaWithTheirOwnTexts) {
  for (const PetVariant& v : test::petVariants()) {
    for (const bool paid : {true, false}) {
      DuelHit t;
      t.enter(v);
      const EnemySlotFields& f = v.slot();
      t.placeOpposingPet(v, 0.5f, 2);
      t.petManaCost(v) = Array<int32_t>::Of({100, 100, 100});
      // Below 1 on purpose: an unpaid hit raises it to 1 and deals 200, where dividing by 0.4
      // would deal 500. A paid hit leaves it alone.
      t.petDmgEff(v) = Array<float>::Of({0.4f, 1, 1});
      t.armRow(f);
      (t.dc.*f.total)->totalDMG = 200;
      t.enemy.cMP = paid ? 50 : 49;
      t.hero.cHP = 5000;
      // Even during the last stand.
      t.battle.cannotdie = true;
      std::invoke(v.hit, t.dc);  // pets draw nothing
      const std::string what = v.name + (paid ? ", paid" : ", unpaid");
      // A paid hit's burn and MP regeneration take their first tick at once.
      EXPECT_DOUBLE_EQ(t.enemy.cMP, paid ? 5 : 49) << what;
      EXPECT_DOUBLE_EQ(t.hero.cHP, paid ? 4770 : 4800) << what;
      EXPECT_DOUBLE_EQ(t.dc.floatingDMG[3], 200) << what;
      EXPECT_FLOAT_EQ(t.petDmgEff(v)[0], paid ? 0.4f : 1.0f) << what;
      EXPECT_EQ(t.battle.StunnedHero, paid) << what;
      EXPECT_EQ(t.dc.*f.slowed, paid) << what;
      const std::vector<std::string> lines = t.logLines();
      ASSERT_FALSE(lines.empty()) << what;
      EXPECT_EQ(lines.front(), v.texts + " dealt 200.0 damage!") << what;
      if (paid) {
        EXPECT_FLOAT_EQ(t.dc.*f.slowFactor, 0.6f) << what;
        EXPECT_EQ(lines, (std::vector<std::string>{v.texts + " dealt 200.0 damage!", v.texts + " burned the hero!",
                                                   v.texts + " stunned the hero!", v.texts + " slowed the hero!"}))
            << what;
        // The same routines as for the opposing hero's effects; only the texts and the pending
        // slow are the pet's own.
        EXPECT_EQ(t.effectRoutines(), (std::vector<std::string>{"eDoT", "eRegen", "eRegenMP"})) << what;
      } else {
        EXPECT_EQ(lines.size(), 1u) << what;
        EXPECT_TRUE(t.effectRoutines().empty()) << what;
      }
      // Pets roll for no charges, so the opposing side's counter stays at 0.
      EXPECT_EQ(t.dc.frenzychargeE, 0) << what;
    }
  }
}

// The first pass places no pet, the second gives the hero 0 HP, and the third depends on the mode:
// shortened rows in PVP, an ended battle in the mirror.
TEST(DuelPetHits, AbsentPetsAndAFallenHeroAreNotHit) {
  for (const PetVariant& v : test::petVariants()) {
    for (int k = 0; k < 3; ++k) {
      DuelHit t;
      t.enter(v);
      const EnemySlotFields& f = v.slot();
      if (k != 0) t.placeOpposingPet(v, 0.5f, 2);
      if (k == 1) t.hero.cHP = 0;
      if (k == 2) {
        if (v.pvp()) {
          // Active with its item, but its rows cut short.
          t.petDmgEff(v) = Array<float>::Of({1});
        } else {
          t.battle.battleSequenceEnded = true;
        }
      }
      // Read after the setup, because the second pass has already set it to 0.
      const double heroHP = t.hero.cHP;
      (t.dc.*f.total)->totalDMG = 200;
      std::invoke(v.hit, t.dc);
      EXPECT_DOUBLE_EQ(t.hero.cHP, heroHP) << v.name << k;
      EXPECT_TRUE(t.logLines().empty()) << v.name << k;
    }
  }
}

}  // namespace
}  // namespace fw
