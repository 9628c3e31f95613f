/*
 * Checks what collectPVP builds from a game state: which values it copies, which arrays and
 * records it shares with their owners, and how its sums and products round. The fixture fills one
 * PvpSources with fresh records and small stats; the tests adjust it, call collectPVP and read the
 * returned PvpStats. Expected numbers are compared exactly, so the order and width of the
 * arithmetic are part of what is tested. The last two tests leave collectPVP aside and pin sharing
 * and zero values in the records themselves.
 */
#include "records/CollectPvp.h"

#include <gtest/gtest.h>

#include "records/SaveData.h"

namespace fw {
namespace {

// Each call makes a separate array, so a loop that fills several rows from it leaves them
// independent: a later write to scaledPDMG[0] does not touch scaledFDMG.
Array<double> rows(double a, double b, double c) { return Array<double>::Of({a, b, c}); }

// A game state as the controllers would hand it over after a stat scaling.
class CollectPvp : public ::testing::Test {
 protected:
  CollectPvp() {
    in.hero = New<UnitStats>();
    in.counters = New<PvpStats>();
    in.equipSum = New<EquipItem>();
    in.talentSum = New<TreeItem>();
    in.petSum = New<PetItem>();
    in.resources = New<Resources>();
    in.gVar = New<globalVars>();
    in.uniqueItems = Array<Ref<Inventory>>::New(11);
    for (auto& item : in.uniqueItems) item = New<Inventory>();
    in.talentNodes = Array<Ref<TreeItem>>::New(500);
    // Each node's slot equals its index, so node 302 is the same record whether it is found by
    // position or by slot.
    for (int32_t n = 0; n < 500; ++n) {
      in.talentNodes[n] = New<TreeItem>();
      in.talentNodes[n]->slot = n;
    }
    UnitStats& h = *in.hero;
    h.mHP = 1500;
    h.mMP = 300;
    for (Array<double>* a :
         {&h.scaledPDMG, &h.scaledFDMG, &h.scaledIDMG, &h.scaledLDMG, &h.scaledWDMG, &h.scaledCDMG, &h.scaledHDMG})
      *a = rows(1, 2, 3);
    h.scaledMPEFF = Array<float>::Of({1, 1, 1});
    h.scaledCastEFF = Array<float>::Of({1, 1, 1});
    in.skillRowDMGEFF = Array<float>::Of({1, 1, 1});
    in.skillslotlevel = Array<int32_t>::New(12);
    // Twelve slots with a skill in the first alone; the others stay null.
    in.SkillActive = Array<Ref<Skill>>::New(12);
    in.SkillActive[0] = New<Skill>();
    in.dmgtype = Array<int32_t>::New(3);
  }

