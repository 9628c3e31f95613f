// Hit resolution of every battle: the damage totals of each fighter's turn,
// the row effects a turn has armed, the charges of both sides, the turn
// scalers and the floating-number accumulator.
//
// Index of the operations and the files that hold them
//   DamageController.cpp .. construction, the accumulator, the starters of
//                           the timed effects
//   HeroDamage.cpp ........ the hero's pre-cast step, damage total and hit
//   PetDamage.cpp ......... the same three for pets one to four
//   EnemyDamage.cpp ....... the same three for enemy slots one to five, and
//                           the starters of the enemy side's timed effects
//   HitSteps.cpp .......... steps the fighters share (DamageSteps.h)
//
// State crosses between the sides through one-shot marks: a slow, a damage
// reduction or thorns armed by one side are taken by whichever fighter of the
// other side acts first, never per target. The player's side shares one
// critical mark, one set of charges and the hero's mana. Rows 0, 1, 2 index
// every per-row array; enemy slots are 1 to 5 and pets 1 to 4 in the names.
// Nothing here is saved.
#pragma once

#include <cstdint>

#include "platform/core/Ref.h"
#include "platform/routines/Scheduler.h"
#include "platform/screen/Node.h"
#include "platform/screen/SceneFields.h"
#include "records/UnitStats.h"

namespace fw {

class Game;

class DamageController {
 public:
  FW_SCENE_FIELD_LIST;
  explicit DamageController(Game& game);

  Game& game;

  // ---- Damage totals of each fighter's current turn. enemyTotalDMG may be
  // made to refer to enemyTotalDMGSelf or enemyTotalDMGPVP by the duels.
  Ref<UnitStats> heroTotalDMG = New<UnitStats>();
  Ref<UnitStats> enemyTotalDMG = New<UnitStats>();
  Ref<UnitStats> enemyTotalDMGTwo = New<UnitStats>();
  Ref<UnitStats> enemyTotalDMGThree = New<UnitStats>();
  Ref<UnitStats> enemyTotalDMGFour = New<UnitStats>();
  Ref<UnitStats> enemyTotalDMGFive = New<UnitStats>();
  Ref<UnitStats> petOneTotalDMG = New<UnitStats>();
  Ref<UnitStats> petTwoTotalDMG = New<UnitStats>();
  Ref<UnitStats> petThreeTotalDMG = New<UnitStats>();
  Ref<UnitStats> petFourTotalDMG = New<UnitStats>();
  Ref<UnitStats> enemyTotalDMGSelf = New<UnitStats>();
  Ref<UnitStats> enemyTotalDMGPVP = New<UnitStats>();

  // ---- Critical marks and the style of the latest player-side hit text.
  // The first hero or pet hit after a critical hero total takes the mark.
  bool critAttackH = false;
  bool critAttackE = false;
  Color textColor;
  int32_t textSize = 0;

  // ---- Each row's total of its latest turn, for the row summaries.
  Array<double> heroDamage = Array<double>::New(3);
  Array<double> eDamage = Array<double>::New(3);
  Array<double> eDamageTwo = Array<double>::New(3);
  Array<double> eDamageThree = Array<double>::New(3);
  Array<double> eDamageFour = Array<double>::New(3);
  Array<double> eDamageFive = Array<double>::New(3);

  // ---- Floating numbers: the amount gathered per slot since the display
  // routine last showed it, and whether that routine runs.
  Array<double> floatingDMG = Array<double>::New(23);
  bool floatCoro = false;

  // ---- The hero's row effects, made anew by every hero total. slowedEnemy
  // with its factor is the hero's pending slow on the enemies.
  Array<double> DOTDamage;
  Array<bool> DOTTrigger;
  Array<double> RegenDamage;
  Array<bool> RegenTrigger;
  Array<double> MPRegenDamage;
  Array<bool> MPRegenTrigger;
  Array<bool> stunTrigger;
  Array<float> slowMulti;
  bool slowedEnemy = false;
  float slowedEnemyMulti = 0;
  Array<bool> slowTrigger;

