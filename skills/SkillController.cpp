/*
 * Builds the arrays that the skill rules work on and gives access by number to one owner's share
 * of them. The constructor makes the records, slot arrays and row arrays up front, so code that
 * runs before the first battle finds them in place. The lookups turn a pet or enemy slot number
 * into references or pointers to the members themselves, and the make, reset and check helpers
 * work on whichever set they are given. A pet's build makes new row arrays, while the hero's are
 * reset in place unless one is missing or short; the slotted skills are then multiplied or added
 * in.
 */
#include "skills/SkillController.h"

#include <string>

#include "shell/Game.h"
#include "shell/Refusal.h"
#include "shell/UIController.h"

namespace fw {

namespace {

// Larger than the 18 kinds that index these arrays, so entries 18 to 49 belong to no kind.
constexpr int32_t kShopEntries = 50;
// Five owners of 12 slots each: the last slot of pet 4 is 12 x 4 + 11 = 59.
constexpr int32_t kPanelSlots = 60;
// Three rows of four positions. SkillRows.cpp keeps its own copies of this value, kPanelSlots and
// kRows, so a change must be made in both places.
constexpr int32_t kSlotsPerOwner = 12;
constexpr int32_t kRows = 3;

}  // namespace

SkillController::SkillController(Game& g) : game(g) {
  for (SkillKind kind : kSkillKinds) {
    baseArray(kind) = Array<Ref<Skill>>::New(3);
    currentArray(kind) = Array<Ref<Skill>>::New(3);
  }
  skillpurchasedCount = Array<int32_t>::New(kShopEntries);
  skillunlocked = Array<int32_t>::New(kShopEntries);
  skillcost = Array<double>::New(kShopEntries);
  skillslotcost = Array<double>::New(kPanelSlots);
  skillslotlevel = Array<int32_t>::New(kPanelSlots);
  // The loop goes through pointers because each member must receive its own new array; a loop over
  // copies would leave the members unset.
  for (Array<Ref<Skill>>* a :
       {&SkillActive, &SkillActivePetOne, &SkillActivePetTwo, &SkillActivePetThree, &SkillActivePetFour, &SkillActiveE,
        &SkillActiveETwo, &SkillActiveEThree, &SkillActiveEFour, &SkillActiveEFive})
    *a = Array<Ref<Skill>>::New(kSlotsPerOwner);
  skillPoolAct = Array<Ref<Skill>>::New(7);
  skillPoolSprt = Array<Ref<Skill>>::New(9);
  skillIcon = Array<Sprite>::New(7);
  skillIconSprt = Array<Sprite>::New(6);
  // The loader, the account reset and the card rebuild at login use the
  // card names before the first battle start replaces them.
  for (Array<String>* a : {&SkillCardActiveName, &SkillCardActiveNamePetOne, &SkillCardActiveNamePetTwo,
                           &SkillCardActiveNamePetThree, &SkillCardActiveNamePetFour})
    *a = Array<String>::New(kSlotsPerOwner);

  // The game's initial skill records: the table's full set-up values, the
  // untabled fields at zero. A new character or a load replaces them.
  for (SkillKind kind : kSkillKinds)
    for (int c = 0; c < 3; ++c) {
      // Base and current get separate records, so a change to the player's copy does not alter the
      // kind's template.
      baseArray(kind)[c] = New<Skill>();
      currentArray(kind)[c] = New<Skill>();
    }
  writeTableRecords(true);

  // The hero's rows hold 0 until the first battle start builds them; the
  // pets' start at their build's start values.
  makePlayerRows(heroRows(), false);
  // Enemy rows start at the values of an empty row step rather than 0: a
  // slot that takes part before its first choice (the extra slots of a titan
  // battle) would otherwise divide by zero efficiencies.
  for (int slot = 1; slot <= 5; ++slot) makeEnemyRows(*enemyRows(slot));
  SkillActiveName = Array<String>::New(kRows);
  SkillActiveNameE = Array<String>::New(kRows);
  // Dereferencing the optional without a test is sound here only because the loop stays within 1
  // to 4, the numbers petRows accepts. The enemy loop above relies on 1 to 5 in the same way.
  for (int pet = 1; pet <= 4; ++pet) makePlayerRows(*petRows(pet), true);
}

void SkillController::reportRepair(std::string_view message) {
  game.uiController().appendBugText(" " + std::string(message) + " v");
}

// The set holds references, so assigning through it replaces the controller's own arrays; code
// that kept an earlier array goes on seeing the old figures. With startValues false everything
// stays 0, and a build must call resetPlayerRows first, or its products would all remain 0.
void SkillController::makePlayerRows(const PlayerRows& rows, bool startValues) {
  for (Array<float>* a : {&rows.dmg, &rows.amr, &rows.dmgD, &rows.amrD, &rows.mp, &rows.cast, &rows.critChance,
                          &rows.critMulti, &rows.thorns})
    *a = Array<float>::New(kRows);
  // Mana costs stay 0 even with start values, since the reset skips them; buildPlayerRows assigns
  // them outright instead of accumulating.
  rows.manaCost = Array<int32_t>::New(kRows);
  rows.attackCount = Array<int32_t>::New(kRows);
  if (startValues) resetPlayerRows(rows);
}

// Figures that a build multiplies start at 1 and those it adds start at 0. Two skills with damage
// factors 1.5 and 1.2 give 1 x 1.5 x 1.2 = 1.8, while crit chances of 5 and 3 give 0 + 5 + 3 = 8.
// Each array needs at least three entries, which is why GetDMGEFF checks rowsUsable before
// resetting in place.
void SkillController::resetPlayerRows(const PlayerRows& rows) {
  for (int r = 0; r < kRows; ++r) {
    for (Array<float>* a : {&rows.dmg, &rows.amr, &rows.dmgD, &rows.amrD, &rows.mp, &rows.cast, &rows.critMulti})
      (*a)[r] = 1;
    rows.critChance[r] = 0;
    rows.attackCount[r] = 1;
    rows.thorns[r] = 0;
  }
}

// One missing or short array fails the whole set, because the build writes all of them at the same
// row index. A missing array counts as length 0.
bool SkillController::rowsUsable(const PlayerRows& rows) {
  for (Array<float>* a : {&rows.dmg, &rows.amr, &rows.dmgD, &rows.amrD, &rows.mp, &rows.cast, &rows.critChance,
                          &rows.critMulti, &rows.thorns})
    if (a->lengthOrZero() < kRows) return false;
  return rows.manaCost.lengthOrZero() >= kRows && rows.attackCount.lengthOrZero() >= kRows;
}

// Unlike makePlayerRows this has no zero-only form: the reset always follows, and only the mana
// costs are left at 0.
void SkillController::makeEnemyRows(const EnemyRows& rows) {
  for (Array<float>* a :
       {&rows.dmg, &rows.mp, &rows.amr, &rows.dmgD, &rows.amrD, &rows.cast, &rows.critChance, &rows.critMulti})
    *a = Array<float>::New(kRows);
  rows.manaCost = Array<int32_t>::New(kRows);
  rows.attackCount = Array<int32_t>::New(kRows);
  resetEnemyRows(rows);
}

// Crit chance starts at 1 here, not at 0 as on the player's side, so the two resets are not
// interchangeable.
void SkillController::resetEnemyRows(const EnemyRows& rows) {
  for (int r = 0; r < kRows; ++r) {
    for (Array<float>* a :
         {&rows.dmg, &rows.mp, &rows.amr, &rows.dmgD, &rows.amrD, &rows.cast, &rows.critChance, &rows.critMulti})
      (*a)[r] = 1;
    rows.attackCount[r] = 1;
  }
}

bool SkillController::rowsUsable(const EnemyRows& rows) {
  for (Array<float>* a :
       {&rows.dmg, &rows.mp, &rows.amr, &rows.dmgD, &rows.amrD, &rows.cast, &rows.critChance, &rows.critMulti})
    if (a->lengthOrZero() < kRows) return false;
  return rows.manaCost.lengthOrZero() >= kRows && rows.attackCount.lengthOrZero() >= kRows;
}

// The initialisers are matched to PlayerRows by position. Most members share one type, so two
// swapped names would still compile and send figures to the wrong row array.
SkillController::PlayerRows SkillController::heroRows() {
  return {skillRowDMGEFF, skillRowAMREFF,   skillRowDMGDEFF,       skillRowAMRDEFF,
          skillRowMPEFF,  skillRowCastEFF,  skillRowCritChanceEFF, skillRowCritMultiEFF,
          skillRowThorns, skillRowManaCost, skillRowAttackCount};
}

std::optional<SkillController::PlayerRows> SkillController::petRows(int pet) {
  switch (pet) {
    case 1:
      return PlayerRows{skillRowDMGEFFPone, skillRowAMREFFPone,   skillRowDMGDEFFPone,       skillRowAMRDEFFPone,
                        skillRowMPEFFPone,  skillRowCastEFFPone,  skillRowCritChanceEFFPone, skillRowCritMultiEFFPone,
                        skillRowThornsPone, skillRowManaCostPone, skillRowAttackCountPone};
    case 2:
      return PlayerRows{skillRowDMGEFFPtwo, skillRowAMREFFPtwo,   skillRowDMGDEFFPtwo,       skillRowAMRDEFFPtwo,
                        skillRowMPEFFPtwo,  skillRowCastEFFPtwo,  skillRowCritChanceEFFPtwo, skillRowCritMultiEFFPtwo,
                        skillRowThornsPtwo, skillRowManaCostPtwo, skillRowAttackCountPtwo};
    case 3:
      return PlayerRows{skillRowDMGEFFPthree,        skillRowAMREFFPthree,       skillRowDMGDEFFPthree,
                        skillRowAMRDEFFPthree,       skillRowMPEFFPthree,        skillRowCastEFFPthree,
                        skillRowCritChanceEFFPthree, skillRowCritMultiEFFPthree, skillRowThornsPthree,
                        skillRowManaCostPthree,      skillRowAttackCountPthree};
    case 4:
      return PlayerRows{skillRowDMGEFFPfour,        skillRowAMREFFPfour,       skillRowDMGDEFFPfour,
                        skillRowAMRDEFFPfour,       skillRowMPEFFPfour,        skillRowCastEFFPfour,
                        skillRowCritChanceEFFPfour, skillRowCritMultiEFFPfour, skillRowThornsPfour,
                        skillRowManaCostPfour,      skillRowAttackCountPfour};
  }
  // Number 0 also ends here: the hero counts as owner 0 in slot numbering, but his rows come from
  // heroRows. Callers must test the empty result, as buildPetRows does.
  refuseNumber(game, "pet", pet, "skill rows");
  return std::nullopt;
}

std::optional<SkillController::EnemyRows> SkillController::enemyRows(int slot) {
  switch (slot) {
    case 1:
      // EnemyRows lists mp second, whereas PlayerRows has it fifth, so an initialiser list cannot
      // be carried over from one to the other.
      return EnemyRows{skillERowDMGEFF,   skillERowMPEFF,      skillERowAMREFF,        skillERowDMGDEFF,
                       skillERowAMRDEFF,  skillERowCastEFF,    skillERowCritChanceEFF, skillERowCritMultiEFF,
                       skillERowManaCost, skillERowAttackCount};
    case 2:
      return EnemyRows{skillERowDMGEFFTwo,        skillERowMPEFFTwo,        skillERowAMREFFTwo,
                       skillERowDMGDEFFTwo,       skillERowAMRDEFFTwo,      skillERowCastEFFTwo,
                       skillERowCritChanceEFFTwo, skillERowCritMultiEFFTwo, skillERowManaCostTwo,
                       skillERowAttackCountTwo};
    case 3:
      return EnemyRows{skillERowDMGEFFThree,        skillERowMPEFFThree,        skillERowAMREFFThree,
                       skillERowDMGDEFFThree,       skillERowAMRDEFFThree,      skillERowCastEFFThree,
                       skillERowCritChanceEFFThree, skillERowCritMultiEFFThree, skillERowManaCostThree,
                       skillERowAttackCountThree};
    case 4:
      return EnemyRows{skillERowDMGEFFFour,        skillERowMPEFFFour,        skillERowAMREFFFour,
                       skillERowDMGDEFFFour,       skillERowAMRDEFFFour,      skillERowCastEFFFour,
                       skillERowCritChanceEFFFour, skillERowCritMultiEFFFour, skillERowManaCostFour,
                       skillERowAttackCountFour};
    case 5:
      return EnemyRows{skillERowDMGEFFFive,        skillERowMPEFFFive,        skillERowAMREFFFive,
                       skillERowDMGDEFFFive,       skillERowAMRDEFFFive,      skillERowCastEFFFive,
                       skillERowCritChanceEFFFive, skillERowCritMultiEFFFive, skillERowManaCostFive,
                       skillERowAttackCountFive};
  }
  refuseNumber(game, "enemy slot", slot, "skill rows");
  return std::nullopt;
}

// Returns the address of the member so that collectSlots can put a new array in it. collectPet
// asks here first and skips petCardNames on null, so a bad pet number is refused once, not twice.
Array<Ref<Skill>>* SkillController::petSlots(int pet) {
  switch (pet) {
    case 1: return &SkillActivePetOne;
    case 2: return &SkillActivePetTwo;
    case 3: return &SkillActivePetThree;
    case 4: return &SkillActivePetFour;
  }
  refuseNumber(game, "pet", pet, "skill slots");
  return nullptr;
}

Array<String>* SkillController::petCardNames(int pet) {
  switch (pet) {
    case 1: return &SkillCardActiveNamePetOne;
    case 2: return &SkillCardActiveNamePetTwo;
    case 3: return &SkillCardActiveNamePetThree;
    case 4: return &SkillCardActiveNamePetFour;
  }
  refuseNumber(game, "pet", pet, "card names");
  return nullptr;
}

Array<Ref<Skill>>* SkillController::enemySlots(int slot) {
  switch (slot) {
    case 1: return &SkillActiveE;
    case 2: return &SkillActiveETwo;
    case 3: return &SkillActiveEThree;
    case 4: return &SkillActiveEFour;
    case 5: return &SkillActiveEFive;
  }
  refuseNumber(game, "enemy slot", slot, "skill slots");
  return nullptr;
}

}  // namespace fw
