/*
 * Checks the table of values that skillData writes into 18 kinds of skill, each with a base and a
 * current array of three records. skillData works in two ways: a full set-up, or, when the game
 * controller's ascending flag is set, a reset of the values that leaves ownership alone. The
 * expected rows in kValues and kEnums share the kind number with kKindArrays, so moving a kind
 * means changing all three together. A typical test spoils records first, runs skillData or
 * callforexistingPlayers, and then compares what was written and what was left.
 */
#include <gtest/gtest.h>

#include "skills/SkillTestKit.h"

namespace fw {
namespace {

using test::kKindArrays;

struct Values {
  // elementID is not the SkillElements value: kinds 1 to 6 all carry 1 here, while kEnums gives
  // them six different elements.
  int32_t elementID, manaCost;
  // The initialisers of kValues follow this order. The eight floats are neighbours of one type, so
  // two swapped columns would still compile.
  float manaMultiplier, castTimeMultiplier, damageEffectiveness, damageDEffectiveness, armorEffectiveness,
      armorDEffectiveness, critChance, critMulti;
  int32_t attackCount;
};

// The value table, row by row by kind number.
// clang-format off
const Values kValues[18] = {
    {0, 2, 1.2f, 1.5f, 1.5f, 1, 1, 1, 5, 1.5f, 1},    // Normal Hit
    {1, 2, 1.2f, 1.5f, 1.5f, 1, 1, 1, 5, 1.5f, 1},    // Fire Hit
    {1, 2, 1.2f, 1.5f, 1.5f, 1, 1, 1, 5, 1.5f, 1},    // Frost Hit
    {1, 2, 1.2f, 1.5f, 1.5f, 1, 1, 1, 5, 1.5f, 1},    // Lightning Hit
    {1, 2, 1.2f, 0.9f, 0.9f, 1, 1, 1, 5, 1.5f, 2},    // Wind Hit
    {1, 2, 1.2f, 1.5f, 1.5f, 1, 1, 1, 10, 2, 1},      // Chaos Hit
    {1, 2, 1.2f, 1.5f, 1.5f, 1, 1, 1, 5, 1.5f, 1},    // Holy Hit
    {7, 0, 1.5f, 1.5f, 2, 1, 0.6f, 1, 0, 1, 1},       // More Damage
    {7, 0, 1.2f, 0.9f, 0.9f, 1, 1, 1, 0, 1, 1},       // Faster Hit
    {7, 0, 1.2f, 1.2f, 0.6f, 1, 1, 1, 0, 1, 2},       // Double Hit
    {7, 0, 1.2f, 1.2f, 1, 1, 1, 1, 10, 1, 1},         // More Crit Chance
    {7, 0, 1.2f, 1.2f, 1, 1, 1, 1, 0, 2, 1},          // More Crit Multiplier
    {7, 0, 0.9f, 1.2f, 1.1f, 1, 1, 1, 0, 1, 1},       // Mana Leech
    {0, 2, 1.2f, 1.5f, 1.2f, 1, 1.2f, 1, 5, 1.5f, 1}, // Shield Bash
    {7, 0, 1.2f, 1.2f, 1.1f, 1, 1, 1.1f, 0, 1, 1},    // Less Enemy Armor
    {7, 0, 1.5f, 1.5f, 0.8f, 1, 1.2f, 1, 0, 1, 1},    // More Armor
    {7, 0, 1.2f, 1.2f, 1.1f, 1.1f, 1, 1, 0, 1, 1},    // Less Enemy Damage
    {7, 0, 1.1f, 1.3f, 1, 1, 1.1f, 1, 0, 1, 1},       // Thorns
};
// clang-format on

struct Kinds {
  // The full set-up writes these three, while the value reset leaves them as they are, so a test
  // of the reset can't expect changed ones to be restored.
  SkillSlots slots;
  SkillTypes type;
  SkillElements element;
};

// clang-format off
const Kinds kEnums[18] = {
    {SkillSlots::Active, SkillTypes::Active, SkillElements::Normal},
    {SkillSlots::Active, SkillTypes::Active, SkillElements::Fire},
    {SkillSlots::Active, SkillTypes::Active, SkillElements::Frost},
    {SkillSlots::Active, SkillTypes::Active, SkillElements::Lightning},
    {SkillSlots::Active, SkillTypes::Active, SkillElements::Wind},
    {SkillSlots::Active, SkillTypes::Active, SkillElements::Chaos},
    {SkillSlots::Active, SkillTypes::Active, SkillElements::Holy},
    {SkillSlots::Support, SkillTypes::Enhance, SkillElements::Normal},
    {SkillSlots::Support, SkillTypes::Enhance, SkillElements::Normal},
    {SkillSlots::Support, SkillTypes::Enhance, SkillElements::Normal},
    {SkillSlots::Support, SkillTypes::Enhance, SkillElements::Normal},
    {SkillSlots::Support, SkillTypes::Enhance, SkillElements::Normal},
    {SkillSlots::Support, SkillTypes::Add, SkillElements::Normal},
    {SkillSlots::Active, SkillTypes::Active, SkillElements::Normal},
    {SkillSlots::Support, SkillTypes::Enhance, SkillElements::Normal},
    {SkillSlots::Support, SkillTypes::Enhance, SkillElements::Normal},
    {SkillSlots::Support, SkillTypes::Enhance, SkillElements::Normal},
    {SkillSlots::Support, SkillTypes::Enhance, SkillElements::Normal},
};
// clang-format on

// Effect fields: a marker value that no table row writes shows a field
// the table must leave alone.
constexpr float kUntouched = -7;

// Has to run before skillData, so that a marker left in place proves the table didn't write that
// field. The counts are integers and get their own -7.
void markEffects(Skill& s) {
  s.dotChance = s.dotMulti = s.regenChance = s.regenMulti = s.stunChance = s.slowMulti = s.thorns = kUntouched;
  s.dotCount = s.regenCount = -7;
}

// Needs records that went through markEffects, since it expects the marker in the effect fields
// that the kind doesn't own. Kind 1 has to show 10, 0.1 and 2 in the dot fields and -7 in the
// others; kinds 6 and 12 share the same regen values.
void expectEffects(int kind, const Skill& s) {
  const bool burn = kind == 1, slow = kind == 2, stun = kind == 3, regen = kind == 6 || kind == 12, thorns = kind == 17;
  EXPECT_EQ(s.dotChance, burn ? 10 : kUntouched);
  EXPECT_EQ(s.dotMulti, burn ? 0.1f : kUntouched);
  EXPECT_EQ(s.dotCount, burn ? 2 : -7);
  EXPECT_EQ(s.slowMulti, slow ? 0.2f : kUntouched);
  EXPECT_EQ(s.stunChance, stun ? 5 : kUntouched);
  EXPECT_EQ(s.regenChance, regen ? 10 : kUntouched);
  EXPECT_EQ(s.regenMulti, regen ? 0.01f : kUntouched);
  EXPECT_EQ(s.regenCount, regen ? 1 : -7);
  EXPECT_EQ(s.thorns, thorns ? 1 : kUntouched);
}

// Holds after the full set-up, the value reset and the repair alike, because it looks at neither
// ownership, enums, mastery nor effects. Level 1 and 10 experience to the next level are the same
// for all kinds.
void expectValues(int kind, const Skill& s) {
  const Values& v = kValues[kind];
  EXPECT_EQ(s.name, kKindArrays[kind].name);
  EXPECT_EQ(s.level, 1);
  EXPECT_EQ(s.experienceToLevel, 10);
  EXPECT_EQ(s.elementID, v.elementID);
  EXPECT_EQ(s.manaCost, v.manaCost);
  EXPECT_EQ(s.manaMultiplier, v.manaMultiplier);
  EXPECT_EQ(s.castTimeMultiplier, v.castTimeMultiplier);
  EXPECT_EQ(s.damageEffectiveness, v.damageEffectiveness);
  EXPECT_EQ(s.damageDEffectiveness, v.damageDEffectiveness);
  EXPECT_EQ(s.armorEffectiveness, v.armorEffectiveness);
  EXPECT_EQ(s.armorDEffectiveness, v.armorDEffectiveness);
  EXPECT_EQ(s.critChance, v.critChance);
  EXPECT_EQ(s.critMulti, v.critMulti);
  EXPECT_EQ(s.attackCount, v.attackCount);
}

// Fits records written by the full set-up or newly made by the repair for old saves; after a value
// reset a changed enum stays changed.
void expectEnums(int kind, const Skill& s) {
  EXPECT_EQ(s.SkillSlots, kEnums[kind].slots);
  EXPECT_EQ(s.SkillTypes, kEnums[kind].type);
  EXPECT_EQ(s.SkillElements, kEnums[kind].element);
}

// Every record of the table, with its kind.
template <class F>
void forEachRecord(SkillController& sc, F f) {
  // Calls f for 18 x 2 x 3 = 108 records, telling base from current by comparing member pointers.
  for (int kind = 0; kind < 18; ++kind)
    for (test::SkillArray a : {kKindArrays[kind].base, kKindArrays[kind].current})
      for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(std::string(kKindArrays[kind].name) + " copy " + std::to_string(c) +
                     (a == kKindArrays[kind].base ? " (base)" : " (current)"));
        // The record is dereferenced here, so the arrays must hold three skills apiece; a damaged
        // table has to go through skillData first.
        f(kind, a == kKindArrays[kind].current, c, *(sc.*a)[c]);
      }
}

// Doesn't run skillData in a constructor, so a test can prepare the records before the first run.
class SkillTable : public test::SkillFixture {};

TEST_F(SkillTable, FullSetUpWritesEveryRecordAndLeavesOnlyTheFirstNormalHitOwned) {
  forEachRecord(sc, [](int, bool, int c, Skill& s) {
    // Spoils the fields first, so that what remains after skillData shows what the table leaves
    // alone. masteryCount differs by copy, so mixed-up copies would show too.
    markEffects(s);
    s.unlocked = s.created = true;
    s.level = 9;
    s.masteryLevel = 2;
    s.masteryMax = 3;
    s.masteryCount = 40 + c;
    s.debuff = 4;
    s.debuffcount = 5;
    s.skillDMGType = SkillDMGType::DEF;
    s.SkillSlots = SkillSlots::Support;
    s.SkillTypes = SkillTypes::Debuff;
    s.SkillElements = SkillElements::Holy;
  });
  // These arrays have 50 entries, more than the 18 kinds, and the full set-up resets prices and
  // purchase counts right to the end.
  for (int32_t i = 0; i < 50; ++i) {
    sc.skillcost[i] = 640;
    sc.skillpurchasedCount[i] = 3;
    sc.skillunlocked[i] = 1;
  }

  sc.skillData();

  forEachRecord(sc, [](int kind, bool current, int c, Skill& s) {
    expectValues(kind, s);
    expectEnums(kind, s);
    expectEffects(kind, s);
    EXPECT_FALSE(s.created);
    // One skill is owned at the start, copy 0 of the current Normal Hit. Its base twin stays
    // locked, and skillpurchasedCount[0] is 1 to match.
    EXPECT_EQ(s.unlocked, current && kind == 0 && c == 0);
    // Not the table's: mastery, the debuff fields and, but for Shield
    // Bash, the damage type.
    EXPECT_EQ(s.masteryLevel, 2);
    EXPECT_EQ(s.masteryMax, 3);
    EXPECT_EQ(s.masteryCount, 40 + c);
    EXPECT_EQ(s.debuff, 4);
    EXPECT_EQ(s.debuffcount, 5);
    // All records were set to DEF above, so this shows that the type is left alone. That Shield
    // Bash is given DEF shows only in the next test, which doesn't preset the type.
    EXPECT_EQ(s.skillDMGType, SkillDMGType::DEF);
  });
  for (int32_t i = 0; i < 50; ++i) {
    EXPECT_EQ(sc.skillcost[i], 10.0);
    EXPECT_EQ(sc.skillpurchasedCount[i], i == 0 ? 1 : 0);
    EXPECT_EQ(sc.skillunlocked[i], 1);
  }
  EXPECT_EQ(bugText(), "");
}

TEST_F(SkillTable, OnlyShieldBashIsGivenDefenceDamage) {
  sc.skillData();
  forEachRecord(sc, [](int kind, bool, int, Skill& s) {
    EXPECT_EQ(s.skillDMGType, kind == 13 ? SkillDMGType::DEF : SkillDMGType::ATK);
  });
}

TEST_F(SkillTable, PoolsHoldBaseCopyTwoOfTheirKindsThemselves) {
  // Kind numbers: hits by element value; supports in the pool's order.
  const int act[7] = {0, 1, 2, 3, 4, 5, 6};
  // Pool order isn't kind order: Faster Hit, kind 8, comes before More Damage, kind 7. Shield Bash
  // and Thorns are in neither pool.
  const char* sprt[9] = {"Faster Hit",       "More Damage",          "Double Hit",
                         "More Crit Chance", "More Crit Multiplier", "Mana Leech",
                         "Less Enemy Armor", "Less Enemy Damage",    "More Armor"};
  for (bool ascending : {false, true}) {
    SCOPED_TRACE(ascending ? "value reset" : "full set-up");
    const Array<Ref<Skill>> actBefore = sc.skillPoolAct, sprtBefore = sc.skillPoolSprt;
    g.game->gameController().ascending = ascending;
    sc.skillData();
    ASSERT_EQ(sc.skillPoolAct.Length(), 7);
    ASSERT_EQ(sc.skillPoolSprt.Length(), 9);
    // The full set-up makes new pools; the value reset refills the old ones.
    EXPECT_EQ(sc.skillPoolAct.sameAs(actBefore), ascending);
    EXPECT_EQ(sc.skillPoolSprt.sameAs(sprtBefore), ascending);
    // This compares identity, not content: the pools share the base records at index 2, so a
    // change made through a pool shows in the base array too.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(sc.skillPoolAct[i], (sc.*kKindArrays[act[i]].base)[2]);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(sc.skillPoolSprt[i], base(sprt[i], 2));
  }
  EXPECT_EQ(sc.skillPoolAct[3]->name, "Lightning Hit");
}

TEST_F(SkillTable, ValueResetRestoresValuesAndKeepsOwnershipCardsPricesAndCounts) {
  sc.skillData();
  const Ref<Skill> fire0 = owned("Fire Hit", 0), fire1 = owned("Fire Hit", 1);
  for (const Ref<Skill>& s : {fire0, fire1}) {
    s->unlocked = s->created = true;
    s->level = 4;
    s->experienceToLevel = 6250;
    s->damageEffectiveness = 2.1962f;
    s->manaCost = 8;
    s->masteryLevel = 1;
    s->masteryMax = 2;
    s->masteryCount = 17;
  }
  fire1->SkillSlots = SkillSlots::Support;
  fire1->SkillElements = SkillElements::Chaos;
  fire1->skillDMGType = SkillDMGType::DEF;
  // What enemy levelling leaves in a pool record.
  base("Double Hit", 2)->damageEffectiveness = 7;
  base("Double Hit", 2)->level = 5;
  for (int32_t i = 0; i < 50; ++i) sc.skillcost[i] = 40;
  sc.skillpurchasedCount[1] = 2;

  // From here on skillData takes the reset path. The first call above was the full set-up, which
  // gave Normal Hit its purchase count of 1.
  g.game->gameController().ascending = true;
  sc.skillData();

  for (const Ref<Skill>& s : {fire0, fire1}) {
    expectValues(1, *s);
    EXPECT_TRUE(s->unlocked);
    EXPECT_TRUE(s->created);
    EXPECT_EQ(s->masteryLevel, 1);
    EXPECT_EQ(s->masteryMax, 2);
    EXPECT_EQ(s->masteryCount, 17);
  }
  EXPECT_EQ(fire1->SkillSlots, SkillSlots::Support);
  EXPECT_EQ(fire1->SkillElements, SkillElements::Chaos);
  EXPECT_EQ(fire1->skillDMGType, SkillDMGType::DEF);
  // Pool records are base copies, so the reset also undoes their levelling: damage from 7 back to
  // 0.6, level from 5 to 1.
  expectValues(9, *base("Double Hit", 2));
  EXPECT_TRUE(owned("Normal Hit", 0)->unlocked);
  EXPECT_EQ(sc.skillcost[0], 40);
  EXPECT_EQ(sc.skillpurchasedCount[1], 2);
  EXPECT_EQ(sc.skillpurchasedCount[0], 1);
}

TEST_F(SkillTable, ValueResetWritesTheEffectTableToo) {
  // No full set-up comes first, so the reset alone has to write values and effects. Enums are left
  // out of the comparison, as the reset doesn't write them.
  forEachRecord(sc, [](int, bool, int, Skill& s) { markEffects(s); });
  g.game->gameController().ascending = true;
  sc.skillData();
  forEachRecord(sc, [](int kind, bool, int, Skill& s) {
    expectValues(kind, s);
    expectEffects(kind, s);
  });
}

// Code that looks a skill up by name must use the record's text and not the array's name, since
// skillIceHit holds Frost Hit.
TEST_F(SkillTable, RecordNamesDifferFromArrayNamesWhereTheTableSaysSo) {
  sc.skillData();
  EXPECT_EQ(sc.skillIceHit[0]->name, "Frost Hit");
  EXPECT_EQ(sc.skillWingHit[1]->name, "Wind Hit");
  EXPECT_EQ(sc.skillDoubleDMG[2]->name, "More Damage");
  EXPECT_EQ(sc.skillManaLeachBase[0]->name, "Mana Leech");
}

TEST_F(SkillTable, DamagedTableIsRepairedWithBugReportLines) {
  g.game->gameController().gameVersionStored = 0.446f;
  // Four sorts of damage: a null entry in a full array, an array too short, an array missing, and
  // a short array of numbers.
  sc.skillFireHit[1] = nullptr;
  sc.skillThornsBase = Array<Ref<Skill>>::New(1);
  sc.skillDoubleHitBase = nullptr;
  sc.skillpurchasedCount = Array<int32_t>::New(14);

  sc.skillData();

  for (const Array<Ref<Skill>>& a : {sc.skillFireHit, sc.skillThornsBase, sc.skillDoubleHitBase}) {
    ASSERT_EQ(a.Length(), 3);
    for (int c = 0; c < 3; ++c) ASSERT_NE(a[c], nullptr);
  }
  expectValues(1, *sc.skillFireHit[1]);
  expectValues(17, *sc.skillThornsBase[2]);
  // The pool has to be filled after the repair, or it would miss the new record.
  EXPECT_EQ(sc.skillPoolSprt[2], sc.skillDoubleHitBase[2]);
  ASSERT_EQ(sc.skillpurchasedCount.Length(), 50);
  EXPECT_EQ(sc.skillpurchasedCount[49], 0);
  const std::string text = bugText();
  // A single missing skill is reported with its index under ID 21, a whole array under ID 20. The
  // stored version, 0.446, ends the line.
  EXPECT_NE(text.find(" Report Bug ID 21: Skill data skillFireHit[1] had no skill! v0.446\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("Report Bug ID 20: Skill data skillThornsBase was missing or short!"), std::string::npos);
  EXPECT_NE(text.find("Report Bug ID 20: Skill data skillDoubleHitBase was missing or short!"), std::string::npos);
  EXPECT_NE(text.find("Report Bug ID 20: Skill data skillpurchasedCount was missing or short!"), std::string::npos);
  // Each line starts with the local date and time.
  EXPECT_EQ(text.rfind("01/01/2024 00:00:00 Report Bug ID", 0), 0u) << text;
}

// The five kinds that saves before 0.37 lack, base and current arrays.
const int kLateKinds[5] = {13, 14, 15, 16, 17};

TEST_F(SkillTable, RepairForOldSavesGivesTheFiveLateKindsNewRecords) {
  sc.skillData();
  g.game->gameController().gameVersionStored = 0.36f;
  Array<Ref<Skill>> before[5][2];
  for (int i = 0; i < 5; ++i) {
    before[i][0] = sc.*kKindArrays[kLateKinds[i]].base;
    before[i][1] = sc.*kKindArrays[kLateKinds[i]].current;
    // masteryMax 5 marks the old current records. The new ones must show 0, so mastery in these
    // five kinds is dropped by the repair.
    for (int c = 0; c < 3; ++c) (sc.*kKindArrays[kLateKinds[i]].current)[c]->masteryMax = 5;
  }
  const Array<Ref<Skill>> fireBefore = sc.skillFireHit;
  const Ref<Skill> pooledLessArmor = sc.skillPoolSprt[6];
  sc.skillcost[13] = 80;
  sc.skillpurchasedCount[13] = 2;

  sc.callforexistingPlayers();

  for (int i = 0; i < 5; ++i) {
    const int kind = kLateKinds[i];
    for (int side = 0; side < 2; ++side) {
      const Array<Ref<Skill>>& now = sc.*(side == 0 ? kKindArrays[kind].base : kKindArrays[kind].current);
      SCOPED_TRACE(std::string(kKindArrays[kind].name) + (side == 0 ? " base" : " current"));
      ASSERT_FALSE(now.sameAs(before[i][side]));
      ASSERT_EQ(now.Length(), 3);
      for (int c = 0; c < 3; ++c) {
        EXPECT_NE(now[c], before[i][side][c]);
        expectValues(kind, *now[c]);
        expectEnums(kind, *now[c]);
        EXPECT_FALSE(now[c]->unlocked);
        EXPECT_FALSE(now[c]->created);
        EXPECT_EQ(now[c]->masteryMax, 0);
        EXPECT_EQ(now[c]->thorns, kind == 17 ? 1 : 0);
        EXPECT_EQ(now[c]->skillDMGType, kind == 13 ? SkillDMGType::DEF : SkillDMGType::ATK);
      }
    }
  }
  EXPECT_TRUE(sc.skillFireHit.sameAs(fireBefore));
  // The pools keep the former records until the table runs again.
  EXPECT_EQ(sc.skillPoolSprt[6], pooledLessArmor);
  EXPECT_NE(sc.skillPoolSprt[6], sc.skillLessArmorBase[2]);
  EXPECT_EQ(sc.skillcost[13], 80);
  EXPECT_EQ(sc.skillpurchasedCount[13], 2);
  // Only this run points the pools at the new records, so skillData has to follow the repair
  // before the pools are used.
  sc.skillData();
  EXPECT_EQ(sc.skillPoolSprt[6], sc.skillLessArmorBase[2]);
}

TEST_F(SkillTable, RepairLeavesSavesFromTheLateKindsOnAlone) {
  sc.skillData();
  // 0.37 itself is already left alone, while 0.36 above is repaired. A repair here would put new,
  // locked records in place of the bought one and lose its level.
  for (float version : {0.37f, 0.446f}) {
    SCOPED_TRACE(version);
    g.game->gameController().gameVersionStored = version;
    const Array<Ref<Skill>> bash = sc.skillShieldBash;
    const Ref<Skill> bought = bash[0];
    bought->unlocked = true;
    bought->level = 3;
    sc.callforexistingPlayers();
    EXPECT_TRUE(sc.skillShieldBash.sameAs(bash));
    EXPECT_EQ(sc.skillShieldBash[0], bought);
    EXPECT_TRUE(bought->unlocked);
    EXPECT_EQ(bought->level, 3);
  }
}

}  // namespace
}  // namespace fw