  PvpSources in;
};

TEST_F(CollectPvp, ScoreComesFromTheSavedCountersWhichStayZeroInTheBuild) {
  in.counters->pvpBattleCount = 5;
  in.counters->pvpWin = 3;
  in.counters->pvpLoss = 2;
  Ref<PvpStats> p = collectPVP(in);
  EXPECT_EQ(p->pvpScore, 60);
  EXPECT_EQ(p->pvpBattleCount, 0);
  EXPECT_EQ(p->pvpWin, 0);
  EXPECT_EQ(p->pvpLoss, 0);
  // The build returns a new record, not the saved counters' own object.
  EXPECT_NE(p, in.counters);

  // 32-bit arithmetic wraps as the stored counters do.
  in.counters->pvpBattleCount = 300'000'000;
  in.counters->pvpWin = 0;
  in.counters->pvpLoss = 0;
  // Each battle counts 10 here, so 300,000,000 battles give 3,000,000,000; less 2^32 that is
  // stored as -1,294,967,296.
  EXPECT_EQ(collectPVP(in)->pvpScore, static_cast<int32_t>(3'000'000'000u));
}

TEST_F(CollectPvp, NoPickedPetLeavesAllFourSlotsEmpty) {
  Ref<PvpStats> p = collectPVP(in);
  EXPECT_FALSE(p->petOneActive || p->petTwoActive || p->petThreeActive || p->petFourActive);
  EXPECT_EQ(p->petOneScript, nullptr);
  EXPECT_EQ(p->petTwoScript, nullptr);
  EXPECT_EQ(p->petThreeScript, nullptr);
  EXPECT_EQ(p->petFourScript, nullptr);
}

TEST_F(CollectPvp, PickedPetsAreSharedAndTakeTheirLiveAttackInterval) {
  PickedPet pet{New<PetItem>(), New<UnitStats>()};
  // Differs from the live 1.75 below, so the last check can tell that the build overwrote it.
  pet.item->bAS = 9;
  pet.stats->bAS = 1.75f;
  // Index 2 is the third slot: petThreeActive and petThreeScript must change and petOneActive must
  // not.
  in.pickedPets[2] = pet;
  Ref<PvpStats> p = collectPVP(in);
  EXPECT_TRUE(p->petThreeActive);
  EXPECT_FALSE(p->petOneActive);
  EXPECT_EQ(p->petThreeScript, pet.item);
  // The write goes into the pet's own record, which keeps it.
  EXPECT_EQ(pet.item->bAS, 1.75f);
}

TEST_F(CollectPvp, FloatFormulasEvaluateInFloatInTheirOrder) {
  in.equipSum->manaMultiplier = 20;
  in.talentSum->manaMultiplier = 50;
  in.equipSum->castTimeMultiplier = 10;
  in.uniqueItems[3]->itemCount = 25;
  in.talentSum->castTimeMultiplier = 30;
  in.hero->bAS = 2.5f;
  in.equipSum->bas = 0.3f;
  in.talentSum->bas = 0.1f;
  in.equipSum->critChance = 5;
  in.talentSum->critChance = 2.5f;
  in.equipSum->critMulti = 0.1;
  in.talentSum->critMulti = 0.1f;
  in.talentSum->hpregen = 1;
  in.petSum->hpregen = 0.5f;
  in.talentSum->block = 3;
  in.petSum->block = 4;
  in.talentSum->frenzycharge = 6;
  // A float cannot hold 1e12 exactly, so the check fails if the pool passes through one on its
  // way.
  in.resources->hpPool = 1e12;
  in.resources->mpPool = 7;
  Ref<PvpStats> p = collectPVP(in);
  // Percentages become factors that multiply: 20 and 50 give 0.8 * 0.5 = 0.4, not 1 - 0.7 = 0.3.
  EXPECT_EQ(p->manaMulti, 0.4f);
  // The factors come from the equipment's 10, the count of 25 in unique item 3 and the talents'
  // 30. The brackets fix the order, as another grouping may differ in the last bit.
  EXPECT_EQ(p->castMulti, (0.9f * 0.75f) * 0.7f);
  EXPECT_EQ(p->bAS, (2.5f - 0.3f) - 0.1f);
  EXPECT_EQ(p->critChance, 7.5f);
  // This sum is taken in double: the talent's 0.1f is widened with its float error, so the result
  // is not 0.1 + 0.1.
  EXPECT_EQ(p->critMulti, 0.1 + static_cast<double>(0.1f));
  EXPECT_EQ(p->hpregen, 1.5f);
  EXPECT_EQ(p->block, 7.0f);
  EXPECT_EQ(p->chargeFrenzy, 6.0f);
  EXPECT_EQ(p->hpPool, 1e12);
  EXPECT_EQ(p->mpPool, 7.0);
}

TEST_F(CollectPvp, TotalsAddLeftToRightRowByRow) {
  UnitStats& h = *in.hero;
  // 2^53 + 1 rounds back to 2^53, so each later 1 is lost one at a time;
  // summing the ones first would keep them.
  const double big = 9007199254740992.0;
  for (Array<double>* a :
       {&h.scaledPDMG, &h.scaledFDMG, &h.scaledIDMG, &h.scaledLDMG, &h.scaledWDMG, &h.scaledCDMG, &h.scaledHDMG})
    *a = rows(1, 1, 1);
  h.scaledPDMG[0] = big;
  h.sPArmor = big;
  h.sFArmor = h.sIArmor = h.sLArmor = h.sWArmor = h.sCArmor = h.sHArmor = 1;
  Ref<PvpStats> p = collectPVP(in);
  EXPECT_EQ(p->totalDMG, big);
  EXPECT_EQ(p->totalAMR, big);

  h.scaledPDMG = rows(1, 2, 3);
  h.scaledHDMG = rows(10, 20, 30);
  h.scaledFDMG = Array<double>::New(1);  // short rows count as 0
  h.scaledIDMG = nullptr;
  // The first row gives 1 + 2 + 3 = 6 and the last 60. Three untouched rows of ones give 9, and
  // the short and the null row give 0: 75 in all.
  EXPECT_EQ(collectPVP(in)->totalDMG, 6 + 60 + 3 * 3);
}

TEST_F(CollectPvp, TalentFlagsFollowTheNodeRecords) {
  in.talentNodes[302]->enabled = true;
  in.talentNodes[328]->enabled = true;
  in.talentNodes[324] = nullptr;  // an empty slot counts as not taken
  Ref<PvpStats> p = collectPVP(in);
  EXPECT_TRUE(p->tree302);
  EXPECT_TRUE(p->tree328);
  EXPECT_FALSE(p->tree323 || p->tree324 || p->tree325 || p->tree326);
  // With 300 nodes, index 302 lies past the end and must read as not taken.
  in.talentNodes = Array<Ref<TreeItem>>::New(300);
  EXPECT_FALSE(collectPVP(in)->tree302);
}

TEST_F(CollectPvp, ArraysAndNestedRecordsAreTheOwnersOwn) {
  Ref<PvpStats> p = collectPVP(in);
  EXPECT_TRUE(p->skillRowDMGEFF.sameAs(in.skillRowDMGEFF));
  EXPECT_TRUE(p->SkillActive.sameAs(in.SkillActive));
  EXPECT_TRUE(p->skillslotlevel.sameAs(in.skillslotlevel));
  EXPECT_TRUE(p->dmgtype.sameAs(in.dmgtype));
  EXPECT_TRUE(p->scaledPDMG.sameAs(in.hero->scaledPDMG));
  EXPECT_EQ(p->gVar, in.gVar);

  // An owner's change in place shows through the record, a write through
  // the record reaches the owner, and a copied scalar stays as built.
  in.skillRowDMGEFF[1] = 2.5f;
  EXPECT_EQ(p->skillRowDMGEFF[1], 2.5f);
  p->SkillActive[0]->level = 4;
  EXPECT_EQ(in.SkillActive[0]->level, 4);
  in.hero->mHP = 1;
  EXPECT_EQ(p->mHP, 1500);

  // A scaling replaces the hero's arrays: the record keeps those of its build.
  in.hero->scaledPDMG = rows(7, 7, 7);
  EXPECT_EQ(p->scaledPDMG[0], 1);
}

TEST_F(CollectPvp, MissingSourcesReadAsEmpty) {
  PvpSources none;
  Ref<PvpStats> p = collectPVP(none);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->pvpScore, 0);
  EXPECT_EQ(p->totalDMG, 0);
  // With no sources the percentages are 0, so both products keep the neutral factor 1.
  EXPECT_EQ(p->manaMulti, 1.0f);
  EXPECT_EQ(p->castMulti, 1.0f);
  EXPECT_TRUE(p->SkillActive.isNull());
  EXPECT_EQ(p->gVar, nullptr);
}

TEST(Records, OneRecordReachedFromTwoHoldersIsOneObject) {
  SaveData save;
  auto item = New<EquipItem>();
  // The list starts out null and must be made before Add, while equipRing already has its slots
  // from the constructor.
  save.equipInv = List<Ref<EquipItem>>::New();
  save.equipInv.Add(item);
  save.equipRing[4] = item;
  save.equipRing[4]->locked = true;
  EXPECT_TRUE(save.equipInv[0]->locked);

  // A save holds the live arrays: a later write by the owner is seen.
  Array<bool> passives = Array<bool>::New(500);
  save.activePassives = passives;
  passives[3] = true;
  EXPECT_TRUE(save.activePassives[3]);
}

TEST(Records, NewRecordsAreZeroAndPerkBonusIsBonusTimesLevel) {
  UnitStats u;
  EXPECT_TRUE(u.scaledPDMG.isNull());
  // Zero is itself a named value in these enumerations, so a new record reads as the first name of
  // each.
  EXPECT_EQ(u.elementType, ElementType::Normal);
  EXPECT_EQ(u.rarityType, RarityType::Common);
  EquipItem e;
  EXPECT_EQ(e.EquipmentSlot, EquipmentSlot::Head);
  EXPECT_EQ(e.EquipAttributes, EquipAttributes::castTimeMultiplier);
  EXPECT_TRUE(e.equipname.isNull());
  MapItem m;
  EXPECT_EQ(m.MapEnemyCount, MapEnemyCount::Ten);
  EXPECT_EQ(m.MapRarity, MapRarity::Common);

  Perk perk;
  perk.bonus = 2.5;
  EXPECT_EQ(perk.totalBonus(), 0.0);
  perk.level = 4;
  EXPECT_EQ(perk.totalBonus(), 10.0);
}

}  // namespace
}  // namespace fw
