// The skill system's state and rules: the skill table of 18 kinds, the shop
// bookkeeping, the twelve-slot skill arrays of the hero, the pets and the
// enemy slots, the enemy pools, the slotted cards' names and every row array
// the damage code reads.
//
// Index of the operations and the files that hold them
//   SkillController.cpp .. construction, repairs of damaged stored arrays
//   SkillTable.cpp ....... the kind table, skillData, callforexistingPlayers, isKind
//   SkillRows.cpp ........ hero and pet rows, mastery
//   EnemySkills.cpp ...... enemy skill choice, levelling and rows
//   SkillCards.cpp ....... the skill cards: made at login and after a gain,
//                          and put back into their saved slots
//
// Numbering. The kinds (SkillKind, skills/SkillKind.h) index skillcost,
// skillpurchasedCount and skillunlocked by their number. Skill slot 12 x owner + 4 x row + position (owner 0 the hero,
// 1 to 4 the pets) indexes skillslotlevel, skillslotcost and the panel's slot containers; a twelve-slot array is
// indexed by 4 x row + position, position 0 being the row's active skill. Every row array has one entry per attack row
// 0, 1, 2. A pet number outside 1 to 4 or an enemy slot outside 1 to 5 is refused (shell/Refusal.h), never taken for
// another.
//
// Skill records are shared, never copied: the table, the pools, the slot
// arrays and the cards refer to the same objects.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/screen/Node.h"
#include "platform/screen/SceneFields.h"
#include "records/Skill.h"
#include "skills/SkillKind.h"

namespace fw {

class Game;
class SkillCard;
struct World;

class SkillController {
 public:
  FW_SCENE_FIELD_LIST;
  explicit SkillController(Game& game);

  Game& game;

  // ---- Skill table: a base and a current array of three records per kind.
  Array<Ref<Skill>> skillShieldBashBase, skillShieldBash, skillLessArmorBase, skillLessArmor, skillMoreArmorBase,
      skillMoreArmor, skillLessDMGBase, skillLessDMG, skillThornsBase, skillThorns;
  Array<Ref<Skill>> skillNormalHitBase, skillFireHitBase, skillIceHitBase, skillLightningHitBase, skillWingHitBase,
      skillChaosHitBase, skillHolyHitBase;

  // ---- Shop bookkeeping, per kind (50 entries) and per skill slot (60).
  Array<int32_t> skillpurchasedCount;
  Array<int32_t> skillunlocked;
  Array<double> skillcost;
  Array<double> skillslotcost;
  Array<int32_t> skillslotlevel;

  Array<Ref<Skill>> skillNormalHit, skillFireHit, skillIceHit, skillLightningHit, skillWingHit, skillChaosHit,
      skillHolyHit;
  Array<Ref<Skill>> skillFasterHitBase, skillDoubleHitBase, skillDoubleDMGBase, skillCritChanceBase, skillCritMultiBase,
      skillManaLeachBase;
  Array<Ref<Skill>> skillFasterHit, skillDoubleHit, skillDoubleDMG, skillCritChance, skillCritMulti, skillManaLeach;

  // ---- Twelve-slot arrays of the skills in use; an empty slot holds null.
  Array<Ref<Skill>> SkillActive, SkillActivePetOne, SkillActivePetTwo, SkillActivePetThree, SkillActivePetFour;
  Array<Ref<Skill>> SkillActiveE, SkillActiveETwo, SkillActiveEThree, SkillActiveEFour, SkillActiveEFive;

  // ---- Enemy pools: base copy 2 of the hits, one per element value (7),
  // and of nine supports.
  Array<Ref<Skill>> skillPoolAct;
  Array<Ref<Skill>> skillPoolSprt;

  // ---- View references from the scene; no rule reads them.
  SkillCard* skillslot = nullptr;
  Array<Sprite> skillIcon;
  Array<Sprite> skillIconSprt;
  FW_SCENE_NODES(Slots);

