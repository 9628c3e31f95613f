// The enemy fixture set up for a duel: the opposing hero in enemy slot 1,
// its pets in slots 2 to 5, and an opponent record. The variant tables
// name everything by which the mirror and the PVP opponent (and the four
// pets) differ, and the helpers write one setting to whichever source the
// variant reads, so that one table of cases runs for every variant.
#pragma once

#include <array>
#include <string>

#include "damage/EnemyTestKit.h"
#include "records/PvpStats.h"

namespace fw::test {

using PS = PvpStats;

struct HeroVariant {
  const char* name;
  bool BC::*mode;
  void (DC::*preCast)();
  void (DC::*total)();
  void (DC::*hit)();
  Ref<UnitStats> DC::*record;
  float DC::*turnscalerHero;
  float DC::*turnscalerMP;
  double floor;
  const char* dealt;
  const char* burned;
  const char* stunned;
  const char* slowed;
  const char* crit;
  bool pvp() const { return mode == &BC::pvp; }
};

// clang-format off
inline const std::array<HeroVariant, 2> kHeroVariants{{
    {"mirror", &BC::mirror, &DC::checkManaSelf, &DC::calculateTotalEDMGSelf, &DC::heroDamageCalcSelf,
     &DC::enemyTotalDMGSelf, &DC::turnscalerHeroSelf, &DC::turnscalerMPSelf, 3.0, "Mirror dealt ",
     "Mirror burned the hero!", "Mirror stunned the hero!", "Mirror slowed the hero!",
     "Mirror critical attack incoming!"},
    {"pvp", &BC::pvp, &DC::checkManaPVP, &DC::calculateTotalEDMGPVP, &DC::heroDamageCalcPVP,
     &DC::enemyTotalDMGPVP, &DC::turnscalerHeroPVP, &DC::turnscalerMPPVP, 1.0, "PVP dealt ",
     "PVP burned the hero!", "PVP stunned the hero!", "PVP slowed the hero!", "PVP critical attack incoming!"},
}};
// clang-format on

// The rows of one opposing pet: the mirror's and the record's of the same
// names, with the record's active flag and pet item.
struct PetRows {
  Array<float> SC::*mpEff;
  Array<int32_t> SC::*manaCost;
  Array<float> SC::*castEff;
  Array<float> SC::*dmgEff;
  Array<Ref<Skill>> SC::*skills;
  Array<float> PS::*pvpMpEff;
  Array<int32_t> PS::*pvpManaCost;
  Array<float> PS::*pvpCastEff;
  Array<float> PS::*pvpDmgEff;
  Array<Ref<Skill>> PS::*pvpSkills;
  Array<int32_t> PS::*pvpDmgtype;
  bool PS::*active;
  Ref<PetItem> PS::*item;
};

struct PetVariant {
  std::string name;
  int32_t cell;  // 0 to 3; enemy slot cell + 2
  bool BC::*mode;
  void (DC::*preCast)();
  void (DC::*total)();
  void (DC::*hit)();
  PetRows rows;
  std::string texts;  // "Mirror Pet 1" or "PVP Pet 1"
  bool pvp() const { return mode == &BC::pvp; }
  const EnemySlotFields& slot() const { return kSlotFields[static_cast<size_t>(cell) + 1]; }
};

inline std::array<PetVariant, 8> petVariants() {
  using Steps = std::array<void (DC::*)(), 3>;
  const std::array<Steps, 8> steps{{
      {&DC::checkPetOneManaSelf, &DC::calculatePetOneTotalHDMGSelf, &DC::petOneDamageCalcSelf},
      {&DC::checkPetTwoManaSelf, &DC::calculatePetTwoTotalHDMGSelf, &DC::petTwoDamageCalcSelf},
      {&DC::checkPetThreeManaSelf, &DC::calculatePetThreeTotalHDMGSelf, &DC::petThreeDamageCalcSelf},
      {&DC::checkPetFourManaSelf, &DC::calculatePetFourTotalHDMGSelf, &DC::petFourDamageCalcSelf},
      {&DC::checkPetOneManaPVP, &DC::calculatePetOneTotalHDMGPVP, &DC::petOneDamageCalcPVP},
      {&DC::checkPetTwoManaPVP, &DC::calculatePetTwoTotalHDMGPVP, &DC::petTwoDamageCalcPVP},
      {&DC::checkPetThreeManaPVP, &DC::calculatePetThreeTotalHDMGPVP, &DC::petThreeDamageCalcPVP},
      {&DC::checkPetFourManaPVP, &DC::calculatePetFourTotalHDMGPVP, &DC::petFourDamageCalcPVP},
  }};
  // clang-format off
  const std::array<PetRows, 4> rows{{
      {&SC::skillRowMPEFFPone, &SC::skillRowManaCostPone, &SC::skillRowCastEFFPone, &SC::skillRowDMGEFFPone,
       &SC::SkillActivePetOne, &PS::skillRowMPEFFPone, &PS::skillRowManaCostPone, &PS::skillRowCastEFFPone,
       &PS::skillRowDMGEFFPone, &PS::SkillActivePetOne, &PS::petOnedmgtype, &PS::petOneActive, &PS::petOneScript},
      {&SC::skillRowMPEFFPtwo, &SC::skillRowManaCostPtwo, &SC::skillRowCastEFFPtwo, &SC::skillRowDMGEFFPtwo,
       &SC::SkillActivePetTwo, &PS::skillRowMPEFFPtwo, &PS::skillRowManaCostPtwo, &PS::skillRowCastEFFPtwo,
       &PS::skillRowDMGEFFPtwo, &PS::SkillActivePetTwo, &PS::petTwodmgtype, &PS::petTwoActive, &PS::petTwoScript},
      {&SC::skillRowMPEFFPthree, &SC::skillRowManaCostPthree, &SC::skillRowCastEFFPthree, &SC::skillRowDMGEFFPthree,
       &SC::SkillActivePetThree, &PS::skillRowMPEFFPthree, &PS::skillRowManaCostPthree, &PS::skillRowCastEFFPthree,
       &PS::skillRowDMGEFFPthree, &PS::SkillActivePetThree, &PS::petThreedmgtype, &PS::petThreeActive,
       &PS::petThreeScript},
      {&SC::skillRowMPEFFPfour, &SC::skillRowManaCostPfour, &SC::skillRowCastEFFPfour, &SC::skillRowDMGEFFPfour,
       &SC::SkillActivePetFour, &PS::skillRowMPEFFPfour, &PS::skillRowManaCostPfour, &PS::skillRowCastEFFPfour,
       &PS::skillRowDMGEFFPfour, &PS::SkillActivePetFour, &PS::petFourdmgtype, &PS::petFourActive, &PS::petFourScript},
  }};
  // clang-format on
  std::array<PetVariant, 8> out;
  for (int32_t i = 0; i < 8; ++i) {
    const int32_t cell = i % 4;
    const bool pvp = i >= 4;
    const PetRows& r = rows[static_cast<size_t>(cell)];
    const Steps& s = steps[static_cast<size_t>(i)];
    const std::string pet = "Pet " + std::to_string(cell + 1);
    out[static_cast<size_t>(i)] = {
        (pvp ? "pvp " : "mirror ") + pet, cell, pvp ? &BC::pvp : &BC::mirror, s[0], s[1], s[2], r,
        (pvp ? "PVP " : "Mirror ") + pet};
  }
  return out;
}

// Public, so that a table of cases can make a fresh game per case.
class DuelFixture : public EnemyFixture {
 public:
  using DamageFixture::battle;
  using DamageFixture::dc;
  using DamageFixture::enemy;
  using DamageFixture::equip;
  using DamageFixture::g;
  using DamageFixture::global;
  using DamageFixture::hero;
  using DamageFixture::logLines;
  using DamageFixture::petSum;
  using DamageFixture::placePet;
  using DamageFixture::shown;
  using DamageFixture::skills;
  using DamageFixture::started;
  using DamageFixture::stats;
  using DamageFixture::take;
  using DamageFixture::tree;
  using DamageFixture::ui;
  using EnemyFixture::effectRoutines;
  using EnemyFixture::skill;

