// The pre-cast step of the opposing hero and pets in both duel modes:
// regeneration, the three payment modes at their thresholds, the cast time
// with its clamps, and the player's slows taken by the first opposing
// fighter to start a turn.
#include <functional>

#include "duels/DuelTestKit.h"
#include "maps/InventoryController.h"

namespace fw {
namespace {

using test::DuelFixture;
using test::HeroVariant;
using test::kHeroVariants;
using test::PetVariant;

// Checks how an opposing hero or pet readies its strike: regeneration, whether the cast can be
// afforded, and the cast time that results in cAS. The tables of cases create a fresh fixture for
// each case and variant, since modes, nodes and pending slows stay in the game state. A run enters
// the mode first, writes its settings where the variant reads them, and only then invokes the
// pre-cast step through a member pointer. Pending slows are shared by the opposing fighters, so
// there the order of turns matters.
class DuelPreCast : public DuelFixture {
 public:
  // GoogleTest leaves TestBody pure virtual; this empty override lets the tests create the fixture
  // as a plain local object, and the TEST_F bodies override it again.
  void TestBody() override {}
  // The opposing hero's base interval and row 0's cast factor, where the
  // variant reads them.
  void setCast(const HeroVariant& v, float bAS, float castEff) {
    // The mirror takes its interval and cast factor from the player's hero, the PVP opponent from
    // its own statistics. Rows 1 and 2 stay at 1, so reading the wrong row changes the result.
    UnitStats& source = v.pvp() ? enemy : hero;
    source.bAS = bAS;
    source.scaledCastEFF = Array<float>::Of({castEff, 1, 1});
  }
  double floating(int32_t slot) const { return dc.floatingDMG[slot]; }
};

TEST(DuelPreCastCases, PaymentModesRegenerationAndClamps) {
  struct Case {
    const char* what;
    // A price of 100 asks for 100 MP without a node, for 500 HP with 302, and for 50 HP and 50 MP
    // with 323.
    int32_t node;  // 302, 323 or 0
    int32_t cost;
    double cHP, cMP;
    float hpregen, mpregen;
    float bAS;
    // Expected
    float cAS;
    // Affording the price takes nothing from the pools at this step: with 100 MP against a price
    // of 100 the cast is shortened and 100 MP remain. Only regeneration moves these figures.
    double afterHP, afterMP, shownHP, shownMP;
  };
  // Row 0: cast factor 0.5, MP factor 1, mana factor 1; maxima 1000.
  const Case cases[] = {
      {"plain, exactly the price", 0, 100, 1000, 100, 0, 0, 2, 1.0f, 1000, 100, 0, 0},
      {"plain, one short", 0, 100, 1000, 99, 0, 0, 2, 2.0f, 1000, 99, 0, 0},
      {"plain, regeneration first makes it", 0, 100, 1000, 0, 0, 12.5f, 2, 1.0f, 1000, 125, 0, 125},
      {"HP regeneration held to the maximum", 0, 0, 990, 1000, 5, 0, 2, 1.0f, 1000, 1000, 10, 0},
      {"full HP regains nothing", 0, 0, 1000, 1000, 5, 5, 2, 1.0f, 1000, 1000, 0, 0},
      {"HP mode, exactly five times the price, no MP regeneration", 302, 100, 500, 500, 0, 5, 2, 1.0f, 500, 500, 0, 0},
      {"HP mode, just below", 302, 100, 499.99, 1000, 0, 0, 2, 2.0f, 499.99, 1000, 0, 0},
      {"split, both halves", 323, 100, 50, 50, 0, 0, 2, 1.0f, 50, 50, 0, 0},
      {"split, MP short", 323, 100, 1000, 49, 0, 0, 2, 2.0f, 1000, 49, 0, 0},
      {"split, HP short", 323, 100, 49, 1000, 0, 0, 2, 2.0f, 49, 1000, 0, 0},
      {"split, regeneration first makes it", 323, 100, 1000, 0, 0, 12.5f, 2, 1.0f, 1000, 125, 0, 125},
      {"held to 0.25", 0, 0, 1000, 1000, 0, 0, 0.2f, 0.25f, 1000, 1000, 0, 0},
      {"held to 5", 0, 100, 1000, 0, 0, 0, 12, 5.0f, 1000, 0, 0, 0},
  };
  for (const HeroVariant& v : kHeroVariants) {
    for (const Case& c : cases) {
      DuelPreCast t;
      t.enter(v);
      if (c.node) t.takeNode(v, c.node);
      t.setRegen(v, c.hpregen, c.mpregen);
      t.manaCost(v) = Array<int32_t>::Of({c.cost, 0, 0});
      // With interval 2 an affordable cast takes 2 × 0.5 = 1 and an unaffordable one the full 2.
      // For the clamps, 0.2 × 0.5 = 0.1 rises to 0.25 and an unpaid 12 falls to 5.
      t.setCast(v, c.bAS, 0.5f);
      t.enemy.mHP = t.enemy.mMP = 1000;
      t.enemy.cHP = c.cHP;
      t.enemy.cMP = c.cMP;
      std::invoke(v.preCast, t.dc);
      const std::string what = std::string(v.name) + ": " + c.what;
      EXPECT_FLOAT_EQ(t.enemy.cAS, c.cAS) << what;
      EXPECT_DOUBLE_EQ(t.enemy.cHP, c.afterHP) << what;
      EXPECT_DOUBLE_EQ(t.enemy.cMP, c.afterMP) << what;
      // Slots 11 and 12 hold what was really gained: 5 percent of 1000 is 50, but from 990 HP only
      // 10 fit under the maximum, and 10 is shown.
      EXPECT_DOUBLE_EQ(t.floating(11), c.shownHP) << what;
      EXPECT_DOUBLE_EQ(t.floating(12), c.shownMP) << what;
    }
  }
}

TEST_F(DuelPreCast, TheMirrorScalesWithTheHerosTurnsThePvpOpponentWithItsOwn) {
  struct Expect {
    float hero, mp, cAS;
  };
  // Price 100 × the MP factor: 110 in the mirror (affordable with 110 MP),
  // 120 in PVP (not).
  const Expect expected[] = {{1.5f, 1.1f, 2.0f * 0.5f / 1.5f}, {2.0f, 1.2f, 2.0f / 2.0f}};
  for (size_t i = 0; i < kHeroVariants.size(); ++i) {
    const HeroVariant& v = kHeroVariants[i];
    DuelPreCast t;
    t.enter(v);
    t.takeNode(v, 328);
    // The counts differ so that reading the wrong one shows. The hero factor grows by 0.05 a turn
    // and the MP factor by 0.01: 10 turns give the mirror 1.5 and 1.1, 20 give the PVP opponent 2
    // and 1.2.
    t.battle.heroTurnCountTotal = 10;
    t.battle.enemyTurnCountTotal = 20;
    t.manaCost(v) = Array<int32_t>::Of({100, 0, 0});
    t.setCast(v, 2, 0.5f);
    t.enemy.cMP = 110;
    std::invoke(v.preCast, t.dc);
    EXPECT_FLOAT_EQ(t.dc.*v.turnscalerHero, expected[i].hero) << v.name;
    EXPECT_FLOAT_EQ(t.dc.*v.turnscalerMP, expected[i].mp) << v.name;
    EXPECT_FLOAT_EQ(t.enemy.cAS, expected[i].cAS) << v.name;
  }
  // Without the node (or the record's flag) both factors stay 1.
  for (const HeroVariant& v : kHeroVariants) {
    DuelPreCast t;
    t.enter(v);
    t.battle.heroTurnCountTotal = t.battle.enemyTurnCountTotal = 40;
    std::invoke(v.preCast, t.dc);
    EXPECT_FLOAT_EQ(t.dc.*v.turnscalerHero, 1.0f) << v.name;
    EXPECT_FLOAT_EQ(t.dc.*v.turnscalerMP, 1.0f) << v.name;
  }
}

TEST_F(DuelPreCast, FrenzyChargesShortenBothOpponents) {
  for (const HeroVariant& v : kHeroVariants) {
    DuelPreCast t;
    t.enter(v);
    // Each charge adds a hundredth to the divisor: 3 / (1 + 50 / 100) = 2.
    t.dc.frenzychargeE = 50;
    t.setCast(v, 3, 1);
    std::invoke(v.preCast, t.dc);
    EXPECT_FLOAT_EQ(t.enemy.cAS, 2.0f) << v.name;
  }
}

TEST_F(DuelPreCast, TheMirrorCastsWithTheHerosGearTalentsAndItems) {
  enter(kHeroVariants[0]);
  hero.bAS = 4;
  enemy.bAS = 9;  // the copy's own interval is not read
  equip.bas = 0.5f;
  tree.bas = 0.5f;
  g.game->inventoryController().inventoryUnlocked = Array<Ref<Inventory>>::New(5);
  Ref<Inventory> item = New<Inventory>();
  item->itemCount = 10;
  g.game->inventoryController().inventoryUnlocked[3] = item;
  equip.castTimeMultiplier = 20;
  tree.castTimeMultiplier = 50;
  global.frenzyEff = 100;
  // Mana factor 0.5 × 0.5: a cost of 100 is paid with 25 MP.
  equip.manaMultiplier = 50;
  tree.manaMultiplier = 50;
  skills.skillRowManaCost = Array<int32_t>::Of({100, 0, 0});
  hero.scaledCastEFF = Array<float>::Of({0.5f, 1, 1});
  enemy.cMP = 25;
  dc.checkManaSelf();
  // (4 - 0.5 - 0.5) × 0.5, × 0.9 × 0.8 × 0.5, ÷ (1 + 0 + 1).
  EXPECT_FLOAT_EQ(enemy.cAS, 0.27f);
  // One MP short of the price, the cast factor 0.5 drops out, which doubles 0.27 to 0.54.
  enemy.cMP = 24;
  dc.checkManaSelf();
  EXPECT_FLOAT_EQ(enemy.cAS, 0.54f);
}

TEST_F(DuelPreCast, ThePvpOpponentCastsWithItsRecordsFactors) {
  enter(kHeroVariants[1]);
  hero.bAS = 9;  // the player's hero is not read
  enemy.bAS = 2;
  enemy.scaledCastEFF = Array<float>::Of({0.5f, 1, 1});
  // Both are plain factors, unlike the mirror's percentages: 100 × 0.25 asks for 25 MP, and the
  // paid cast takes 2 × 0.5 × 0.6 = 0.6.
  record.castMulti = 0.6f;
  record.manaMulti = 0.25f;
  global.frenzyEff = 100;  // no global term in PVP
  record.skillRowManaCost = Array<int32_t>::Of({100, 0, 0});
  enemy.cMP = 25;
  dc.checkManaPVP();
  EXPECT_FLOAT_EQ(enemy.cAS, 2.0f * 0.5f * 0.6f);
  enemy.cMP = 24;
  dc.checkManaPVP();
  EXPECT_FLOAT_EQ(enemy.cAS, 2.0f * 0.6f);
}

TEST(DuelPreCastPets, OwnCastTimePaidFromTheOpposingHerosMana) {
  struct Case {
    const char* what;
    bool placed;
    float bAS;
    double heroMP;  // the opposing hero's
    float cAS;
  };
  // Price: MP factor 1 × cost 100 × damage share 0.5; cast factor 0.5.
  const Case cases[] = {
      {"exactly the price", true, 3, 50, 1.5f},    {"one short", true, 3, 49, 3.0f},
      {"held to 0.5", true, 0.2f, 1000, 0.5f},     {"held to 10", true, 30, 0, 10.0f},
      {"no pet: untouched", false, 3, 1000, 7.5f},
  };
  for (const PetVariant& v : test::petVariants()) {
    for (const Case& c : cases) {
      DuelPreCast t;
      t.enter(v);
      UnitStats& slot = *(t.stats.*v.slot().stats);
      // A marker that no placed pet's case expects, so finding it again proves the step left an
      // absent pet's cast time alone.
      slot.cAS = 7.5f;
      if (c.placed) {
        t.placeOpposingPet(v, 0.5f, c.bAS);
        // Must follow placeOpposingPet, which resets the rows to free and to a factor of 1.
        t.petManaCost(v) = Array<int32_t>::Of({100, 100, 100});
        t.petCastEff(v) = Array<float>::Of({0.5f, 0.5f, 0.5f});
      }
      t.enemy.cMP = c.heroMP;
      std::invoke(v.preCast, t.dc);
      EXPECT_FLOAT_EQ(slot.cAS, c.cAS) << v.name << ": " << c.what;
      EXPECT_DOUBLE_EQ(t.enemy.cMP, c.heroMP) << v.name << ": " << c.what;
    }
  }
}

TEST(DuelSlows, TheFirstOpposingFighterToActTakesEveryPendingSlow) {
  for (const HeroVariant& v : kHeroVariants) {
    const PetVariant pet = test::petVariants()[v.pvp() ? 5 : 1];  // opposing pet 2
    for (const bool heroFirst : {true, false}) {
      DuelPreCast t;
      t.enter(v);
      t.setCast(v, 2, 1);
      t.placeOpposingPet(pet, 0.5f, 2);
      UnitStats& slot = *(t.stats.*pet.slot().stats);
      // The player's hero and pet 3 have slowed.
      t.dc.slowedEnemy = true;
      // A slow divides the cast time, and pending ones combine: 2 / 0.5 / 0.9 is about 4.44. The
      // first fighter to act clears both marks, leaving the second with its plain 2.
      t.dc.slowedEnemyMulti = 0.5f;
      t.dc.slowedEnemypthree = true;
      t.dc.slowedEnemyMultipthree = 0.9f;
      const auto heroTurn = [&] { std::invoke(v.preCast, t.dc); };
      const auto petTurn = [&] { std::invoke(pet.preCast, t.dc); };
      if (heroFirst) {
        heroTurn();
        petTurn();
      } else {
        petTurn();
        heroTurn();
      }
      const std::string what = std::string(v.name) + (heroFirst ? ", hero first" : ", pet first");
      EXPECT_FLOAT_EQ(t.enemy.cAS, heroFirst ? 2.0f / 0.5f / 0.9f : 2.0f) << what;
      EXPECT_FLOAT_EQ(slot.cAS, heroFirst ? 2.0f : 2.0f / 0.5f / 0.9f) << what;
      EXPECT_FALSE(t.dc.slowedEnemy || t.dc.slowedEnemypthree) << what;
    }
  }
}

TEST_F(DuelPreCast, SlowsAreHeldToEachFightersBounds) {
  const PetVariant pet = test::petVariants()[0];
  enter(pet);
  placeOpposingPet(pet, 0.5f, 4);
  dc.slowedEnemy = true;
  dc.slowedEnemyMulti = 0.1f;
  // 4 / 0.1 = 40 is held to the pet's limit of 10. The step also uses up the slow, so the hero
  // needs a new one below, where 2 / 0.1 = 20 is held to 5.
  dc.checkPetOneManaSelf();
  EXPECT_FLOAT_EQ(stats.enemyStatsTwo->cAS, 10.0f);
  dc.slowedEnemypone = true;
  dc.slowedEnemyMultipone = 0.1f;
  hero.bAS = 2;
  dc.checkManaSelf();
  EXPECT_FLOAT_EQ(enemy.cAS, 5.0f);
}

}  // namespace
}  // namespace fw
