// The stat record shared by every fighter: the hero, the enemy slots, the
// mirror and PVP opponents, each pet, and the damage code's accumulators.
#pragma once

#include "platform/savefile/Schema.h"
#include "records/Elements.h"

namespace fw {

// Holders share one record through Ref<UnitStats>: pointing a holder at
// another record (enemy slot 1 at the mirror opponent, say) changes what every
// later reader of that holder sees.
//
// The nine per-row arrays (one entry per attack row, rows 0 to 2) are null in
// a new record; the stat scalings put new arrays in rather than writing into
// old ones, so a record built earlier that refers to them (a PVP record) keeps
// the values of its build. A reader that may run before the first scaling
// checks for null. scaledBaseDef, counterIM and blockIM are read by no rule
// but belong to the stored member list.
struct UnitStats {
  double bHP = 0, bMP = 0, cHP = 0, cMP = 0, mHP = 0, mMP = 0, bEXP = 0, cEXP = 0;
  int32_t LVL = 0, MaxLVL = 0, talentPoints = 0, talentPointsLifetime = 0, talentGoals = 0, talentGoalsTower = 0,
          talentGoalsLevel = 0;
  float bAS = 0, cAS = 0;
  double pbHP = 0, pbMP = 0;
  float STR = 0, DEF = 0, STA = 0, INT = 0, LUK = 0;
  int32_t passivePoints = 0;
  double PDMG = 0, FDMG = 0, IDMG = 0, LDMG = 0, WDMG = 0, CDMG = 0, HDMG = 0, pPDMG = 0, pFDMG = 0, pIDMG = 0,
         pLDMG = 0, pWDMG = 0, pCDMG = 0, pHDMG = 0, pPArmor = 0, pFArmor = 0, pIArmor = 0, pLArmor = 0, pWArmor = 0,
         pCArmor = 0, pHArmor = 0, PArmor = 0, FArmor = 0, IArmor = 0, LArmor = 0, WArmor = 0, CArmor = 0, HArmor = 0,
         scaledBase = 0, scaledBaseDef = 0;
  Array<double> scaledPDMG, scaledFDMG, scaledIDMG, scaledLDMG, scaledWDMG, scaledCDMG, scaledHDMG;
  Array<float> scaledMPEFF, scaledCastEFF;
  double totalDMG = 0, totalDMGfromDef = 0, totalDMGfromATK = 0, sbHP = 0, sbMP = 0, sPArmor = 0, sFArmor = 0,
         sIArmor = 0, sLArmor = 0, sWArmor = 0, sCArmor = 0, sHArmor = 0;
  bool counterIM = false, blockIM = false;
  ElementType elementType = ElementType::Normal;
  RarityType rarityType = RarityType::Common;

  static const ClassInfo& classInfo();
};

}  // namespace fw