  // ---- Names of the slotted cards (12 each, saved) and of the rows'
  // active skills (3 each).
  Array<String> SkillCardActiveName, SkillCardActiveNamePetOne, SkillCardActiveNamePetTwo, SkillCardActiveNamePetThree,
      SkillCardActiveNamePetFour;
  Array<String> SkillActiveName, SkillActiveNameE;

  // ---- Hero rows.
  Array<float> skillRowDMGEFF, skillRowAMREFF, skillRowDMGDEFF, skillRowAMRDEFF, skillRowMPEFF, skillRowCastEFF,
      skillRowCritChanceEFF, skillRowCritMultiEFF, skillRowThorns;
  Array<int32_t> skillRowManaCost, skillRowAttackCount;

  // ---- Pet rows, pets one to four.
  Array<float> skillRowDMGEFFPone, skillRowAMREFFPone, skillRowDMGDEFFPone, skillRowAMRDEFFPone, skillRowMPEFFPone,
      skillRowCastEFFPone, skillRowCritChanceEFFPone, skillRowCritMultiEFFPone, skillRowThornsPone;
  Array<int32_t> skillRowManaCostPone, skillRowAttackCountPone;
  Array<float> skillRowDMGEFFPtwo, skillRowAMREFFPtwo, skillRowDMGDEFFPtwo, skillRowAMRDEFFPtwo, skillRowMPEFFPtwo,
      skillRowCastEFFPtwo, skillRowCritChanceEFFPtwo, skillRowCritMultiEFFPtwo, skillRowThornsPtwo;
  Array<int32_t> skillRowManaCostPtwo, skillRowAttackCountPtwo;
  Array<float> skillRowDMGEFFPthree, skillRowAMREFFPthree, skillRowDMGDEFFPthree, skillRowAMRDEFFPthree,
      skillRowMPEFFPthree, skillRowCastEFFPthree, skillRowCritChanceEFFPthree, skillRowCritMultiEFFPthree,
      skillRowThornsPthree;
  Array<int32_t> skillRowManaCostPthree, skillRowAttackCountPthree;
  Array<float> skillRowDMGEFFPfour, skillRowAMREFFPfour, skillRowDMGDEFFPfour, skillRowAMRDEFFPfour, skillRowMPEFFPfour,
      skillRowCastEFFPfour, skillRowCritChanceEFFPfour, skillRowCritMultiEFFPfour, skillRowThornsPfour;
  Array<int32_t> skillRowManaCostPfour, skillRowAttackCountPfour;

  // ---- Enemy rows, enemy slots one to five (no thorns).
  Array<float> skillERowDMGEFF, skillERowMPEFF, skillERowAMREFF, skillERowDMGDEFF, skillERowAMRDEFF, skillERowCastEFF,
      skillERowCritChanceEFF, skillERowCritMultiEFF;
  Array<int32_t> skillERowManaCost, skillERowAttackCount;
  Array<float> skillERowDMGEFFTwo, skillERowMPEFFTwo, skillERowAMREFFTwo, skillERowDMGDEFFTwo, skillERowAMRDEFFTwo,
      skillERowCastEFFTwo, skillERowCritChanceEFFTwo, skillERowCritMultiEFFTwo;
  Array<int32_t> skillERowManaCostTwo, skillERowAttackCountTwo;
  Array<float> skillERowDMGEFFThree, skillERowMPEFFThree, skillERowAMREFFThree, skillERowDMGDEFFThree,
      skillERowAMRDEFFThree, skillERowCastEFFThree, skillERowCritChanceEFFThree, skillERowCritMultiEFFThree;
  Array<int32_t> skillERowManaCostThree, skillERowAttackCountThree;
  Array<float> skillERowDMGEFFFour, skillERowMPEFFFour, skillERowAMREFFFour, skillERowDMGDEFFFour, skillERowAMRDEFFFour,
      skillERowCastEFFFour, skillERowCritChanceEFFFour, skillERowCritMultiEFFFour;
  Array<int32_t> skillERowManaCostFour, skillERowAttackCountFour;
  Array<float> skillERowDMGEFFFive, skillERowMPEFFFive, skillERowAMREFFFive, skillERowDMGDEFFFive, skillERowAMRDEFFFive,
      skillERowCastEFFFive, skillERowCritChanceEFFFive, skillERowCritMultiEFFFive;
  Array<int32_t> skillERowManaCostFive, skillERowAttackCountFive;

