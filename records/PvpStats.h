// A player's PVP record: uploaded and downloaded as JSON, and carried in the
// save for the player's own duel counters.
#pragma once

#include "platform/savefile/Schema.h"
#include "records/PetItem.h"
#include "records/Skill.h"
#include "records/World.h"

namespace fw {

// A new record holds zeros, false and nulls. A record built from the live
// game (collectPVP) refers to the very arrays and records that their owners
// hold: a change an owner makes in place shows through it, and a write
// through it is a write to the owner's data; an owner that later replaces an
// array leaves the record with the old one until the next build. A
// downloaded record owns everything it holds.
struct PvpStats {
  // Figures of the hero after equipment, talents and pets: copies taken at build time.
  double mHP = 0, mMP = 0, totalDMG = 0, totalAMR = 0;
  float bAS = 0;
  int32_t pvpBattleCount = 0, pvpWin = 0, pvpLoss = 0, pvpScore = 0;
  bool tree328 = false, tree302 = false, tree323 = false, tree324 = false, tree325 = false, tree326 = false,
       petOneActive = false, petTwoActive = false, petThreeActive = false, petFourActive = false;
  float hpregen = 0, mpregen = 0, manaMulti = 0, castMulti = 0, block = 0, dodge = 0, counter = 0, chargeFrenzy = 0,
        chargePower = 0, chargeArmor = 0;
  double hpPool = 0, mpPool = 0;
  float critChance = 0;
  double critMulti = 0, scaledBase = 0, sPArmor = 0, sFArmor = 0, sIArmor = 0, sLArmor = 0, sWArmor = 0, sCArmor = 0,
         sHArmor = 0;

  // The game's global bonuses and the picked pets' records; null for an empty pet slot.
  Ref<globalVars> gVar;
  Ref<PetItem> petOneScript, petTwoScript, petThreeScript, petFourScript;

  // The hero's per-row scaled damage and efficiencies.
  Array<double> scaledPDMG, scaledFDMG, scaledIDMG, scaledLDMG, scaledWDMG, scaledCDMG, scaledHDMG;
  Array<float> scaledMPEFF, scaledCastEFF;

  // Skill-row figures of the hero (and the pets' mana and cast efficiencies), one entry per row.
  Array<float> skillRowMPEFF, skillRowCastEFF, skillRowMPEFFPone, skillRowCastEFFPone, skillRowMPEFFPtwo,
      skillRowCastEFFPtwo, skillRowMPEFFPthree, skillRowCastEFFPthree, skillRowMPEFFPfour, skillRowCastEFFPfour,
      skillRowDMGEFF, skillRowAMREFF, skillRowDMGDEFF, skillRowAMRDEFF, skillRowCritChanceEFF, skillRowCritMultiEFF,
      skillRowThorns;
  Array<int32_t> skillRowManaCost, skillRowAttackCount, skillslotlevel;

  // Skill-row figures of pet one.
  Array<float> skillRowDMGEFFPone, skillRowAMREFFPone, skillRowDMGDEFFPone, skillRowAMRDEFFPone,
      skillRowCritChanceEFFPone, skillRowCritMultiEFFPone, skillRowThornsPone;
  Array<int32_t> skillRowManaCostPone, skillRowAttackCountPone;

  // Pet two.
  Array<float> skillRowDMGEFFPtwo, skillRowAMREFFPtwo, skillRowDMGDEFFPtwo, skillRowAMRDEFFPtwo,
      skillRowCritChanceEFFPtwo, skillRowCritMultiEFFPtwo, skillRowThornsPtwo;
  Array<int32_t> skillRowManaCostPtwo, skillRowAttackCountPtwo;

  // Pet three.
  Array<float> skillRowDMGEFFPthree, skillRowAMREFFPthree, skillRowDMGDEFFPthree, skillRowAMRDEFFPthree,
      skillRowCritChanceEFFPthree, skillRowCritMultiEFFPthree, skillRowThornsPthree;
  Array<int32_t> skillRowManaCostPthree, skillRowAttackCountPthree;

  // Pet four.
  Array<float> skillRowDMGEFFPfour, skillRowAMREFFPfour, skillRowDMGDEFFPfour, skillRowAMRDEFFPfour,
      skillRowCritChanceEFFPfour, skillRowCritMultiEFFPfour, skillRowThornsPfour;
  Array<int32_t> skillRowManaCostPfour, skillRowAttackCountPfour;

  // Damage type per row (0 ATK, 1 DEF) of the hero and the four pets.
  Array<int32_t> dmgtype, petOnedmgtype, petTwodmgtype, petThreedmgtype, petFourdmgtype;

  // Active skill tables: 12 places (row * 4 + slot); an empty place is null.
  Array<Ref<Skill>> SkillActive, SkillActivePetOne, SkillActivePetTwo, SkillActivePetThree, SkillActivePetFour;

  static const ClassInfo& classInfo();
};

}  // namespace fw
