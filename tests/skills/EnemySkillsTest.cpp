/*
 * Runs the enemy skill selection, one function for each of five enemies, on a real game object
 * with scripted random draws, and checks which of the twelve slots it fills, how it levels the
 * chosen skill records and what figures it leaves in the three rows. A test first sets the world's
 * level or the battle's mode and kill counts, then queues the draws, then selects; the draws have
 * to be queued before the call that takes them. Levelling writes into the shared pool records, so
 * a record keeps its new values for later selections in the same test. The last tests damage the
 * pools, the world index and the counts to check the fallbacks and the bug lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "battle/BattleController.h"
#include "platform/core/Random.h"
#include "records/Elements.h"
#include "shell/WorldController.h"
#include "skills/SkillTestKit.h"

namespace fw {
namespace {

// The element as the stat scaling passes it.
int32_t el(ElementType e) { return static_cast<int32_t>(e); }

// The game object lives in the base class, which is constructed first, so the two references can
// be bound to its controllers. skillData() has to run before any test touches a pool or a Base
// record.
class EnemySkills : public test::SkillFixture {
 protected:
  EnemySkills() : battle(g.game->battleController()), worlds(g.game->worldController()) {
    sc.skillData();
    worlds.world = Array<Ref<World>>::New(3);
    for (int i = 0; i < 3; ++i) worlds.world[i] = New<World>();
    worlds.currentWorld = 1;
  }
  // Fixed to record 1, whatever currentWorld says; a test that moves currentWorld away still edits
  // this record.
  World& world() { return *worlds.world[1]; }

  BattleController& battle;
  WorldController& worlds;
};

// Which slots a selection fills, by the selection level, and the support
// slots in the order they draw. Slots open strictly above their level.
struct Opening {
  int32_t level;
  // The position in this list is the number of the draw. It is not the order of opening: slot 7
  // opens at 801 and slot 3 only at 1001, yet from then on slot 3 draws before slot 7.
  std::vector<int> supports;  // in draw order
  // Actives are chosen by element and take no draw here, so their order is of no interest.
  std::set<int> actives;
};

// clang-format off
const Opening kOpenings[] = {
    {0, {}, {}},
    {51, {}, {}},
    {52, {}, {0}},
    {100, {}, {0}},
    {101, {1}, {0}},
    {102, {1}, {0, 4}},
    {151, {1}, {0, 4}},
    {152, {1}, {0, 4, 8}},
    {201, {1}, {0, 4, 8}},
    {202, {1, 5}, {0, 4, 8}},
    {250, {1, 5}, {0, 4, 8}},
    {251, {1, 5, 9}, {0, 4, 8}},
    {300, {1, 5, 9}, {0, 4, 8}},
    {301, {1, 5, 9, 2}, {0, 4, 8}},
    {400, {1, 5, 9, 2}, {0, 4, 8}},
    {401, {1, 5, 9, 2, 6}, {0, 4, 8}},
    {600, {1, 5, 9, 2, 6}, {0, 4, 8}},
    {601, {1, 5, 9, 2, 6, 10}, {0, 4, 8}},
    {800, {1, 5, 9, 2, 6, 10}, {0, 4, 8}},
    {801, {1, 5, 9, 2, 6, 10, 7}, {0, 4, 8}},
    {1000, {1, 5, 9, 2, 6, 10, 7}, {0, 4, 8}},
    {1001, {1, 5, 9, 2, 6, 10, 3, 7}, {0, 4, 8}},
    {1500, {1, 5, 9, 2, 6, 10, 3, 7}, {0, 4, 8}},
    {1501, {1, 5, 9, 2, 6, 10, 3, 7, 11}, {0, 4, 8}},
};
// clang-format on

TEST_F(EnemySkills, SlotsOpenAboveTheirLevelAndSupportsDrawInRowOrder) {
  for (const Opening& o : kOpenings) {
    SCOPED_TRACE(o.level);
    world().MaxEnemyLevel = o.level;
    std::vector<int32_t> drawn;
    for (size_t i = 0; i < o.supports.size(); ++i) {
      // Gives 3, 7, 2, 6, 1, 5, 0, 4, 8 for the nine possible draws. No value repeats, so two
      // support slots that swapped their draws would hold the wrong records and fail.
      drawn.push_back(static_cast<int32_t>((i * 4 + 3) % 9));
      g.random->expectInt(0, 9, drawn.back());
    }
    sc.enemySkillSelect(el(ElementType::Fire));
    g.random->expectDone();
    for (int s = 0; s < 12; ++s) {
      const Ref<Skill>& got = sc.SkillActiveE[s];
      if (o.actives.count(s)) {
        EXPECT_EQ(got, sc.skillFireHitBase[2]) << "slot " << s;
        continue;
      }
      // The slot's place in the list leads back to its draw. At level 301 slot 2 stands at index
      // 3, the draw there was 6, so the slot must hold skillPoolSprt[6].
      auto at = std::find(o.supports.begin(), o.supports.end(), s);
      if (at == o.supports.end()) EXPECT_EQ(got, nullptr) << "slot " << s;
      else EXPECT_EQ(got, sc.skillPoolSprt[drawn[at - o.supports.begin()]]) << "slot " << s;
    }
  }
}

TEST_F(EnemySkills, EachSelectionIsANewArrayAndEverySlotHasItsOwn) {
  world().MaxEnemyLevel = 52;
  // A second handle on the old array, not a copy of its entries. Its slot 0 must still be empty
  // after the selection; filling the array in place would show up here.
  const Array<Ref<Skill>> before = sc.SkillActiveE;
  sc.enemySkillSelect(el(ElementType::Normal));
  EXPECT_FALSE(sc.SkillActiveE.sameAs(before));
  EXPECT_EQ(before[0], nullptr);
  // Two and Four are left out on purpose: their arrays must stay empty while the other three each
  // receive a different element.
  sc.enemySkillSelectThree(el(ElementType::Holy));
  sc.enemySkillSelectFive(el(ElementType::Wind));
  EXPECT_EQ(sc.SkillActiveE[0], sc.skillNormalHitBase[2]);
  EXPECT_EQ(sc.SkillActiveEThree[0], sc.skillHolyHitBase[2]);
  EXPECT_EQ(sc.SkillActiveEFive[0], sc.skillWingHitBase[2]);
  EXPECT_EQ(sc.SkillActiveETwo[0], nullptr);
  EXPECT_EQ(sc.SkillActiveEFour[0], nullptr);
}

TEST_F(EnemySkills, ActiveFollowsTheElementAndOtherValuesMeanNormal) {
  // The lowest level that opens slot 0 and nothing else, so no support draws and no script is
  // needed.
  world().MaxEnemyLevel = 52;
  const struct {
    int32_t element;
    // A pointer to the controller's array member, so each case names the array whose entry 2 is
    // expected. The values 7 and -1 lie outside the elements 0 to 6 and fall back to Normal Hit.
    test::SkillArray kind;
  } cases[] = {{0, &SkillController::skillNormalHitBase}, {1, &SkillController::skillFireHitBase},
               {2, &SkillController::skillIceHitBase},    {3, &SkillController::skillLightningHitBase},
               {4, &SkillController::skillWingHitBase},   {5, &SkillController::skillChaosHitBase},
               {6, &SkillController::skillHolyHitBase},   {7, &SkillController::skillNormalHitBase},
               {-1, &SkillController::skillNormalHitBase}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    sc.enemySkillSelectTwo(c.element);
    EXPECT_EQ(sc.SkillActiveETwo[0], (sc.*c.kind)[2]);
  }
}

TEST_F(EnemySkills, BossGetsActivesByItsKillsTimesElevenAndNoSupports) {
  battle.boss = true;
  // High enough to open every slot of an ordinary enemy, so the empty support slots below show
  // that a boss ignores it.
  world().MaxEnemyLevel = 5000;
  // Another world's progress plays no part.
  worlds.world[2]->currentBossKill = 40;
  // Kills times 11 is held against the same levels as for ordinary enemies: 4 gives 44 and opens
  // nothing, 5 gives 55 and passes 51, 10 gives 110 and passes 101, 14 gives 154 and passes 151.
  const struct {
    int32_t kills;
    std::set<int> actives;
  } cases[] = {{4, {}}, {5, {0}}, {9, {0}}, {10, {0, 4}}, {13, {0, 4}}, {14, {0, 4, 8}}, {200, {0, 4, 8}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kills);
    world().currentBossKill = c.kills;
    sc.enemySkillSelect(el(ElementType::Chaos));
    for (int s = 0; s < 12; ++s)
      EXPECT_EQ(sc.SkillActiveE[s], c.actives.count(s) ? sc.skillChaosHitBase[2] : nullptr) << "slot " << s;
    // The boss's levelling base: its kills / 10.
    if (!c.actives.empty()) {
      // Whole division, so 14 kills give 1 and 200 give 20. With 4 kills no slot is filled and no
      // record is levelled, hence the condition.
      EXPECT_EQ(sc.skillChaosHitBase[2]->level, c.kills / 10);
    }
  }
  g.random->expectDone();
}

TEST_F(EnemySkills, TowerFillsEverySlotFromFreshDraws) {
  battle.legendaryTower = true;
  // Level 0 opens no slot by itself, so everything found below comes from the tower's own rule.
  world().MaxEnemyLevel = 0;
  // The three actives draw first, from the pool and without regard to the Fire passed in. Repeats
  // are allowed: slots 0 and 8 end up with the same record.
  const int32_t act[3] = {6, 0, 6};
  const int32_t sprt[9] = {8, 0, 3, 3, 1, 7, 2, 5, 4};
  for (int32_t d : act) g.random->expectInt(0, 7, d);
  for (int32_t d : sprt) g.random->expectInt(0, 9, d);
  sc.enemySkillSelectFour(el(ElementType::Fire));
  g.random->expectDone();
  EXPECT_EQ(sc.SkillActiveEFour[0], sc.skillPoolAct[6]);
  EXPECT_EQ(sc.SkillActiveEFour[4], sc.skillPoolAct[0]);
  EXPECT_EQ(sc.SkillActiveEFour[8], sc.skillPoolAct[6]);
  // The tower's supports draw in ascending slot order, unlike the 1, 5, 9, 2 order of an ordinary
  // selection.
  const int supportSlots[9] = {1, 2, 3, 5, 6, 7, 9, 10, 11};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(sc.SkillActiveEFour[supportSlots[i]], sc.skillPoolSprt[sprt[i]]);
}

// A record that carries every kind of effect, so that levelling writes every
// field it can.
Ref<Skill> everyEffect() {
  // Each levelled field needs a value away from its neutral one, 1 for the multipliers and 0 for
  // the chances and costs, because levelling skips a neutral field.
  Ref<Skill> s = New<Skill>();
  s->name = "Everything";
  s->damageEffectiveness = s->damageDEffectiveness = s->armorEffectiveness = s->armorDEffectiveness = 1.5f;
  s->manaCost = 2;
  s->manaMultiplier = 1.2f;
  s->castTimeMultiplier = 1.5f;
  s->critChance = 5;
  s->critMulti = 1.5f;
  s->regenMulti = 0.01f;
  s->thorns = 1;
  s->stunChance = 5;
  s->slowMulti = 0.2f;
  s->dotMulti = 0.1f;
  // From here on the fields are ones that levelling must leave alone; they are set to odd values
  // so that a change would be seen.
  s->attackCount = 2;
  s->masteryLevel = 3;
  s->experienceToLevel = 10;
  s->dotCount = 2;
  return s;
}

TEST_F(EnemySkills, LevellingOverwritesEveryNonNeutralFieldFromTheBase) {
  // The worked columns for a = 0 and a = 5, and the formulas in single
  // precision for the fractional ones.
  const struct {
    // The base a is kills / 100 in whole numbers: 99 gives 0 and 599 gives 5.
    int32_t kills;
    int32_t a;
    // The results depend on a and not on the record's old values: plusTwo is a + 2, crit a + 6,
    // critMulti a + 3 and stun 2a + 3.5. For a = 5 that is 7, 11, 8 and 13.5.
    float plusTwo, mana, cast, crit, critMulti, stun, slow, dot;
    int32_t manaCost;
  } cases[] = {{99, 0, 2, 2.2f, 1.49f, 6, 3, 3.5f, 9, 0.2f, 3}, {599, 5, 7, 3.2f, 1.44f, 11, 8, 13.5f, 29, 1.2f, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a);
    const Ref<Skill> s = everyEffect();
    // Entry 0 is the one the Normal element picks, so the selection below levels this record.
    sc.skillPoolAct[0] = s;
    world().MaxEnemyLevel = 52;
    battle.enemyKilledCount = c.kills;
    sc.enemySkillSelect(el(ElementType::Normal));
    ASSERT_EQ(sc.SkillActiveE[0], s);
    EXPECT_EQ(s->level, c.a);
    for (float v : {s->damageEffectiveness, s->damageDEffectiveness, s->armorEffectiveness, s->armorDEffectiveness,
                    s->regenMulti, s->thorns})
      EXPECT_EQ(v, c.plusTwo);
    EXPECT_EQ(s->manaCost, c.manaCost);
    EXPECT_EQ(s->critChance, c.crit);
    EXPECT_EQ(s->critMulti, c.critMulti);
    EXPECT_FLOAT_EQ(s->manaMultiplier, c.mana);
    EXPECT_FLOAT_EQ(s->castTimeMultiplier, c.cast);
    EXPECT_FLOAT_EQ(s->stunChance, c.stun);
    EXPECT_FLOAT_EQ(s->slowMulti, c.slow);
    EXPECT_FLOAT_EQ(s->dotMulti, c.dot);
    const float a1 = static_cast<float>(c.a + 1), a21 = static_cast<float>(2 * c.a + 1);
    // The products are stored as floats first because the checks below compare exactly and expect
    // product and sum to be rounded one after the other.
    const float manaProduct = a1 * 0.2f, castProduct = a1 * -0.01f, dotProduct = a21 * 0.1f, slowProduct = a1 * 4;
    EXPECT_EQ(s->manaMultiplier, manaProduct + 2);
    EXPECT_EQ(s->castTimeMultiplier, castProduct + 1.5f);
    EXPECT_EQ(s->dotMulti, dotProduct + 0.1f);
    EXPECT_EQ(s->slowMulti, slowProduct + 5);
    // Not levelled.
    EXPECT_EQ(s->attackCount, 2);
    EXPECT_EQ(s->masteryLevel, 3);
    EXPECT_EQ(s->experienceToLevel, 10);
    EXPECT_EQ(s->dotCount, 2);
    EXPECT_EQ(s->name, "Everything");
  }
}

TEST_F(EnemySkills, NeutralFieldsStayNeutral) {
  const Ref<Skill> s = test::neutralSkill("Plain");
  sc.skillPoolAct[0] = s;
  world().MaxEnemyLevel = 52;
  battle.enemyKilledCount = 2000;
  sc.enemySkillSelect(el(ElementType::Normal));
  // The level is written even when no effect is: 2000 / 100 is 20, while each field at its neutral
  // value counts as an effect the skill does not have.
  EXPECT_EQ(s->level, 20);
  for (float v : {s->damageEffectiveness, s->damageDEffectiveness, s->armorEffectiveness, s->armorDEffectiveness,
                  s->manaMultiplier, s->castTimeMultiplier, s->critMulti})
    EXPECT_EQ(v, 1.0f);
  EXPECT_EQ(s->manaCost, 0);
  EXPECT_EQ(s->critChance, 0.0f);
  EXPECT_EQ(s->thorns, 0.0f);
  EXPECT_EQ(s->stunChance, 0.0f);
}

TEST_F(EnemySkills, LevellingBaseComesFromTheBattleMode) {
  world().MaxEnemyLevel = 52;
  // Opens slot 0 for the boss cases, since 14 * 11 is 154, and gives them the base 14 / 10 = 1.
  world().currentBossKill = 14;
  battle.enemyKilledCount = 100;
  battle.towerKilledCount = 250;
  battle.dungeonLevel = Array<double>::Of({1, 7.9, 40});
  battle.dungeonSlot = 1;
  const struct {
    bool tower, dungeon, boss;
    // When several modes are set the tower wins, then the dungeon, then the boss. The tower's 250
    // kills give 250 / 100 = 2, the dungeon's 7.9 becomes 7 and then 3, and the plain 100 kills
    // give 1.
    int32_t a;
  } cases[] = {{false, false, false, 1}, {false, false, true, 1}, {false, true, false, 3},
               {true, false, false, 2},  {true, true, true, 2},   {false, true, true, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tower << c.dungeon << c.boss);
    battle.legendaryTower = c.tower;
    battle.dungeon = c.dungeon;
    battle.boss = c.boss;
    // A tower selection takes twelve draws, so twelve have to be queued; the other modes at this
    // level take none.
    if (c.tower)
      for (int i = 0; i < 12; ++i) g.random->anyInt(0);
    sc.enemySkillSelect(el(ElementType::Normal));
    ASSERT_NE(sc.SkillActiveE[0], nullptr);
    EXPECT_EQ(sc.SkillActiveE[0]->level, c.a);
  }
  battle.legendaryTower = battle.dungeon = battle.boss = false;
  battle.enemyKilledCount = 99;
  sc.enemySkillSelect(el(ElementType::Normal));
  // The same record had a higher level in the loop above, so this also shows that the level is set
  // anew and does not add up.
  EXPECT_EQ(sc.skillNormalHitBase[2]->level, 0);
}

TEST_F(EnemySkills, LevellingChangesThePoolRecordsNotTheShopsOrThePlayers) {
  world().MaxEnemyLevel = 102;
  battle.enemyKilledCount = 500;
  // Level 102 opens slots 0, 4 and 1, so there is exactly one support draw.
  g.random->expectInt(0, 9, 2);  // Double Hit
  sc.enemySkillSelect(el(ElementType::Normal));
  // The base is 500 / 100 = 5 and the result 5 + 2 = 7. Only entry 2 of the Base array is a pool
  // record; its neighbours and the player's own copies must keep 0.6.
  EXPECT_EQ(sc.skillDoubleHitBase[2]->damageEffectiveness, 7.0f);
  EXPECT_EQ(sc.skillDoubleHitBase[0]->damageEffectiveness, 0.6f);
  EXPECT_EQ(sc.skillDoubleHit[2]->damageEffectiveness, 0.6f);
  // Slots 0 and 4 hold the one Normal Hit record.
  EXPECT_EQ(sc.SkillActiveE[0], sc.SkillActiveE[4]);
  EXPECT_EQ(sc.skillNormalHitBase[2]->damageEffectiveness, 7.0f);
  // Row 0 multiplies Normal Hit in slot 0 by Double Hit in slot 1, 7 * 7 = 49. Row 1 has only
  // Normal Hit in slot 4.
  EXPECT_EQ(sc.skillERowDMGEFF[0], 7.0f * 7.0f);
  EXPECT_EQ(sc.skillERowDMGEFF[1], 7.0f);
  g.game->gameController().ascending = true;
  // With ascending set, loading the skill data again gives the pool records their unlevelled
  // figures back.
  sc.skillData();
  EXPECT_EQ(sc.skillDoubleHitBase[2]->damageEffectiveness, 0.6f);
}

TEST_F(EnemySkills, CastMultiplierReachesOneAtBase49AndStaysThere) {
  world().MaxEnemyLevel = 52;
  // Base 49 gives 1.5 - 50 * 0.01 = 1, which is the neutral value. From then on levelling takes
  // the skill as having no cast effect, so the later base 5 does not bring 1.44.
  battle.enemyKilledCount = 4900;
  sc.enemySkillSelect(el(ElementType::Normal));
  EXPECT_EQ(sc.skillNormalHitBase[2]->castTimeMultiplier, 1.0f);
  battle.enemyKilledCount = 500;
  sc.enemySkillSelect(el(ElementType::Normal));
  EXPECT_EQ(sc.skillNormalHitBase[2]->castTimeMultiplier, 1.0f);
}

TEST_F(EnemySkills, CastMultiplierNeverReachesZero) {
  // The formula gives 0 at base 149 and less beyond; the multiplier stays
  // at its last positive value, that of base 148.
  const float at148 = static_cast<float>(149) * -0.01f + 1.5f;
  ASSERT_GT(at148, 0.0f);
  const struct {
    int32_t a;
    float expected;
  } cases[] = {
      {147, static_cast<float>(148) * -0.01f + 1.5f}, {148, at148}, {149, at148}, {150, at148}, {100000, at148}};
  world().MaxEnemyLevel = 52;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a);
    // A fresh record starts at 1.5 in each case. The value of base 148 at bases 149 and above
    // therefore has to come from the levelling itself and cannot be left over from the case
    // before.
    const Ref<Skill> s = everyEffect();
    sc.skillPoolAct[0] = s;
    battle.enemyKilledCount = c.a * 100;
    sc.enemySkillSelect(el(ElementType::Normal));
    EXPECT_EQ(s->castTimeMultiplier, c.expected);
    EXPECT_GT(sc.skillERowCastEFF[0], 0.0f);
  }
}

TEST_F(EnemySkills, RowsMultiplyTheStoredValuesAndStartCritChanceAtOne) {
  world().MaxEnemyLevel = 52;
  sc.enemySkillSelect(el(ElementType::Wind));  // a = 0
  const Skill& wind = *sc.skillWingHitBase[2];
  EXPECT_EQ(sc.skillERowDMGEFF[0], wind.damageEffectiveness);
  EXPECT_EQ(sc.skillERowMPEFF[0], wind.manaMultiplier);
  EXPECT_EQ(sc.skillERowCastEFF[0], wind.castTimeMultiplier);
  EXPECT_EQ(sc.skillERowCritChanceEFF[0], 1 + wind.critChance);
  EXPECT_EQ(sc.skillERowCritMultiEFF[0], 3.0f);
  EXPECT_EQ(sc.skillERowAttackCount[0], 2);
  EXPECT_EQ(sc.skillERowManaCost[0], 3);
  EXPECT_EQ(sc.SkillActiveNameE[0], "Wind Hit");
  // Level 52 leaves slots 4 and 8 closed, so rows 1 and 2 have no skill: factors and attack count
  // 1, cost 0 and no name.
  for (int r = 1; r < 3; ++r) {
    for (const Array<float>* a :
         {&sc.skillERowDMGEFF, &sc.skillERowMPEFF, &sc.skillERowAMREFF, &sc.skillERowDMGDEFF, &sc.skillERowAMRDEFF,
          &sc.skillERowCastEFF, &sc.skillERowCritChanceEFF, &sc.skillERowCritMultiEFF})
      EXPECT_EQ((*a)[r], 1.0f);
    EXPECT_EQ(sc.skillERowAttackCount[r], 1);
    EXPECT_EQ(sc.skillERowManaCost[r], 0);
    EXPECT_TRUE(sc.SkillActiveNameE[r].isNull());
  }

  // Empty slots: neutral figures, the last run's costs and names.
  world().MaxEnemyLevel = 10;
  sc.enemySkillSelect(el(ElementType::Wind));
  EXPECT_EQ(sc.skillERowCritChanceEFF[0], 1.0f);
  EXPECT_EQ(sc.skillERowDMGEFF[0], 1.0f);
  EXPECT_EQ(sc.skillERowAttackCount[0], 1);
  // Factors and attack counts are reset on each run, but cost and name are written only when the
  // row has an active. A filled name therefore does not prove that the row is in use.
  EXPECT_EQ(sc.skillERowManaCost[0], 3);
  EXPECT_EQ(sc.SkillActiveNameE[0], "Wind Hit");
}

TEST_F(EnemySkills, OtherSlotsWriteTheirOwnRowsAndNoNames) {
  world().MaxEnemyLevel = 52;
  sc.enemySkillSelectTwo(el(ElementType::Fire));
  // Base 0 gives 0 + 2. The first enemy's rows must not move, and only the first enemy's selection
  // writes names.
  EXPECT_EQ(sc.skillERowDMGEFFTwo[0], 2.0f);
  EXPECT_EQ(sc.skillERowManaCostTwo[0], 3);
  EXPECT_EQ(sc.skillERowDMGEFF[0], 1.0f);
  EXPECT_TRUE(sc.SkillActiveNameE[0].isNull());
}

TEST_F(EnemySkills, MirrorRowsTakeTheHerosRecordsWithoutFactors) {
  const Ref<Skill> twice = owned("Double Hit"), wind = owned("Wind Hit"), faster = owned("Faster Hit");
  // Mastery here and the slot level below are set to show that they do not count: the row must
  // come out as the plain product of the records' own figures.
  wind->masteryLevel = 5;
  sc.skillslotlevel[0] = 50;
  slot(0, wind);
  slot(1, twice);
  slot(9, faster);  // row 2 without an active
  sc.PopulateSkillCardActive();
  // A marker value. Row 2 has a support but no active, so the cost must still be 13 afterwards.
  sc.skillERowManaCost[2] = 13;
  // The enemy takes over the hero's array, so PopulateSkillCardActive() has to have filled it from
  // the slots before this.
  sc.SkillActiveE = sc.SkillActive;
  sc.GetEDMGEFF();
  EXPECT_EQ(sc.skillERowAttackCount[0], 4);
  EXPECT_EQ(sc.skillERowDMGEFF[0], 1.0f * 0.9f * 0.6f);
  EXPECT_EQ(sc.skillERowManaCost[0], 2);
  EXPECT_EQ(sc.skillERowCastEFF[2], 0.9f);
  EXPECT_EQ(sc.skillERowManaCost[2], 13);
  // Twice over the same array gives the same figures.
  const float cast0 = sc.skillERowCastEFF[0];
  // Each run starts its factors at 1 again; without that, the second run would multiply onto the
  // first one's products.
  sc.GetEDMGEFF();
  EXPECT_EQ(sc.skillERowCastEFF[0], cast0);
  EXPECT_EQ(sc.skillERowAttackCount[0], 4);
}

TEST(EnemySkillRows, StartNeutralSoThatAnUnchosenSlotDividesByNoZero) {
  // A bare game without the fixture: no skill data is loaded and no selection has run, so these
  // are the values the controller starts with.
  test::TestGame g;
  SkillController& sc = g.game->skillController();
  const Array<float>* floats[] = {
      &sc.skillERowDMGEFF,      &sc.skillERowDMGDEFFTwo,       &sc.skillERowAMRDEFFThree,
      &sc.skillERowCastEFFFour, &sc.skillERowMPEFFFive,        &sc.skillERowAMRDEFFFive,
      &sc.skillERowDMGDEFFFive, &sc.skillERowCritMultiEFFFour, &sc.skillERowCritChanceEFFThree};
  for (const Array<float>* a : floats) {
    ASSERT_EQ(a->Length(), 3);
    for (float v : *a) EXPECT_EQ(v, 1.0f);
  }
  for (const Array<int32_t>* a : {&sc.skillERowAttackCount, &sc.skillERowAttackCountFive})
    for (int32_t v : *a) EXPECT_EQ(v, 1);
  for (int32_t v : sc.skillERowManaCostFour) EXPECT_EQ(v, 0);
}

TEST_F(EnemySkills, EmptyOrShortPoolsAreRebuiltWithABugLine) {
  world().MaxEnemyLevel = 102;
  sc.skillPoolSprt = Array<Ref<Skill>>::New(0);
  // Holy needs entry 6, which a pool of one record does not have. The pool must be rebuilt before
  // it is indexed, and so must the empty support pool before the draw.
  sc.skillPoolAct = Array<Ref<Skill>>::Of({sc.skillNormalHitBase[2]});
  g.random->expectInt(0, 9, 5);
  sc.enemySkillSelect(el(ElementType::Holy));
  EXPECT_EQ(sc.SkillActiveE[0], sc.skillHolyHitBase[2]);
  EXPECT_EQ(sc.SkillActiveE[1], sc.skillManaLeachBase[2]);
  const std::string text = bugText();
  EXPECT_NE(text.find("Report Bug ID 20: Skill data skillPoolAct was missing or short!"), std::string::npos);
  EXPECT_NE(text.find("Report Bug ID 20: Skill data skillPoolSprt was missing or short!"), std::string::npos);

  // A null array is handled like a short one. The tower then reads both pools, and slot 11 gets
  // the last draw, 8.
  sc.skillPoolSprt = nullptr;
  battle.legendaryTower = true;
  for (int i = 0; i < 3; ++i) g.random->expectInt(0, 7, 1);
  for (int i = 0; i < 9; ++i) g.random->expectInt(0, 9, 8);
  sc.enemySkillSelect(el(ElementType::Holy));
  EXPECT_EQ(sc.SkillActiveE[11], sc.skillMoreArmorBase[2]);
}

TEST_F(EnemySkills, PoolEntriesThatAreEmptyLeaveTheirSlotsEmpty) {
  world().MaxEnemyLevel = 152;
  // The pools keep their full length, so they are not rebuilt and no bug line appears. Entry 3 is
  // the Lightning active and entry 4 the support that is drawn below; the draw is still taken.
  sc.skillPoolAct[3] = nullptr;
  sc.skillPoolSprt[4] = nullptr;
  g.random->expectInt(0, 9, 4);
  sc.enemySkillSelect(el(ElementType::Lightning));
  for (int s = 0; s < 12; ++s) EXPECT_EQ(sc.SkillActiveE[s], nullptr);
  EXPECT_EQ(sc.skillERowDMGEFF[2], 1.0f);
  EXPECT_EQ(bugText(), "");
}

TEST_F(EnemySkills, MissingWorldDungeonAndNegativeCountsAreReportedAndTakenAsZero) {
  // Only worlds 0 to 2 exist. Without a record the level counts as 0, which opens no slot.
  worlds.currentWorld = 7;
  sc.enemySkillSelect(el(ElementType::Fire));
  for (int s = 0; s < 12; ++s) EXPECT_EQ(sc.SkillActiveE[s], nullptr);
  EXPECT_NE(bugText().find("Report Bug ID 22: No world record for world 7!"), std::string::npos);

  worlds.currentWorld = 1;
  world().MaxEnemyLevel = 52;
  battle.dungeon = true;
  battle.dungeonLevel = Array<double>::New(2);
  // One past the end of the two dungeon levels. The slot still opens by the world's level; only
  // the levelling base falls back to 0.
  battle.dungeonSlot = 2;
  sc.enemySkillSelect(el(ElementType::Fire));
  EXPECT_EQ(sc.skillFireHitBase[2]->level, 0);
  EXPECT_NE(bugText().find("Report Bug ID 23: No level for dungeon 2!"), std::string::npos);

  battle.dungeon = false;
  // Would give the base -2; it is taken as 0, so the damage figure is 0 + 2.
  battle.enemyKilledCount = -250;
  sc.enemySkillSelect(el(ElementType::Fire));
  EXPECT_EQ(sc.skillFireHitBase[2]->level, 0);
  EXPECT_EQ(sc.skillFireHitBase[2]->damageEffectiveness, 2.0f);
  EXPECT_NE(bugText().find("Report Bug ID 24: Enemy skill level is negative!"), std::string::npos);
}

TEST_F(EnemySkills, DungeonLevelIsTruncatedThenHalved) {
  world().MaxEnemyLevel = 52;
  battle.dungeon = true;
  battle.dungeonSlot = 0;
  const struct {
    double level;
    int32_t a;
  } cases[] = {{7.9, 3}, {1.99, 0}, {std::nan(""), 0}, {1e300, 1073741823}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    battle.dungeonLevel = Array<double>::Of({c.level});
    sc.enemySkillSelect(el(ElementType::Normal));
    EXPECT_EQ(sc.skillNormalHitBase[2]->level, c.a);
  }
}

}  // namespace
}  // namespace fw