  DuelFixture() : record(*(stats.pvpStatsPVP = New<PvpStats>())) {
    record.manaMulti = 1;
    record.castMulti = 1;
    for (Array<float> PS::*row :
         {&PS::skillRowDMGEFF, &PS::skillRowAMRDEFF, &PS::skillRowDMGDEFF, &PS::skillRowCritMultiEFF})
      record.*row = Array<float>::Of({1, 1, 1});
    skills.skillERowAMREFF = Array<float>::Of({1, 1, 1});
    // The player's pets' crit rows add nothing to the mirror's crit unless
    // a test says so.
    for (Array<float> SC::*row : {&SC::skillRowCritMultiEFFPone, &SC::skillRowCritMultiEFFPtwo,
                                  &SC::skillRowCritMultiEFFPthree, &SC::skillRowCritMultiEFFPfour})
      skills.*row = Array<float>::Of({0, 0, 0});
    hero.scaledCastEFF = Array<float>::Of({1, 1, 1});
  }

  // Puts the battle into the variant's mode.
  template <class V>
  void enter(const V& v) {
    battle.*v.mode = true;
  }

  // ---- One setting, written where the hero variant reads it.
  void takeNode(const HeroVariant& v, int32_t node) {
    if (!v.pvp()) return take(node);
    if (node == 302) record.tree302 = true;
    if (node == 323) record.tree323 = true;
    if (node == 328) record.tree328 = true;
  }
  void setRegen(const HeroVariant& v, float hp, float mp) {
    if (v.pvp()) {
      record.hpregen = hp, record.mpregen = mp;
    } else {
      tree.hpregen = hp, tree.mpregen = mp;
    }
  }
  Array<int32_t>& manaCost(const HeroVariant& v) { return v.pvp() ? record.skillRowManaCost : skills.skillRowManaCost; }
  Array<float>& dmgEff(const HeroVariant& v) { return v.pvp() ? record.skillRowDMGEFF : skills.skillRowDMGEFF; }
  Array<float>& critChance(const HeroVariant& v) {
    return v.pvp() ? record.skillRowCritChanceEFF : skills.skillRowCritChanceEFF;
  }
  Array<float>& critMulti(const HeroVariant& v) {
    return v.pvp() ? record.skillRowCritMultiEFF : skills.skillRowCritMultiEFF;
  }
  Array<Ref<Skill>>& activeSkills(const HeroVariant& v) { return v.pvp() ? record.SkillActive : skills.SkillActive; }
  void setCharges(const HeroVariant& v, float frenzy, float power, float armour) {
    if (v.pvp()) {
      record.chargeFrenzy = frenzy, record.chargePower = power, record.chargeArmor = armour;
    } else {
      tree.frenzycharge = frenzy, tree.powercharge = power, tree.armorcharge = armour;
    }
  }
  // Row r deals damage from defence.
  void defenceRow(const HeroVariant& v, int32_t r) {
    if (activeSkills(v).isNull()) activeSkills(v) = Array<Ref<Skill>>::New(12);
    activeSkills(v)[4 * r] = skill(SkillElements::Normal, SkillDMGType::DEF);
    if (v.pvp()) {
      if (record.dmgtype.isNull()) record.dmgtype = Array<int32_t>::New(3);
      record.dmgtype[r] = 1;
    }
  }
  // The side whose damage rows strike, and the side whose armour takes them.
  UnitStats& attacker(const HeroVariant& v) { return v.pvp() ? enemy : hero; }
  UnitStats& defender(const HeroVariant& v) { return v.pvp() ? hero : enemy; }

