/*
 * Checks checkMana, the step that fixes the hero's cast time before a cast. It decides whether the
 * row can be paid, works out the turn scalers and the cast time, applies slows left by enemies and
 * refills HP and MP from the supply pools. The tests set base values, gear, talents and pools,
 * call checkMana and compare exactly, so expected values repeat the order of the single-precision
 * operations. Slow marks are used up by a call and must be set again before the next one.
 */
#include <cmath>
#include <utility>

#include "damage/DamageTestKit.h"

namespace fw {
namespace {

class HeroPreCast : public test::DamageFixture {
 protected:
  HeroPreCast() {
    skills.skillRowManaCost = Array<int32_t>::Of({10, 10, 10});
    g.game->inventoryController().inventoryUnlocked = Array<Ref<Inventory>>::New(11);
    // Taken by reference so that the new objects end up in the array; the cast time test writes to
    // the item in slot 3.
    for (Ref<Inventory>& i : g.game->inventoryController().inventoryUnlocked) i = New<Inventory>();
  }
  // Takes member pointers because each enemy slot has its own pair of flag and factor. Both are
  // set together, as the factor counts only while its flag is up.
  void slow(bool DamageController::*flag, float DamageController::*factor, float value) {
    dc.*flag = true;
    dc.*factor = value;
  }
};

TEST_F(HeroPreCast, CastTimeFromEveryReductionAndDivisor) {
  struct Case {
    const char* what;
    float bAS, equipBas, treeBas;
    int32_t item;
    float equipCast, treeCast;
    int32_t frenzy;
    float frenzyEff, rowCast;
    double mana;
    float expected;
  };
  // Worked by hand: every figure below is exact in single precision.
  const Case cases[] = {
      {"plain", 2, 0, 0, 0, 0, 0, 0, 0, 1, 1000, 2},
      {"paid row cast multiplier", 2, 0, 0, 0, 0, 0, 0, 0, 0.5f, 1000, 1},
      {"unpaid row: no cast multiplier", 2, 0, 0, 0, 0, 0, 0, 0, 0.5f, 9, 2},
      {"seconds off from gear and talents", 3, 0.5f, 0.5f, 0, 0, 0, 0, 0, 1, 1000, 2},
      {"percent reductions: item, gear, talents", 10, 0, 0, 50, 20, 50, 0, 0, 1, 1000, 2},
      {"50 frenzy charges divide by 1.5", 3, 0, 0, 0, 0, 0, 50, 0, 1, 1000, 2},
      {"global frenzy bonus", 3, 0, 0, 0, 0, 0, 25, 25, 1, 1000, 2},
      {"clamped at 10, then at 5", 100, 0, 0, 0, 0, 0, 0, 0, 1, 1000, 5},
      {"raised to 0.25", 0.1f, 0, 0, 0, 0, 0, 0, 0, 1, 1000, 0.25f},
  };
  for (const Case& c : cases) {
    hero.bAS = c.bAS;
    equip.bas = c.equipBas;
    tree.bas = c.treeBas;
    g.game->inventoryController().inventoryUnlocked[3]->itemCount = c.item;
    equip.castTimeMultiplier = c.equipCast;
    tree.castTimeMultiplier = c.treeCast;
    dc.frenzycharge = c.frenzy;
    global.frenzyEff = c.frenzyEff;
    hero.scaledCastEFF[0] = c.rowCast;
    hero.cMP = c.mana;
    dc.checkMana();
    EXPECT_EQ(hero.cAS, c.expected) << c.what;
  }
}

// Ten turns count for nothing until node 328 is taken. With it the hero scaler is 1.5 and the MP
// scaler 1.1, and the cast time falls from 3 to 2.
TEST_F(HeroPreCast, TurnScalersFollowTalentNode328) {
  battle.heroTurnCountTotal = 10;
  hero.bAS = 3;
  dc.checkMana();
  EXPECT_EQ(dc.turnscalerHero, 1);
  EXPECT_EQ(dc.turnscalerMP, 1);
  EXPECT_EQ(hero.cAS, 3);

  take(328);
  dc.checkMana();
  EXPECT_EQ(dc.turnscalerHero, 10.0f * 0.05f + 1.0f);
  EXPECT_EQ(dc.turnscalerMP, 10.0f * 0.01f + 1.0f);
  EXPECT_EQ(hero.cAS, 3.0f * 1.0f * 1.0f / (10.0f * 0.05f + 1.0f));
}

TEST_F(HeroPreCast, PaymentModeDecidesWhetherTheRowCastApplies) {
  // Row cost 10. A pending slow of 0.2 shows the clamp before it: 0.1 for a
  // payable row with HP payment, 0.25 otherwise.
  hero.bAS = 0.05f;
  struct Case {
    const char* what;
    int32_t node;  // 0: plain MP payment
    double hp, mp;
    float expected;
  };
  const Case cases[] = {
      {"HP payment, five times the cost in HP", 302, 50, 0, 0.1f / 0.2f},
      {"HP payment, one HP short", 302, 49, 1000, 0.25f / 0.2f},
      {"split payment, both halves there", 323, 5, 5, 0.25f / 0.2f},
      {"MP payment, one MP short", 0, 1000, 9, 0.25f / 0.2f},
  };
  for (const Case& c : cases) {
    hero.cHP = c.hp;
    hero.cMP = c.mp;
    g.game->treeController().treebuttons = Array<Ref<Node>>::New(500);
    if (c.node) take(c.node);
    // Set inside the loop because each checkMana call uses the mark up.
    slow(&DamageController::eslowedEnemy, &DamageController::eslowedEnemyMulti, 0.2f);
    dc.checkMana();
    // The slow divides after the lower clamp: 0.1 / 0.2 gives 0.5 and 0.25 / 0.2 gives 1.25, which
    // tells the two clamps apart.
    EXPECT_EQ(hero.cAS, c.expected) << c.what;
  }

  // The split payment needs both pools: the cast multiplier shows it.
  hero.bAS = 2;
  hero.scaledCastEFF[0] = 0.5f;
  g.game->treeController().treebuttons = Array<Ref<Node>>::New(500);
  take(323);
  // With 4 HP the half of 5 is missing although the MP half is there, so the row multiplier of 0.5
  // is left out and the time stays 2; with 5 HP it becomes 1.
  for (double hp : {4.0, 5.0}) {
    hero.cHP = hp;
    hero.cMP = 5;
    dc.checkMana();
    EXPECT_EQ(hero.cAS, hp >= 5 ? 1.0f : 2.0f) << hp;
  }
}

TEST_F(HeroPreCast, TurnScalerAndManaReductionsSetThePayableCost) {
  take(328);
  battle.heroTurnCountTotal = 10;
  equip.manaMultiplier = 50;
  tree.manaMultiplier = 50;
  hero.scaledCastEFF[0] = 0.5f;
  // The two reductions of 50 % multiply: 10 x 0.5 x 0.5 = 2.5, and the MP scaler of 1.1 brings the
  // payable cost to about 2.75.
  const float cost = 1.0f * 10.0f * (100.0f - 50.0f) / 100.0f * (100.0f - 50.0f) / 100.0f;
  const double payable = (10.0f * 0.01f + 1.0f) * cost;
  const float divisor = 10.0f * 0.05f + 1.0f;
  hero.cMP = payable;
  dc.checkMana();
  EXPECT_EQ(hero.cAS, 2.0f * 0.5f * 1.0f / divisor);
  // The largest double below the cost: being short by the smallest possible step already makes the
  // row unpaid, while the exact cost pays it.
  hero.cMP = std::nextafter(payable, 0.0);
  dc.checkMana();
  EXPECT_EQ(hero.cAS, 2.0f * 1.0f / divisor);
}

// The wanted amount is a percentage of the maximum of 1000, limited by the missing HP and by the
// pool. With 900 HP, 50 % and a pool of 150, the hero wants 500, lacks 100 and gets 100, which
// leaves 50 in the pool.
TEST_F(HeroPreCast, RegenerationFromTheSupplyPools) {
  struct Case {
    const char* what;
    double current, pool;
    float treeRegen, petRegen;
    double expectedCurrent, expectedPool;
  };
  const Case cases[] = {
      {"pool pays the whole regeneration", 500, 1000, 25, 0, 750, 750},
      {"pool short of it but above the missing HP: healed to full", 900, 150, 50, 0, 1000, 50},
      {"pool short of both: pays what it holds", 500, 30, 25, 0, 530, 0},
      {"talent and pet percentages add", 500, 1000, 5, 5, 500 + 1000.0 * (5.0f / 100.0f + 5.0f / 100.0f),
       1000 - 1000.0 * (5.0f / 100.0f + 5.0f / 100.0f)},
      {"at full HP nothing is taken", 1000, 1000, 25, 0, 1000, 1000},
  };
  for (const Case& c : cases) {
    hero.cHP = c.current;
    pools.hpPool = c.pool;
    tree.hpregen = c.treeRegen;
    petSum.hpregen = c.petRegen;
    // Amounts gather in this entry, so it is cleared to show the healing of one call.
    dc.floatingDMG[21] = 0;
    dc.checkMana();
    EXPECT_EQ(hero.cHP, c.expectedCurrent) << c.what;
    EXPECT_EQ(pools.hpPool, c.expectedPool) << c.what;
    EXPECT_EQ(dc.floatingDMG[21], c.expectedCurrent - c.current) << c.what;
  }

  // MP alike, into slot 22; nothing at all for the HP slot when nothing
  // regenerates.
  tree.hpregen = 0;
  tree.mpregen = 25;
  hero.cMP = 500;
  pools.mpPool = 1000;
  dc.floatingDMG[21] = 0;
  dc.checkMana();
  EXPECT_EQ(hero.cMP, 750);
  EXPECT_EQ(pools.mpPool, 750);
  EXPECT_EQ(dc.floatingDMG[22], 250);
  EXPECT_EQ(dc.floatingDMG[21], 0);
}

// Talent and pet together would refill all MP, and the pool could pay for it; node 302 alone keeps
// both values unchanged.
TEST_F(HeroPreCast, HPPaymentRegeneratesNoMP) {
  take(302);
  tree.mpregen = 50;
  petSum.mpregen = 50;
  hero.cMP = 0;
  pools.mpPool = 1000;
  dc.checkMana();
  EXPECT_EQ(hero.cMP, 0);
  EXPECT_EQ(pools.mpPool, 1000);
}

// Slows from several enemies multiply: 1 / 0.5 / 0.5 = 4. The second call returns to 1 because the
// first one cleared the marks.
TEST_F(HeroPreCast, PendingEnemySlowsAreTakenOnce) {
  hero.bAS = 1;
  slow(&DamageController::eslowedEnemy, &DamageController::eslowedEnemyMulti, 0.5f);
  slow(&DamageController::eslowedEnemyThree, &DamageController::eslowedEnemyMultiThree, 0.5f);
  dc.checkMana();
  EXPECT_EQ(hero.cAS, 4);
  EXPECT_FALSE(dc.eslowedEnemy);
  EXPECT_FALSE(dc.eslowedEnemyThree);
  dc.checkMana();
  EXPECT_EQ(hero.cAS, 1);

  // Every slot's mark counts; the final clamp holds at 5.
  for (auto [flag, factor] : {std::pair{&DamageController::eslowedEnemyTwo, &DamageController::eslowedEnemyMultiTwo},
                              {&DamageController::eslowedEnemyFour, &DamageController::eslowedEnemyMultiFour},
                              {&DamageController::eslowedEnemyFive, &DamageController::eslowedEnemyMultiFive}})
    slow(flag, factor, 0.5f);
  // Three slows of 0.5 would give 8 seconds.
  dc.checkMana();
  EXPECT_EQ(hero.cAS, 5);
  EXPECT_FALSE(dc.eslowedEnemyTwo || dc.eslowedEnemyFour || dc.eslowedEnemyFive);
}

}  // namespace
}  // namespace fw
