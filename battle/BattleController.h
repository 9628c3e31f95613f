// The battle loop: the endless chain of battles, the state of the running
// battle and of the battle modes, the outcome check with its rewards per
// mode, the battle timer and the last stand, and the attack routines of the
// hero, the four pets and the five enemy slots.
//
// Index of the operations and the files that hold them
//   BattleController.cpp .. construction, the mode, the battle's routine group
//   BattleCycle.cpp ....... StartBattle, EndBattle
//   Outcome.cpp ........... IsAnyoneDead: wins and deaths per mode
//   BattleTimer.cpp ....... the battle time, timeLeft, lastStand
//   AttackRoutines.cpp .... the ten attack routines
//
// Every routine of one battle (the ten attack routines, the timer and the
// last-stand countdown) is started in that battle's group, and the group is
// stopped when the battle is decided, so none of them acts in the next one.
// The timed effects (burns, drains, charges, floating numbers) are not in a
// battle's group: they end by their own tests.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/core/Ref.h"
#include "platform/routines/Scheduler.h"

namespace fw {

class Game;
struct UnitStats;

// The battle's mode, derived from the active mode flags. The flags are not
// exclusive; each step of the rules names the order in which it tests them,
// and modeBy() takes that order.
enum class BattleMode : uint8_t { Normal, Raid, Titan, Tower, Dungeon, Mirror, Pvp, Boss };

class BattleController {
 public:
  explicit BattleController(Game& game);
  BattleController(const BattleController&) = delete;
  BattleController& operator=(const BattleController&) = delete;

  Game& game;

  // ---- Fields, in their declared order.
  // Engine time when the battle was set up, and when the end measured it.
  float battleSequenceStartTime = 0;
  float battleSequenceEndTime = 0;
  // The battle timer's progress, 0 to past 1; the time bar shows 1 - it.
  float battleSequenceTimeProgress = 0;
  // Permission for the next StartBattle, which clears it.
  bool nextBattle = false;
  // The running battle is decided.
  bool battleSequenceEnded = false;
  // Every enemy is dead, or the battle is to be treated as over.
  bool enemyIsDeadBool = false;
  // Per enemy slot 1 to 5 (index 0 to 4): dead or not in this battle.
  Array<bool> enemyIsDead = Array<bool>::New(5);
  // Cleared only when the hero scaling revives the hero.
  bool heroIsDeadBool = false;
  // The next turn of any enemy slot is lost to a stun.
  bool StunnedEnemy = false;
  // The hero's next turn loses its attacks to a stun; the pets skip theirs
  // while it is set.
  bool StunnedHero = false;
  // Tells the battle timer to stop.
  bool stopTimer = false;
  // Cleared by the Ascend as it ends the running battle; nothing reads it.
  bool newEnemySpawnBool = false;
  // The latest finished timer ran out (true) or was stopped (false).
  bool timeRanOut = false;
  // The level-50 guidance has been shown; not saved.
  bool setOnceDOT = false;
  // Active battle modes and their requests; each active flag takes its
  // request's value when a battle ends.
  bool raid = false;
  bool raidSet = false;
  bool legendaryTower = false;
  bool legendaryTowerSet = false;
  bool dungeon = false;
  bool dungeonSet = false;
  bool titan = false;
  bool titanSet = false;
  bool mirror = false;
  bool mirrorSet = false;
  bool pvp = false;
  bool pvpSet = false;
  bool boss = false;
  bool bossSet = false;
  // The last stand runs (enemy hits do nothing), and it was used in this
  // battle.
  bool cannotdie = false;
  bool cannotdieTrigger = false;
  // The current or next normal-world or tower battle is the reaper fight.
  bool reaper = false;
  // Enemy slots set up for this battle (1 to 5).
  int32_t enemyDefeated = 0;
  // Every battle wait is divided by it; above 0.
  float gameSpeed = 1;
  // This battle's time limit in battle seconds.
  float battletime = 0;
  // Per raid slot: kills since the slot's cooldown last ended.
  Array<int32_t> raidLevel = Array<int32_t>::New(100);
  // Per raid slot: HP factor of the raid enemy (scene data).
  Array<double> raidPetFactor = Array<double>::New(100);
  // Per titan slot: titan kills so far.
  Array<int32_t> titanLevel = Array<int32_t>::New(100);
  // Per titan slot: factor of the titan's HP and damage (scene data).
  Array<double> titanFactor = Array<double>::New(100);
  // Per titan slot: open.
  Array<bool> titanUnlocked = Array<bool>::New(100);
  // Per dungeon slot: the level being played and the highest reached
  // (0-based), the kills at the level being played, and whether it is open.
  Array<double> dungeonLevel = Array<double>::New(100);
  Array<double> dungeonLevelMax = Array<double>::New(100);
  Array<double> dungeonLevelCount = Array<double>::New(100);
  Array<bool> dungeonLevelUnlocked = Array<bool>::New(100);
  // A surrender is pending; cleared when the next fight starts.
  bool surrenderTrigger = false;
  // The current attack row (0 to 2) of the hero, the pets (the scene gives
  // the size) and enemy slots 1 to 5.
  int32_t heroTurnCount = 0;
  Array<int32_t> petTurnCount = Array<int32_t>::New(4);
  int32_t enemyTurnCount = 0;
  int32_t enemyTurnCountTwo = 0;
  int32_t enemyTurnCountThree = 0;
  int32_t enemyTurnCountFour = 0;
  int32_t enemyTurnCountFive = 0;
  // Turns finished in this battle by enemy slots 1 to 5 and the hero.
  int32_t enemyTurnCountTotal = 0;
  int32_t enemyTurnCountTotalTwo = 0;
  int32_t enemyTurnCountTotalThree = 0;
  int32_t enemyTurnCountTotalFour = 0;
  int32_t enemyTurnCountTotalFive = 0;
  int32_t heroTurnCountTotal = 0;
  // The normal-world enemy level and the tower level of the current world.
  int32_t enemyKilledCount = 0;
  int32_t towerKilledCount = 0;
  // A saved counter that no rule reads.
  int32_t mapLevel = 0;
  // The slots chosen with the mode buttons.
  int32_t raidSlot = 0;
  int32_t titanSlot = 0;
  int32_t dungeonSlot = 0;
  // A battle was skipped as too weak; the next hero death consumes it.
  bool skipped = false;
  // Multiplier of the skip test.
  int32_t mimDMG = 100;

