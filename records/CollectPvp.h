// Building the player's own PVP record from the live game.
//
// The copy works on records only, so that it can be tested without the
// controllers. The statistics controller's collectPVP() fills a PvpSources
// from the live state and stores the result in its pvpStats:
//
//   PvpSources in;
//   in.hero = heroStats;                     in.counters = pvpStatsSave;
//   in.equipSum = equip.equipAdditive;       in.talentSum = tree.treeAdditive;
//   in.petSum = pets.petAdditive;            in.resources = supply.resources;
//   in.uniqueItems = inventory.inventoryUnlocked;
//   in.gVar = game.gVar;
//   in.talentNodes[n] = the talent item of node n of the tree's node list
//                       (null for an empty slot);
//   in.pickedPets[k] = the item and stat record of the pet cell under picked
//                      holder k (both null for an empty holder);
//   in.skillRow... / in.SkillActive... = the skill controller's arrays;
//   in.dmgtype / in.pet...dmgtype = the damage controller's arrays;
//   pvpStats = collectPVP(in);
//
// The sum records are read afresh at each call (their owners replace them at
// every rebuild), so build the sources right before the call.
#pragma once

#include <array>

#include "records/EquipItem.h"
#include "records/Loot.h"
#include "records/PetItem.h"
#include "records/PvpStats.h"
#include "records/Resources.h"
#include "records/Skill.h"
#include "records/TreeItem.h"
#include "records/UnitStats.h"
#include "records/World.h"

namespace fw {

struct PickedPet {
  Ref<PetItem> item;     // the cell's pet record; null when the holder is empty
  Ref<UnitStats> stats;  // the cell's stat record, whose bAS is the live attack interval
};

struct PvpSources {
  Ref<UnitStats> hero;
  Ref<PvpStats> counters;  // the record holding the player's duel counters
  Ref<EquipItem> equipSum;
  Ref<TreeItem> talentSum;
  Ref<PetItem> petSum;
  Ref<Resources> resources;
  Array<Ref<Inventory>> uniqueItems;  // by unique item kind; entry 3 shortens the cast time
  Ref<globalVars> gVar;
  Array<Ref<TreeItem>> talentNodes;  // by node number
  std::array<PickedPet, 4> pickedPets;

  // The skill controller's per-row arrays and skill tables.
  Array<float> skillRowMPEFF, skillRowCastEFF, skillRowMPEFFPone, skillRowCastEFFPone, skillRowMPEFFPtwo,
      skillRowCastEFFPtwo, skillRowMPEFFPthree, skillRowCastEFFPthree, skillRowMPEFFPfour, skillRowCastEFFPfour,
      skillRowDMGEFF, skillRowAMREFF, skillRowDMGDEFF, skillRowAMRDEFF, skillRowCritChanceEFF, skillRowCritMultiEFF,
      skillRowThorns;
  Array<int32_t> skillRowManaCost, skillRowAttackCount, skillslotlevel;
  Array<float> skillRowDMGEFFPone, skillRowAMREFFPone, skillRowDMGDEFFPone, skillRowAMRDEFFPone,
      skillRowCritChanceEFFPone, skillRowCritMultiEFFPone, skillRowThornsPone;
  Array<int32_t> skillRowManaCostPone, skillRowAttackCountPone;
  Array<float> skillRowDMGEFFPtwo, skillRowAMREFFPtwo, skillRowDMGDEFFPtwo, skillRowAMRDEFFPtwo,
      skillRowCritChanceEFFPtwo, skillRowCritMultiEFFPtwo, skillRowThornsPtwo;
  Array<int32_t> skillRowManaCostPtwo, skillRowAttackCountPtwo;
  Array<float> skillRowDMGEFFPthree, skillRowAMREFFPthree, skillRowDMGDEFFPthree, skillRowAMRDEFFPthree,
      skillRowCritChanceEFFPthree, skillRowCritMultiEFFPthree, skillRowThornsPthree;
  Array<int32_t> skillRowManaCostPthree, skillRowAttackCountPthree;
  Array<float> skillRowDMGEFFPfour, skillRowAMREFFPfour, skillRowDMGDEFFPfour, skillRowAMRDEFFPfour,
      skillRowCritChanceEFFPfour, skillRowCritMultiEFFPfour, skillRowThornsPfour;
  Array<int32_t> skillRowManaCostPfour, skillRowAttackCountPfour;
  Array<Ref<Skill>> SkillActive, SkillActivePetOne, SkillActivePetTwo, SkillActivePetThree, SkillActivePetFour;

  // The damage controller's damage type per row.
  Array<int32_t> dmgtype, petOnedmgtype, petTwodmgtype, petThreedmgtype, petFourdmgtype;
};

// A new PvpStats built from the sources. Scalars are copies; every array and
// the nested records are the sources' own objects (shared, not copied). The
// duel counters stay 0: the record carries only the score computed from
// `counters`. As a side effect each picked pet's item takes the stat
// record's attack interval (item->bAS = stats->bAS), which the pet keeps.
//
// Missing sources read as empty: a null record as all zero, a null or short
// per-row array as zero entries, a talent node outside `talentNodes` or null
// as not taken, a missing unique item 3 as a count of 0.
Ref<PvpStats> collectPVP(const PvpSources& in);

// The PVP score of a record's duel counters: (battles + wins - losses) x 10,
// in wrapping 32-bit arithmetic.
int32_t pvpScoreOf(const PvpStats& counters);

}  // namespace fw