  // ---- Status and charge icons (scene objects). charges/chargesE: [0]
  // frenzy, [1] armour, [2] power. status: [0] slowed, [1] stunned, [2]
  // countered. statusE: the same and [3] blocked.
  FW_SCENE_NODES(charges);
  FW_SCENE_NODES(status);
  FW_SCENE_NODES(chargesE);
  FW_SCENE_NODES(statusE);

  // ---- The pets' row effects, one set per pet, made anew by its total.
  Array<double> DOTDamagepone;
  Array<bool> DOTTriggerpone;
  Array<double> RegenDamagepone;
  Array<bool> RegenTriggerpone;
  Array<double> MPRegenDamagepone;
  Array<bool> MPRegenTriggerpone;
  Array<bool> stunTriggerpone;
  Array<float> slowMultipone;
  bool slowedEnemypone = false;
  float slowedEnemyMultipone = 0;
  Array<bool> slowTriggerpone;

  Array<double> DOTDamageptwo;
  Array<bool> DOTTriggerptwo;
  Array<double> RegenDamageptwo;
  Array<bool> RegenTriggerptwo;
  Array<double> MPRegenDamageptwo;
  Array<bool> MPRegenTriggerptwo;
  Array<bool> stunTriggerptwo;
  Array<float> slowMultiptwo;
  bool slowedEnemyptwo = false;
  float slowedEnemyMultiptwo = 0;
  Array<bool> slowTriggerptwo;

  Array<double> DOTDamagepthree;
  Array<bool> DOTTriggerpthree;
  Array<double> RegenDamagepthree;
  Array<bool> RegenTriggerpthree;
  Array<double> MPRegenDamagepthree;
  Array<bool> MPRegenTriggerpthree;
  Array<bool> stunTriggerpthree;
  Array<float> slowMultipthree;
  bool slowedEnemypthree = false;
  float slowedEnemyMultipthree = 0;
  Array<bool> slowTriggerpthree;

  Array<double> DOTDamagepfour;
  Array<bool> DOTTriggerpfour;
  Array<double> RegenDamagepfour;
  Array<bool> RegenTriggerpfour;
  Array<double> MPRegenDamagepfour;
  Array<bool> MPRegenTriggerpfour;
  Array<bool> stunTriggerpfour;
  Array<float> slowMultipfour;
  bool slowedEnemypfour = false;
  float slowedEnemyMultipfour = 0;
  Array<bool> slowTriggerpfour;

  // ---- The enemy slots' row effects, sides exchanged: burns, stuns and
  // slows fall on the player's side. eslowedEnemy.. with its factor is a
  // slot's pending slow on the player's side.
  Array<double> eDOTDamage;
  Array<bool> eDOTTrigger;
  Array<double> eRegenDamage;
  Array<bool> eRegenTrigger;
  Array<double> eMPRegenDamage;
  Array<bool> eMPRegenTrigger;
  Array<bool> estunTrigger;
  Array<float> eslowMulti;
  bool eslowedEnemy = false;
  float eslowedEnemyMulti = 0;
  Array<bool> eslowTrigger;

  Array<double> eDOTDamageTwo;
  Array<bool> eDOTTriggerTwo;
  Array<double> eRegenDamageTwo;
  Array<bool> eRegenTriggerTwo;
  Array<double> eMPRegenDamageTwo;
  Array<bool> eMPRegenTriggerTwo;
  Array<bool> estunTriggerTwo;
  Array<float> eslowMultiTwo;
  bool eslowedEnemyTwo = false;
  float eslowedEnemyMultiTwo = 0;
  Array<bool> eslowTriggerTwo;

  Array<double> eDOTDamageThree;
  Array<bool> eDOTTriggerThree;
  Array<double> eRegenDamageThree;
  Array<bool> eRegenTriggerThree;
  Array<double> eMPRegenDamageThree;
  Array<bool> eMPRegenTriggerThree;
  Array<bool> estunTriggerThree;
  Array<float> eslowMultiThree;
  bool eslowedEnemyThree = false;
  float eslowedEnemyMultiThree = 0;
  Array<bool> eslowTriggerThree;