  // ---- Card pickers from the scene: the card template's name and the
  // active and support card lists.
  std::string skillTemplate;
  std::string sTemplate;
  FW_SCENE_NODE(sPickPanel);
  FW_SCENE_NODE(sPickPanelSprt);

  // ---- Skill table (SkillTable.cpp)
  // The full set-up of every record, the prices and the pools, or, while
  // GameController::ascending is set, the value reset that keeps ownership,
  // cards, prices and purchase counts.
  void skillData();
  // Fresh records for the five kinds that saves older than 0.37 lack.
  // Does nothing for a later save, whose copies of them the player owns.
  void callforexistingPlayers();
  // The same step without the version test, for the loaders' fix-up list
  // (persistence/VersionFixups.h), which tests the version of the save it
  // loaded: new arrays of new records for the five kinds, prices, counts
  // and pools untouched.
  void renewLateKinds();

  // ---- Kinds (SkillTable.cpp)
  // The record is of the kind: its name is that of the kind's base copy 0.
  // False while that copy is missing.
  bool isKind(const Skill& s, SkillKind kind) const;

  // ---- Slotted cards (SkillRows.cpp)
  // The skill of the card in panel slot `slot` (12 x owner + 4 x row +
  // position), or null when the slot is empty or the panel has no such
  // slot. The one reader of the slot containers for game state.
  Ref<Skill> slottedSkill(int32_t slot) const;
  // The number of panel slots the scene gave.
  int32_t panelSlotCount() const;

  // ---- Hero and pet rows (SkillRows.cpp), rebuilt at every battle start.
  void PopulateSkillCardActive();
  void GetDMGEFF();
  void getPetOneSkillDMG();
  void getPetTwoSkillDMG();
  void getPetThreeSkillDMG();
  void getPetFourSkillDMG();
  void GetDMGEFFPOne();
  void GetDMGEFFPTwo();
  void GetDMGEFFPThree();
  void GetDMGEFFPFour();

  // ---- Mastery (SkillRows.cpp)
  // One battle won: every slotted skill counts it.
  void mastery();
  // The mastery buttons of the skill information panel.
  void plusMastery();
  void minusMastery();

  // ---- Skill cards (SkillCards.cpp)
  // One card per owned copy, in the kind's list: copy 0 of every kind in
  // kind order, then copy 1, then copy 2; then fillSkills. The cards of an
  // earlier run go first, so a second load leaves one card per record.
  void createSkill();
  // Puts the cards named in the five saved name lists back into their slots.
  void fillSkills();
  // Cards for the copies of kind `slot` (0 to 17) owned since the last set-up.
  void createSingleSkill(int32_t slot);

  // ---- Enemy skills (EnemySkills.cpp). A selection fills the slot's array
  // from the pools, levels the records it chose and rebuilds the slot's rows.
  // The element is an ElementType value; any value but 1 to 6 picks the
  // Normal hit.
  void enemySkillSelect(int32_t elementType);
  void enemySkillSelectTwo(int32_t elementType);
  void enemySkillSelectThree(int32_t elementType);
  void enemySkillSelectFour(int32_t elementType);
  void enemySkillSelectFive(int32_t elementType);
  void skillELevel();
  void skillELevelTwo();
  void skillELevelThree();
  void skillELevelFour();
  void skillELevelFive();
  void GetEDMGEFF();
  void GetEDMGEFFTwo();
  void GetEDMGEFFThree();
  void GetEDMGEFFFour();
  void GetEDMGEFFFive();

