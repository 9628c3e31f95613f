/*
 * Describes UnitStats through a table of its 80 members, in the order the struct declares them.
 * Most entries are plain numbers, but nine are arrays, two are flags and the last two are enums,
 * so code that walks the table meets several kinds of member.
 */
#include "records/UnitStats.h"

namespace fw {

// Seven of the array entries hold doubles, while scaledMPEFF and scaledCastEFF hold floats; a walk
// over a record that has not been scaled yet finds all nine null. Case and prefix tell members
// apart: PArmor, pPArmor and sPArmor are three separate doubles, so check both when editing an
// entry. The static is built once, on the first call, and the returned reference stays good until
// the program exits.
const ClassInfo& UnitStats::classInfo() {
  using R = UnitStats;
  // Member tables are laid out by hand.
  // clang-format off
  static const ClassInfo c = ClassInfo::of<R>("UnitStats", {
      FW_FIELD(R, bHP), FW_FIELD(R, bMP), FW_FIELD(R, cHP), FW_FIELD(R, cMP), FW_FIELD(R, mHP),
      FW_FIELD(R, mMP), FW_FIELD(R, bEXP), FW_FIELD(R, cEXP), FW_FIELD(R, LVL), FW_FIELD(R, MaxLVL),
      FW_FIELD(R, talentPoints), FW_FIELD(R, talentPointsLifetime), FW_FIELD(R, talentGoals),
      FW_FIELD(R, talentGoalsTower), FW_FIELD(R, talentGoalsLevel), FW_FIELD(R, bAS), FW_FIELD(R, cAS),
      FW_FIELD(R, pbHP), FW_FIELD(R, pbMP), FW_FIELD(R, STR), FW_FIELD(R, DEF), FW_FIELD(R, STA),
      FW_FIELD(R, INT), FW_FIELD(R, LUK), FW_FIELD(R, passivePoints), FW_FIELD(R, PDMG), FW_FIELD(R, FDMG),
      FW_FIELD(R, IDMG), FW_FIELD(R, LDMG), FW_FIELD(R, WDMG), FW_FIELD(R, CDMG), FW_FIELD(R, HDMG),
      FW_FIELD(R, pPDMG), FW_FIELD(R, pFDMG), FW_FIELD(R, pIDMG), FW_FIELD(R, pLDMG), FW_FIELD(R, pWDMG),
      FW_FIELD(R, pCDMG), FW_FIELD(R, pHDMG), FW_FIELD(R, pPArmor), FW_FIELD(R, pFArmor),
      FW_FIELD(R, pIArmor), FW_FIELD(R, pLArmor), FW_FIELD(R, pWArmor), FW_FIELD(R, pCArmor),
      FW_FIELD(R, pHArmor), FW_FIELD(R, PArmor), FW_FIELD(R, FArmor), FW_FIELD(R, IArmor),
      FW_FIELD(R, LArmor), FW_FIELD(R, WArmor), FW_FIELD(R, CArmor), FW_FIELD(R, HArmor),
      FW_FIELD(R, scaledBase), FW_FIELD(R, scaledBaseDef), FW_FIELD(R, scaledPDMG), FW_FIELD(R, scaledFDMG),
      FW_FIELD(R, scaledIDMG), FW_FIELD(R, scaledLDMG), FW_FIELD(R, scaledWDMG), FW_FIELD(R, scaledCDMG),
      FW_FIELD(R, scaledHDMG), FW_FIELD(R, scaledMPEFF), FW_FIELD(R, scaledCastEFF), FW_FIELD(R, totalDMG),
      FW_FIELD(R, totalDMGfromDef), FW_FIELD(R, totalDMGfromATK), FW_FIELD(R, sbHP), FW_FIELD(R, sbMP),
      FW_FIELD(R, sPArmor), FW_FIELD(R, sFArmor), FW_FIELD(R, sIArmor), FW_FIELD(R, sLArmor),
      FW_FIELD(R, sWArmor), FW_FIELD(R, sCArmor), FW_FIELD(R, sHArmor), FW_FIELD(R, counterIM),
      FW_FIELD(R, blockIM), FW_FIELD(R, elementType), FW_FIELD(R, rarityType)
  });
  // clang-format on
  return c;
}

}  // namespace fw
