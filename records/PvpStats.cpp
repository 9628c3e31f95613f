/*
 * Binds the members of the PVP record to the entries of one table, through which generic code can
 * reach them by description. The table is a static local of the function: the first call builds
 * it, and later calls return the same object. Its entries follow the order of declaration, from
 * the hero's single figures through the referenced records and the arrays per skill row to the
 * damage types and active skills. Since gVar, the pet scripts and the skill tables refer to other
 * records, a full walk of a PvpStats also passes into globalVars, PetItem and Skill.
 */
#include "records/PvpStats.h"

namespace fw {

// Each skillRow figure exists five times: the bare name is the hero's, and the endings Pone to
// Pfour are the pets'. The mana and cast efficiencies of all five owners stand together first; the
// other nine figures follow in one block per owner. skillslotlevel closes the hero's block and has
// no pet counterpart. A new figure per row for all owners therefore needs five members and five
// entries. A wrong ending still compiles, because the other name exists too, and would list one
// member twice while leaving another out.
const ClassInfo& PvpStats::classInfo() {
  using R = PvpStats;
  // Member tables are laid out by hand.
  // clang-format off
  static const ClassInfo c = ClassInfo::of<R>("PvpStats", {
      FW_FIELD(R, mHP), FW_FIELD(R, mMP), FW_FIELD(R, totalDMG), FW_FIELD(R, totalAMR), FW_FIELD(R, bAS),
      FW_FIELD(R, pvpBattleCount), FW_FIELD(R, pvpWin), FW_FIELD(R, pvpLoss), FW_FIELD(R, pvpScore),
      FW_FIELD(R, tree328), FW_FIELD(R, tree302), FW_FIELD(R, tree323), FW_FIELD(R, tree324),
      FW_FIELD(R, tree325), FW_FIELD(R, tree326), FW_FIELD(R, petOneActive), FW_FIELD(R, petTwoActive),
      FW_FIELD(R, petThreeActive), FW_FIELD(R, petFourActive), FW_FIELD(R, hpregen), FW_FIELD(R, mpregen),
      FW_FIELD(R, manaMulti), FW_FIELD(R, castMulti), FW_FIELD(R, block), FW_FIELD(R, dodge),
      FW_FIELD(R, counter), FW_FIELD(R, chargeFrenzy), FW_FIELD(R, chargePower), FW_FIELD(R, chargeArmor),
      FW_FIELD(R, hpPool), FW_FIELD(R, mpPool), FW_FIELD(R, critChance), FW_FIELD(R, critMulti),
      FW_FIELD(R, scaledBase), FW_FIELD(R, sPArmor), FW_FIELD(R, sFArmor), FW_FIELD(R, sIArmor),
      FW_FIELD(R, sLArmor), FW_FIELD(R, sWArmor), FW_FIELD(R, sCArmor), FW_FIELD(R, sHArmor),
      FW_FIELD(R, gVar), FW_FIELD(R, petOneScript), FW_FIELD(R, petTwoScript), FW_FIELD(R, petThreeScript),
      FW_FIELD(R, petFourScript), FW_FIELD(R, scaledPDMG), FW_FIELD(R, scaledFDMG), FW_FIELD(R, scaledIDMG),
      FW_FIELD(R, scaledLDMG), FW_FIELD(R, scaledWDMG), FW_FIELD(R, scaledCDMG), FW_FIELD(R, scaledHDMG),
      FW_FIELD(R, scaledMPEFF), FW_FIELD(R, scaledCastEFF), FW_FIELD(R, skillRowMPEFF),
      FW_FIELD(R, skillRowCastEFF), FW_FIELD(R, skillRowMPEFFPone), FW_FIELD(R, skillRowCastEFFPone),
      FW_FIELD(R, skillRowMPEFFPtwo), FW_FIELD(R, skillRowCastEFFPtwo), FW_FIELD(R, skillRowMPEFFPthree),
      FW_FIELD(R, skillRowCastEFFPthree), FW_FIELD(R, skillRowMPEFFPfour), FW_FIELD(R, skillRowCastEFFPfour),
      FW_FIELD(R, skillRowDMGEFF), FW_FIELD(R, skillRowAMREFF), FW_FIELD(R, skillRowDMGDEFF),
      FW_FIELD(R, skillRowAMRDEFF), FW_FIELD(R, skillRowCritChanceEFF), FW_FIELD(R, skillRowCritMultiEFF),
      FW_FIELD(R, skillRowThorns), FW_FIELD(R, skillRowManaCost), FW_FIELD(R, skillRowAttackCount),
      FW_FIELD(R, skillslotlevel), FW_FIELD(R, skillRowDMGEFFPone), FW_FIELD(R, skillRowAMREFFPone),
      FW_FIELD(R, skillRowDMGDEFFPone), FW_FIELD(R, skillRowAMRDEFFPone),
      FW_FIELD(R, skillRowCritChanceEFFPone), FW_FIELD(R, skillRowCritMultiEFFPone),
      FW_FIELD(R, skillRowThornsPone), FW_FIELD(R, skillRowManaCostPone),
      FW_FIELD(R, skillRowAttackCountPone), FW_FIELD(R, skillRowDMGEFFPtwo), FW_FIELD(R, skillRowAMREFFPtwo),
      FW_FIELD(R, skillRowDMGDEFFPtwo), FW_FIELD(R, skillRowAMRDEFFPtwo),
      FW_FIELD(R, skillRowCritChanceEFFPtwo), FW_FIELD(R, skillRowCritMultiEFFPtwo),
      FW_FIELD(R, skillRowThornsPtwo), FW_FIELD(R, skillRowManaCostPtwo),
      FW_FIELD(R, skillRowAttackCountPtwo), FW_FIELD(R, skillRowDMGEFFPthree),
      FW_FIELD(R, skillRowAMREFFPthree), FW_FIELD(R, skillRowDMGDEFFPthree),
      FW_FIELD(R, skillRowAMRDEFFPthree), FW_FIELD(R, skillRowCritChanceEFFPthree),
      FW_FIELD(R, skillRowCritMultiEFFPthree), FW_FIELD(R, skillRowThornsPthree),
      FW_FIELD(R, skillRowManaCostPthree), FW_FIELD(R, skillRowAttackCountPthree),
      FW_FIELD(R, skillRowDMGEFFPfour), FW_FIELD(R, skillRowAMREFFPfour), FW_FIELD(R, skillRowDMGDEFFPfour),
      FW_FIELD(R, skillRowAMRDEFFPfour), FW_FIELD(R, skillRowCritChanceEFFPfour),
      FW_FIELD(R, skillRowCritMultiEFFPfour), FW_FIELD(R, skillRowThornsPfour),
      FW_FIELD(R, skillRowManaCostPfour), FW_FIELD(R, skillRowAttackCountPfour), FW_FIELD(R, dmgtype),
      FW_FIELD(R, petOnedmgtype), FW_FIELD(R, petTwodmgtype), FW_FIELD(R, petThreedmgtype),
      FW_FIELD(R, petFourdmgtype), FW_FIELD(R, SkillActive), FW_FIELD(R, SkillActivePetOne),
      FW_FIELD(R, SkillActivePetTwo), FW_FIELD(R, SkillActivePetThree), FW_FIELD(R, SkillActivePetFour)
  });
  // clang-format on
  return c;
}

}  // namespace fw
