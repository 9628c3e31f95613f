// One pet's record, or the bonus sum of the active pets.
#pragma once

#include "platform/savefile/Schema.h"

namespace fw {

// A bonus of exactly 0 means the pet lacks that bonus. bAS is a copy of the
// pet's attack interval written when the PVP record is built; the live value
// is in the pet's UnitStats.
struct PetItem {
  String petname, petcomment;
  bool enabled = false;
  int32_t petID = 0, pieces = 0, pieceToCapture = 0, pieceToAdvance = 0, advanceLevel = 0;
  float dmgBase = 0, bAS = 0, moreMagic = 0, moreRare = 0, moreUnique = 0, moreBoss = 0, dodge = 0, hpregen = 0,
        mpregen = 0, battleup = 0, quality = 0, quantity = 0, hpsupply = 0, mpsupply = 0, block = 0, counter = 0,
        frenzycharge = 0, powercharge = 0, armorcharge = 0;

  static const ClassInfo& classInfo();
};

}  // namespace fw
