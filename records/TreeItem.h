// One talent node's bonuses, or the bonus sum of the allocated nodes.
#pragma once

#include "platform/savefile/Schema.h"

namespace fw {

// Not part of the save; its member table serves the dumps and the JSON codec.
// The authored links between node drawings are scene data and stay with the
// node objects. The 61 bonus fields carry the attribute names of EquipItem,
// all in float.
struct TreeItem {
  String passivename, passivecomment;
  bool enabled = false;
  int32_t slot = 0;
  float castTimeMultiplier = 0, manaMultiplier = 0, hitpoints = 0, damageEffectiveness = 0, armorEffectiveness = 0,
        critChance = 0, critMulti = 0, experience = 0, moreMagic = 0, moreRare = 0, moreUnique = 0, moreBoss = 0,
        manapoints = 0, str = 0, def = 0, stamina = 0, intelligence = 0, bhp = 0, bmp = 0, pdmg = 0, fdmg = 0, idmg = 0,
        ldmg = 0, wdmg = 0, cdmg = 0, hdmg = 0, ppdmg = 0, pfdmg = 0, pidmg = 0, pldmg = 0, pwdmg = 0, pcdmg = 0,
        phdmg = 0, pdef = 0, fdef = 0, idef = 0, ldef = 0, wdef = 0, cdef = 0, hdef = 0, ppdef = 0, pfdef = 0,
        pidef = 0, pldef = 0, pwdef = 0, pcdef = 0, phdef = 0, bas = 0, dodge = 0, hpregen = 0, mpregen = 0,
        battleup = 0, quality = 0, quantity = 0, hpsupply = 0, mpsupply = 0, block = 0, counter = 0, frenzycharge = 0,
        powercharge = 0, armorcharge = 0;

  static const ClassInfo& classInfo();
};

}  // namespace fw