  // ---- The mode.
  // The battle's mode in the set-up's order: raid, titan, tower, dungeon,
  // mirror, PVP, boss, otherwise the normal world (the reaper fight too).
  BattleMode mode() const;
  // The first mode of `order` whose flag is set; Normal when none is.
  BattleMode modeBy(std::initializer_list<BattleMode> order) const;
  // The active flag of one mode (Normal: none of the others is set).
  bool isSet(BattleMode m) const;
  // A mirror or PVP duel: the player's side strikes only slot 1.
  bool duel() const { return mirror || pvp; }

  // ---- The battle cycle (BattleCycle.cpp).
  Routine StartBattle();
  Routine EndBattle();
  // The player's side as a fight reads it: the hero's and the pets' skill
  // rows, the active maps (which counts one battle off the first), the
  // equipment sum and the scaled hero.
  void sumPlayerSide();
  // Starts the end of the running battle, at most once per battle: later
  // calls for a battle whose end has begun start nothing.
  void startEndBattle();

  // ---- The outcome (Outcome.cpp).
  void IsAnyoneDead();

  // ---- The mode requests (ModeButtons.cpp; the buttons themselves are
  // UIController's).
  // The request flag of one mode (Normal: none is requested).
  bool isRequested(BattleMode m) const;
  // The first mode of `order` that is requested shows its "... mode is
  // engaged! Exit it first!" and refuses the caller's change: true.
  bool refuseEngaged(std::initializer_list<BattleMode> order);
  // Ends the running battle at once, with no reward and no score; nothing
  // once the battle is decided.
  void endAtOnce();
  // The level buttons of dungeon slot `slot`'s row.
  void plusDungeon(int32_t slot);
  void minusDungeon(int32_t slot);
  // The progress gates that reveal controls and rows, after every battle.
  void progressionUnlocks();

  // ---- Timer and last stand (BattleTimer.cpp).
  Routine timeLeft(float time);
  Routine lastStand();

  // ---- Attack routines (AttackRoutines.cpp).
  Routine HeroAttackSequence();
  Routine PetOneAttackSequence();
  Routine PetTwoAttackSequence();
  Routine PetThreeAttackSequence();
  Routine PetFourAttackSequence();
  Routine EnemyAttackSequence();
  Routine EnemyAttackSequenceTwo();
  Routine EnemyAttackSequenceThree();
  Routine EnemyAttackSequenceFour();
  Routine EnemyAttackSequenceFive();

  // The group of the latest battle's routines (0 before the first).
  GroupId battleGroup() const { return group_; }

 private:
  // Starts `routine` in the running battle's group.
  void startInBattle(Routine routine, const char* name);
  // Stops every routine of the ended battle.
  void stopBattleRoutines();
  // StartBattle's steps.
  void setUpMode();
  void addExtraSlot(int32_t slot);
  void addExtraSlotsByLevel(int32_t level);
  void startFight();
  void startEnemyRoutines();
  void startExtraEnemyRoutine(int32_t slot);
  // The time limit of a fought battle with base time `base`, in battle
  // seconds.
  float battleTimeFor(float base) const;
  // The attack routines' steps (AttackRoutines.cpp).
  bool turnsOver() const;
  const UnitStats& counterTotal() const;
  void enemyBlocks();
  void heroBlocks(int32_t slot);
  int32_t enemyAttacks(int32_t slot) const;
  Routine petAttack(int32_t cell);
  Routine enemyAttack(int32_t slot);
  // The outcome check's steps (Outcome.cpp).
  void scoreWin();
  void rewardWin();
  void dieByMode();
  void updatePvpScore();
  void dungeonLevelStep();

  GroupId group_ = 0;
  // The battle whose end has been started; compared with battleNumber_.
  int64_t battleNumber_ = 0;
  int64_t endedBattle_ = -1;
  // The latest battle end started.
  RoutineHandle endRoutine_;
};

}  // namespace fw