  Array<double> eDOTDamageFour;
  Array<bool> eDOTTriggerFour;
  Array<double> eRegenDamageFour;
  Array<bool> eRegenTriggerFour;
  Array<double> eMPRegenDamageFour;
  Array<bool> eMPRegenTriggerFour;
  Array<bool> estunTriggerFour;
  Array<float> eslowMultiFour;
  bool eslowedEnemyFour = false;
  float eslowedEnemyMultiFour = 0;
  Array<bool> eslowTriggerFour;

  Array<double> eDOTDamageFive;
  Array<bool> eDOTTriggerFive;
  Array<double> eRegenDamageFive;
  Array<bool> eRegenTriggerFive;
  Array<double> eMPRegenDamageFive;
  Array<bool> eMPRegenTriggerFive;
  Array<bool> estunTriggerFive;
  Array<float> eslowMultiFive;
  bool eslowedEnemyFive = false;
  float eslowedEnemyMultiFive = 0;
  Array<bool> eslowTriggerFive;

  // ---- Damage type per row: 1 when the row's active skill deals damage
  // from defence, 0 from attack. The pets' arrays are new at every total.
  Array<int32_t> dmgtype = Array<int32_t>::New(3);
  Array<int32_t> petOnedmgtype;
  Array<int32_t> petTwodmgtype;
  Array<int32_t> petThreedmgtype;
  Array<int32_t> petFourdmgtype;

  // ---- Pending damage reductions: the factor the other side's next total
  // is multiplied by. The factors start neutral, as they are after every
  // use: a row whose reduction value is 0 arms the mark but keeps the
  // factor, and a factor of 0 would wipe out the other side's next total.
  bool dmgdeff = false;
  float dmgefff = 1;
  bool dmgdeffpone = false;
  float dmgefffpone = 1;
  bool dmgdeffptwo = false;
  float dmgefffptwo = 1;
  bool dmgdeffpthree = false;
  float dmgefffpthree = 1;
  bool dmgdeffpfour = false;
  float dmgefffpfour = 1;
  bool edmgdeff = false;
  float edmgefff = 1;

  // ---- Pending thorns of the player's side: the share of its own total
  // that the next enemy hit costs that enemy.
  bool thorns = false;
  float thornsdmg = 0;
  bool thornspone = false;
  float thornsdmgpone = 0;
  bool thornsptwo = false;
  float thornsdmgptwo = 0;
  bool thornspthree = false;
  float thornsdmgpthree = 0;
  bool thornspfour = false;
  float thornsdmgpfour = 0;

  // ---- Charges: one count per kind and side; the flag is set while the
  // kind's decay routine runs.
  int32_t frenzycharge = 0;
  bool frenzychargebool = false;
  int32_t powercharge = 0;
  bool powerchargebool = false;
  int32_t armorcharge = 0;
  bool armorchargebool = false;
  int32_t frenzychargeE = 0;
  bool frenzychargeboolE = false;
  int32_t powerchargeE = 0;
  bool powerchargeboolE = false;
  int32_t armorchargeE = 0;
  bool armorchargeboolE = false;

  // ---- Turn scalers. turnscalerHero is written by the hero's pre-cast step
  // (cast-time divisor) and again by the enemy totals (armour divisor); each
  // writer uses its own value at once.
  float turnscalerMP = 1;
  float turnscalerHero = 1;
  float turnscalerMPSelf = 1;
  float turnscalerHeroSelf = 1;
  float turnscalerMPPVP = 1;
  float turnscalerHeroPVP = 1;

  // The cast time the latest enemy pre-cast step computed, per row.
  Array<float> eAS = Array<float>::New(3);

  // ---- Floating numbers (DamageController.cpp)
  // Adds an amount to a floating-number slot (0 to 22) and starts the
  // display routine when it is idle.
  void damageController(int32_t slot, double dmg);
  Routine floatingDamage();

  // ---- Timed effects of the player's side (DamageController.cpp). Each
  // returns the routine; the caller starts it on this controller at once.
  Routine DoT(double dotdamage, int32_t dotcount);
  Routine Regen(double regendamage, int32_t regencount);
  Routine RegenMP(double regendamage, int32_t regencount);
  Routine frenzyCharge();
  Routine powerCharge();
  Routine armorCharge();