  // ---- One owner's arrays by number (SkillController.cpp). A pet is 1 to
  // 4, an enemy slot 1 to 5; any other number is refused and gives none.
  // The row arrays of the hero or of one pet, and of one enemy slot.
  struct PlayerRows {
    Array<float>&dmg, &amr, &dmgD, &amrD, &mp, &cast, &critChance, &critMulti, &thorns;
    Array<int32_t>&manaCost, &attackCount;
  };
  struct EnemyRows {
    Array<float>&dmg, &mp, &amr, &dmgD, &amrD, &cast, &critChance, &critMulti;
    Array<int32_t>&manaCost, &attackCount;
  };
  PlayerRows heroRows();
  std::optional<PlayerRows> petRows(int pet);
  std::optional<EnemyRows> enemyRows(int slot);
  Array<Ref<Skill>>* petSlots(int pet);
  Array<String>* petCardNames(int pet);
  Array<Ref<Skill>>* enemySlots(int slot);

  // ---- The two arrays of a kind: the base copies (copy 0 the kind's
  // template) and the player's three copies.
  Array<Ref<Skill>>& baseArray(SkillKind kind);
  const Array<Ref<Skill>>& baseArray(SkillKind kind) const;
  Array<Ref<Skill>>& currentArray(SkillKind kind);

 private:
  // Table (SkillTable.cpp)
  void writeTableRecords(bool fullSetUp);
  void fillPools(bool newArrays);
  // Puts base copy 2 of each pool kind into its place in `pool`.
  void refillPool(Array<Ref<Skill>>& pool, bool actives);
  // Every table array has three records; missing ones are made anew.
  void repairTable();

  // Rows (SkillRows.cpp)
  void collectSlots(int owner, Array<Ref<Skill>>& slots, Array<String>& names);
  void buildPlayerRows(const PlayerRows& rows, const Array<Ref<Skill>>& slots, int32_t firstPanelSlot);
  void collectPet(int pet);
  void buildPetRows(int pet);
  void changeMastery(int32_t step);

  // Cards (SkillCards.cpp)
  // Makes the card of copy `copy` of `kind` at the end of the kind's list;
  // no card without a list or a template to make it from.
  void setUpCard(SkillKind kind, int copy);
  // The list a kind's cards are made into.
  const Ref<Node>& cardList(SkillKind kind) const;
  // Every card made in this game and not yet destroyed.
  std::vector<Ref<Node>> cards_;

  // Enemies (EnemySkills.cpp)
  void selectEnemySkills(int slot, int32_t elementType);
  void levelEnemySkills(int slot);
  void buildEnemyRows(int slot);
  int32_t selectionLevel();
  int32_t levellingBase();
  // The current world's record; a blank one, reported, when it is missing.
  Ref<World> currentWorldRecord();
  // Makes a pool usable for the draws when damage left it missing or short.
  void repairPools();

  // Repairs (SkillController.cpp)
  // Appends one bug-report line naming the repair.
  void reportRepair(std::string_view message);
  // A missing or short array is replaced by one of n entries that keeps the
  // old entries; returns whether it was.
  template <class T>
  bool ensureLength(Array<T>& a, int32_t n, std::string_view field);
  // Row arrays made anew: the player's side at 0 or at the start values
  // of a build, an enemy slot's at the start values of its row step.
  void makePlayerRows(const PlayerRows& rows, bool startValues);
  void makeEnemyRows(const EnemyRows& rows);
  // The start values of a build, in place (mana costs untouched).
  static void resetPlayerRows(const PlayerRows& rows);
  static void resetEnemyRows(const EnemyRows& rows);
  // Every array of the set has an entry per row.
  static bool rowsUsable(const PlayerRows& rows);
  static bool rowsUsable(const EnemyRows& rows);
};

template <class T>
bool SkillController::ensureLength(Array<T>& a, int32_t n, std::string_view field) {
  if (a.lengthOrZero() >= n) return false;
  Array<T> longer = Array<T>::New(n);
  for (int32_t i = 0; i < a.lengthOrZero(); ++i) longer[i] = a[i];
  a = longer;
  reportRepair("Report Bug ID 20: Skill data " + std::string(field) + " was missing or short!");
  return true;
}

}  // namespace fw
