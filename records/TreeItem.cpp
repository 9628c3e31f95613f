/*
 * Describes TreeItem for code that handles a record through its member table. The table holds 65
 * entries in the struct's declaration order: two strings, the enabled flag, the slot number and
 * then the 61 float bonuses.
 */
#include "records/TreeItem.h"

namespace fw {

// A member added to the struct joins the table only when it gets its own FW_FIELD entry here. Many
// names differ by one letter: pdmg and ppdmg, or pdef and ppdef, are separate floats, so a slip
// can still name a real member, listing it twice and leaving the other out.
const ClassInfo& TreeItem::classInfo() {
  using R = TreeItem;
  // Member tables are laid out by hand.
  // clang-format off
  static const ClassInfo c = ClassInfo::of<R>("TreeItem", {
      FW_FIELD(R, passivename), FW_FIELD(R, passivecomment), FW_FIELD(R, enabled), FW_FIELD(R, slot),
      FW_FIELD(R, castTimeMultiplier), FW_FIELD(R, manaMultiplier), FW_FIELD(R, hitpoints),
      FW_FIELD(R, damageEffectiveness), FW_FIELD(R, armorEffectiveness), FW_FIELD(R, critChance),
      FW_FIELD(R, critMulti), FW_FIELD(R, experience), FW_FIELD(R, moreMagic), FW_FIELD(R, moreRare),
      FW_FIELD(R, moreUnique), FW_FIELD(R, moreBoss), FW_FIELD(R, manapoints), FW_FIELD(R, str),
      FW_FIELD(R, def), FW_FIELD(R, stamina), FW_FIELD(R, intelligence), FW_FIELD(R, bhp), FW_FIELD(R, bmp),
      FW_FIELD(R, pdmg), FW_FIELD(R, fdmg), FW_FIELD(R, idmg), FW_FIELD(R, ldmg), FW_FIELD(R, wdmg),
      FW_FIELD(R, cdmg), FW_FIELD(R, hdmg), FW_FIELD(R, ppdmg), FW_FIELD(R, pfdmg), FW_FIELD(R, pidmg),
      FW_FIELD(R, pldmg), FW_FIELD(R, pwdmg), FW_FIELD(R, pcdmg), FW_FIELD(R, phdmg), FW_FIELD(R, pdef),
      FW_FIELD(R, fdef), FW_FIELD(R, idef), FW_FIELD(R, ldef), FW_FIELD(R, wdef), FW_FIELD(R, cdef),
      FW_FIELD(R, hdef), FW_FIELD(R, ppdef), FW_FIELD(R, pfdef), FW_FIELD(R, pidef), FW_FIELD(R, pldef),
      FW_FIELD(R, pwdef), FW_FIELD(R, pcdef), FW_FIELD(R, phdef), FW_FIELD(R, bas), FW_FIELD(R, dodge),
      FW_FIELD(R, hpregen), FW_FIELD(R, mpregen), FW_FIELD(R, battleup), FW_FIELD(R, quality),
      FW_FIELD(R, quantity), FW_FIELD(R, hpsupply), FW_FIELD(R, mpsupply), FW_FIELD(R, block),
      FW_FIELD(R, counter), FW_FIELD(R, frenzycharge), FW_FIELD(R, powercharge), FW_FIELD(R, armorcharge)
  });
  // clang-format on
  return c;
}

}  // namespace fw