  // ---- The hero (HeroDamage.cpp), in the order of a turn.
  // Cast time of the coming turn, turn scalers, regeneration from the supply
  // pools; takes the pending enemy slows.
  void checkMana();
  // The damage of one landed hit of the current row and the rows' effects.
  void calculateTotalHDMG();
  // One landed attack: pays the row, strikes the first living enemy, rolls
  // the charges and the enemies' counters.
  void heroDamageCalc();

  // ---- The pets (PetDamage.cpp), in the order of a turn.
  void checkPetOneMana();
  void checkPetTwoMana();
  void checkPetThreeMana();
  void checkPetFourMana();
  void calculatePetOneTotalHDMG();
  void calculatePetTwoTotalHDMG();
  void calculatePetThreeTotalHDMG();
  void calculatePetFourTotalHDMG();
  void petOneDamageCalc();
  void petTwoDamageCalc();
  void petThreeDamageCalc();
  void petFourDamageCalc();

  // ---- The enemy slots outside the duels (EnemyDamage.cpp), in the order of
  // a turn.
  // Regeneration and the cast time of the coming turn; takes the pending
  // slows of the player's side.
  void checkEMana();
  void checkEManaTwo();
  void checkEManaThree();
  void checkEManaFour();
  void checkEManaFive();
  // The damage of every hit of the turn and the rows' effects; takes the
  // pending damage reductions of the player's side.
  void calculateTotalEDMG();
  void calculateTotalEDMGTwo();
  void calculateTotalEDMGThree();
  void calculateTotalEDMGFour();
  void calculateTotalEDMGFive();
  // One landed attack on the hero: pays the row, rolls the enemy charges,
  // lets the hero counter and releases the pending thorns.
  void enemyDamageCalc();
  void enemyDamageCalcTwo();
  void enemyDamageCalcThree();
  void enemyDamageCalcFour();
  void enemyDamageCalcFive();

  // ---- Timed effects of the enemy side (EnemyDamage.cpp), started like the
  // player's.
  Routine eDoT(double dotdamage, int32_t dotcount);
  Routine eRegen(double regendamage, int32_t regencount);
  Routine eRegenMP(double regendamage, int32_t regencount);
  Routine frenzyChargeE();
  Routine powerChargeE();
  Routine armorChargeE();

  // ---- The mirror (Self) and PVP opponents in enemy slot 1 (the opponent
  // hero) and 2 to 5 (its pets 1 to 4): pre-cast step, damage total, hit.
  // Their bodies belong to the duels (duels/DuelHero.cpp, duels/DuelPets.cpp).
  void checkManaSelf();
  void calculateTotalEDMGSelf();
  void heroDamageCalcSelf();
  void checkPetOneManaSelf();
  void calculatePetOneTotalHDMGSelf();
  void petOneDamageCalcSelf();
  void checkPetTwoManaSelf();
  void calculatePetTwoTotalHDMGSelf();
  void petTwoDamageCalcSelf();
  void checkPetThreeManaSelf();
  void calculatePetThreeTotalHDMGSelf();
  void petThreeDamageCalcSelf();
  void checkPetFourManaSelf();
  void calculatePetFourTotalHDMGSelf();
  void petFourDamageCalcSelf();
  void checkManaPVP();
  void calculateTotalEDMGPVP();
  void heroDamageCalcPVP();
  void checkPetOneManaPVP();
  void calculatePetOneTotalHDMGPVP();
  void petOneDamageCalcPVP();
  void checkPetTwoManaPVP();
  void calculatePetTwoTotalHDMGPVP();
  void petTwoDamageCalcPVP();
  void checkPetThreeManaPVP();
  void calculatePetThreeTotalHDMGPVP();
  void petThreeDamageCalcPVP();
  void checkPetFourManaPVP();
  void calculatePetFourTotalHDMGPVP();
  void petFourDamageCalcPVP();
};

}  // namespace fw
