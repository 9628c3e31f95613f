/*
 * Builds a PVP record from the player's live records in one pass and touches no controller. Null
 * sources are first replaced by empty records, so the rest can read fields without further checks.
 * Some values are then worked out here, such as the score, the damage and armour totals, the
 * talent flags and the cost multipliers, while the others are passed on as they are. Totals are
 * fixed at the time of the call, but the arrays stay shared with the sources and follow later
 * changes in them.
 */
#include "records/CollectPvp.h"

#include "platform/core/IntMath.h"

namespace fw {

// Score arithmetic wraps like the stored 32-bit counters do.
int32_t pvpScoreOf(const PvpStats& c) { return wrapMul(wrapSub(wrapAdd(c.pvpBattleCount, c.pvpWin), c.pvpLoss), 10); }

namespace {

double rowEntry(const Array<double>& a, int32_t row) { return a.inRange(row) ? a[row] : 0.0; }

// A talent counts when its node exists and is enabled; a missing node reads as not taken.
bool talentTaken(const Array<Ref<TreeItem>>& nodes, int32_t n) {
  return nodes.inRange(n) && nodes[n] && nodes[n]->enabled;
}

// Returns a reference, possibly to `empty` itself, so the fallback must outlive every use of the
// result.
template <class T>
const T& orEmpty(const Ref<T>& r, const T& empty) {
  return r ? *r : empty;
}

}  // namespace

Ref<PvpStats> collectPVP(const PvpSources& in) {
  // These fallbacks are named locals because the references below may bind to them until the
  // function returns.
  const UnitStats noStats;
  const EquipItem noItem;
  const TreeItem noTalents;
  const PetItem noPets;
  const Resources noResources;
  const PvpStats noCounters;
  const UnitStats& hero = orEmpty(in.hero, noStats);
  const EquipItem& equip = orEmpty(in.equipSum, noItem);
  const TreeItem& tree = orEmpty(in.talentSum, noTalents);
  const PetItem& pets = orEmpty(in.petSum, noPets);
  const Resources& res = orEmpty(in.resources, noResources);

  Ref<PvpStats> rec = New<PvpStats>();
  PvpStats& p = *rec;

  // With 20 battles, 12 wins and 8 losses the score is (20 + 12 - 8) x 10 = 240.
  p.pvpScore = pvpScoreOf(orEmpty(in.counters, noCounters));
  p.mHP = hero.mHP;
  p.mMP = hero.mMP;
  // Takes the equipment's and the talents' shares off the hero's value: 2.0 with shares of 0.3 and
  // 0.2 gives 1.5.
  p.bAS = (hero.bAS - equip.bas) - tree.bas;
  p.totalAMR = hero.sPArmor + hero.sFArmor + hero.sIArmor + hero.sLArmor + hero.sWArmor + hero.sCArmor + hero.sHArmor;
  // Row by row, element by element, added left to right.
  const Array<double>* byElement[] = {&hero.scaledPDMG, &hero.scaledFDMG, &hero.scaledIDMG, &hero.scaledLDMG,
                                      &hero.scaledWDMG, &hero.scaledCDMG, &hero.scaledHDMG};
  // Sums rows 0 to 2 of seven elements, 21 entries in all. The first entry is the starting value,
  // which is why row 0 begins at element 1; starting at 0 would count it twice. Floating-point
  // sums depend on their order, so swapping the loops could change the last digits.
  double totalDMG = rowEntry(*byElement[0], 0);
  for (int32_t row = 0; row < 3; ++row)
    for (int32_t e = row == 0 ? 1 : 0; e < 7; ++e) totalDMG += rowEntry(*byElement[e], row);
  p.totalDMG = totalDMG;

  p.tree302 = talentTaken(in.talentNodes, 302);
  p.tree323 = talentTaken(in.talentNodes, 323);
  p.tree324 = talentTaken(in.talentNodes, 324);
  p.tree325 = talentTaken(in.talentNodes, 325);
  p.tree326 = talentTaken(in.talentNodes, 326);
  p.tree328 = talentTaken(in.talentNodes, 328);

  // Both tables are indexed by the holder number k and have four entries, matching the size of
  // pickedPets. A larger pickedPets needs longer tables, or the loop would read past their end.
  bool PvpStats::*const petActive[] = {&PvpStats::petOneActive, &PvpStats::petTwoActive, &PvpStats::petThreeActive,
                                       &PvpStats::petFourActive};
  Ref<PetItem> PvpStats::*const petScript[] = {&PvpStats::petOneScript, &PvpStats::petTwoScript,
                                               &PvpStats::petThreeScript, &PvpStats::petFourScript};
  for (size_t k = 0; k < in.pickedPets.size(); ++k) {
    const PickedPet& pet = in.pickedPets[k];
    // An empty holder is skipped, so its flag and pet keep the values of a new record.
    if (!pet.item) continue;
    p.*petActive[k] = true;
    p.*petScript[k] = pet.item;
    // The record shares this item, so it sees the new interval although the pointer was stored a
    // line earlier.
    if (pet.stats) pet.item->bAS = pet.stats->bAS;
  }

  const float hundred = 100.0f;
  const Array<Ref<Inventory>>& unique = in.uniqueItems;
  // The number of copies of unique item 3 serves directly as a percentage: five copies take 5% off
  // the cast time below.
  const float unique3 = unique.inRange(3) && unique[3] ? static_cast<float>(unique[3]->itemCount) : 0.0f;
  // Regeneration, like block, dodge and counter below, adds the talents and the pets; the
  // equipment sum is not part of it.
  p.hpregen = tree.hpregen + pets.hpregen;
  p.mpregen = tree.mpregen + pets.mpregen;
  // The reductions multiply and do not add up: 20% from equipment and 10% from talents leave 0.8 x
  // 0.9 = 0.72 of the cost, not 0.70.
  p.manaMulti = ((hundred - equip.manaMultiplier) / hundred) * ((hundred - tree.manaMultiplier) / hundred);
  // Same rule with three factors: 10% from equipment, five unique copies and 20% from talents
  // leave 0.9 x 0.95 x 0.8 = 0.684.
  p.castMulti = ((hundred - equip.castTimeMultiplier) / hundred) * ((hundred - unique3) / hundred) *
                ((hundred - tree.castTimeMultiplier) / hundred);
  p.block = tree.block + pets.block;
  p.dodge = tree.dodge + pets.dodge;
  p.counter = tree.counter + pets.counter;
  p.chargeFrenzy = tree.frenzycharge;
  p.chargePower = tree.powercharge;
  p.chargeArmor = tree.armorcharge;
  p.hpPool = res.hpPool;
  p.mpPool = res.mpPool;
  // Critical chance and multiplier are plain sums of talents and equipment, unlike the multipliers
  // above.
  p.critChance = tree.critChance + equip.critChance;
  p.critMulti = equip.critMulti + static_cast<double>(tree.critMulti);

  p.sPArmor = hero.sPArmor;
  p.sFArmor = hero.sFArmor;
  p.sIArmor = hero.sIArmor;
  p.sLArmor = hero.sLArmor;
  p.sWArmor = hero.sWArmor;
  p.sCArmor = hero.sCArmor;
  p.sHArmor = hero.sHArmor;

  p.dmgtype = in.dmgtype;
  p.petOnedmgtype = in.petOnedmgtype;
  p.petTwodmgtype = in.petTwodmgtype;
  p.petThreedmgtype = in.petThreedmgtype;
  p.petFourdmgtype = in.petFourdmgtype;

  // These include the arrays that totalDMG was summed from. A later change in them shows through
  // the record, but totalDMG keeps the old sum.
  p.scaledBase = hero.scaledBase;
  p.scaledPDMG = hero.scaledPDMG;
  p.scaledFDMG = hero.scaledFDMG;
  p.scaledIDMG = hero.scaledIDMG;
  p.scaledLDMG = hero.scaledLDMG;
  p.scaledWDMG = hero.scaledWDMG;
  p.scaledCDMG = hero.scaledCDMG;
  p.scaledHDMG = hero.scaledHDMG;
  p.scaledMPEFF = hero.scaledMPEFF;
  p.scaledCastEFF = hero.scaledCastEFF;

  // Every field takes the source of the same name. Many of the sources have the same type, so a
  // crossed pair, such as Pone with Ptwo, can go unnoticed by the compiler; check both sides when
  // adding a field.
  p.skillRowMPEFF = in.skillRowMPEFF;
  p.skillRowCastEFF = in.skillRowCastEFF;
  p.skillRowMPEFFPone = in.skillRowMPEFFPone;
  p.skillRowCastEFFPone = in.skillRowCastEFFPone;
  p.skillRowMPEFFPtwo = in.skillRowMPEFFPtwo;
  p.skillRowCastEFFPtwo = in.skillRowCastEFFPtwo;
  p.skillRowMPEFFPthree = in.skillRowMPEFFPthree;
  p.skillRowCastEFFPthree = in.skillRowCastEFFPthree;
  p.skillRowMPEFFPfour = in.skillRowMPEFFPfour;
  p.skillRowCastEFFPfour = in.skillRowCastEFFPfour;
  p.skillRowDMGEFF = in.skillRowDMGEFF;
  p.skillRowAMREFF = in.skillRowAMREFF;
  p.skillRowDMGDEFF = in.skillRowDMGDEFF;
  p.skillRowAMRDEFF = in.skillRowAMRDEFF;
  p.skillRowCritChanceEFF = in.skillRowCritChanceEFF;
  p.skillRowCritMultiEFF = in.skillRowCritMultiEFF;
  p.skillRowThorns = in.skillRowThorns;
  p.skillRowManaCost = in.skillRowManaCost;
  p.skillRowAttackCount = in.skillRowAttackCount;
  p.skillslotlevel = in.skillslotlevel;
  p.skillRowDMGEFFPone = in.skillRowDMGEFFPone;
  p.skillRowAMREFFPone = in.skillRowAMREFFPone;
  p.skillRowDMGDEFFPone = in.skillRowDMGDEFFPone;
  p.skillRowAMRDEFFPone = in.skillRowAMRDEFFPone;
  p.skillRowCritChanceEFFPone = in.skillRowCritChanceEFFPone;
  p.skillRowCritMultiEFFPone = in.skillRowCritMultiEFFPone;
  p.skillRowThornsPone = in.skillRowThornsPone;
  p.skillRowManaCostPone = in.skillRowManaCostPone;
  p.skillRowAttackCountPone = in.skillRowAttackCountPone;
  p.skillRowDMGEFFPtwo = in.skillRowDMGEFFPtwo;
  p.skillRowAMREFFPtwo = in.skillRowAMREFFPtwo;
  p.skillRowDMGDEFFPtwo = in.skillRowDMGDEFFPtwo;
  p.skillRowAMRDEFFPtwo = in.skillRowAMRDEFFPtwo;
  p.skillRowCritChanceEFFPtwo = in.skillRowCritChanceEFFPtwo;
  p.skillRowCritMultiEFFPtwo = in.skillRowCritMultiEFFPtwo;
  p.skillRowThornsPtwo = in.skillRowThornsPtwo;
  p.skillRowManaCostPtwo = in.skillRowManaCostPtwo;
  p.skillRowAttackCountPtwo = in.skillRowAttackCountPtwo;
  p.skillRowDMGEFFPthree = in.skillRowDMGEFFPthree;
  p.skillRowAMREFFPthree = in.skillRowAMREFFPthree;
  p.skillRowDMGDEFFPthree = in.skillRowDMGDEFFPthree;
  p.skillRowAMRDEFFPthree = in.skillRowAMRDEFFPthree;
  p.skillRowCritChanceEFFPthree = in.skillRowCritChanceEFFPthree;
  p.skillRowCritMultiEFFPthree = in.skillRowCritMultiEFFPthree;
  p.skillRowThornsPthree = in.skillRowThornsPthree;
  p.skillRowManaCostPthree = in.skillRowManaCostPthree;
  p.skillRowAttackCountPthree = in.skillRowAttackCountPthree;
  p.skillRowDMGEFFPfour = in.skillRowDMGEFFPfour;
  p.skillRowAMREFFPfour = in.skillRowAMREFFPfour;
  p.skillRowDMGDEFFPfour = in.skillRowDMGDEFFPfour;
  p.skillRowAMRDEFFPfour = in.skillRowAMRDEFFPfour;
  p.skillRowCritChanceEFFPfour = in.skillRowCritChanceEFFPfour;
  p.skillRowCritMultiEFFPfour = in.skillRowCritMultiEFFPfour;
  p.skillRowThornsPfour = in.skillRowThornsPfour;
  p.skillRowManaCostPfour = in.skillRowManaCostPfour;
  p.skillRowAttackCountPfour = in.skillRowAttackCountPfour;
  // The skill tables hold references, so the record points at the same skill objects as the
  // sources.
  p.SkillActive = in.SkillActive;
  p.SkillActivePetOne = in.SkillActivePetOne;
  p.SkillActivePetTwo = in.SkillActivePetTwo;
  p.SkillActivePetThree = in.SkillActivePetThree;
  p.SkillActivePetFour = in.SkillActivePetFour;

  p.gVar = in.gVar;
  return rec;
}

}  // namespace fw
