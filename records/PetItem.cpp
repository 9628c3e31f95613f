/*
 * Lists the 27 members of a pet record, texts, counters and float bonuses alike, in one table that
 * is built once.
 */
#include "records/PetItem.h"

namespace fw {

// bAS has an entry although it is only a copy, so a stored pet carries the interval of the last
// PVP build, which may differ from the one in its UnitStats.
const ClassInfo& PetItem::classInfo() {
  using R = PetItem;
  // Member tables are laid out by hand.
  // clang-format off
  static const ClassInfo c = ClassInfo::of<R>("PetItem", {
      FW_FIELD(R, petname), FW_FIELD(R, petcomment), FW_FIELD(R, enabled), FW_FIELD(R, petID),
      FW_FIELD(R, pieces), FW_FIELD(R, pieceToCapture), FW_FIELD(R, pieceToAdvance),
      FW_FIELD(R, advanceLevel), FW_FIELD(R, dmgBase), FW_FIELD(R, bAS), FW_FIELD(R, moreMagic),
      FW_FIELD(R, moreRare), FW_FIELD(R, moreUnique), FW_FIELD(R, moreBoss), FW_FIELD(R, dodge),
      FW_FIELD(R, hpregen), FW_FIELD(R, mpregen), FW_FIELD(R, battleup), FW_FIELD(R, quality),
      FW_FIELD(R, quantity), FW_FIELD(R, hpsupply), FW_FIELD(R, mpsupply), FW_FIELD(R, block),
      FW_FIELD(R, counter), FW_FIELD(R, frenzycharge), FW_FIELD(R, powercharge), FW_FIELD(R, armorcharge)
  });
  // clang-format on
  return c;
}

}  // namespace fw