  // ---- The opposing pets.
  // Puts opposing pet v into the battle with its rows all 1 and free.
  void placeOpposingPet(const PetVariant& v, float dmgBase, float bAS) {
    if (v.pvp()) {
      record.*v.rows.active = true;
      Ref<PetItem> item = New<PetItem>();
      item->dmgBase = dmgBase;
      item->bAS = bAS;
      record.*v.rows.item = item;
    } else {
      placePet(v.cell, dmgBase, bAS);
    }
    petMpEff(v) = Array<float>::Of({1, 1, 1});
    petManaCost(v) = Array<int32_t>::Of({0, 0, 0});
    petCastEff(v) = Array<float>::Of({1, 1, 1});
    petDmgEff(v) = Array<float>::Of({1, 1, 1});
  }
  Array<float>& petMpEff(const PetVariant& v) { return v.pvp() ? record.*v.rows.pvpMpEff : skills.*v.rows.mpEff; }
  Array<int32_t>& petManaCost(const PetVariant& v) {
    return v.pvp() ? record.*v.rows.pvpManaCost : skills.*v.rows.manaCost;
  }
  Array<float>& petCastEff(const PetVariant& v) { return v.pvp() ? record.*v.rows.pvpCastEff : skills.*v.rows.castEff; }
  Array<float>& petDmgEff(const PetVariant& v) { return v.pvp() ? record.*v.rows.pvpDmgEff : skills.*v.rows.dmgEff; }
  Array<Ref<Skill>>& petSkills(const PetVariant& v) {
    return v.pvp() ? record.*v.rows.pvpSkills : skills.*v.rows.skills;
  }

  PvpStats& record;
};

}  // namespace fw::test
