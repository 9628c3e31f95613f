#pragma once

#include <cstdint>

#include "platform/core/Ref.h"

namespace fw {

class Game;

class BattleController {
 public:
  explicit BattleController(Game& game);

  Game& game;

  // Cleared only when the hero scaling revives the hero.
  bool heroIsDeadBool = false;
  // Active battle modes; each takes its request's value when a battle ends.
  bool raid = false;
  bool legendaryTower = false;
  bool dungeon = false;
  bool titan = false;
  bool pvp = false;
  bool boss = false;
  // The current or next normal-world or tower battle is the reaper fight.
  bool reaper = false;
  // Per raid slot: kills since the slot's cooldown last ended.
  Array<int32_t> raidLevel = Array<int32_t>::New(100);
  // Per raid slot: HP factor of the raid enemy (scene data).
  Array<double> raidPetFactor = Array<double>::New(100);
  // Per titan slot: titan kills so far.
  Array<int32_t> titanLevel = Array<int32_t>::New(100);
  // Per titan slot: factor of the titan's HP and damage (scene data).
  Array<double> titanFactor = Array<double>::New(100);
  // Per dungeon slot: the level being played (0-based) and its kills.
  Array<double> dungeonLevel = Array<double>::New(100);
  Array<double> dungeonLevelCount = Array<double>::New(100);
  // The normal-world enemy level and the tower level of the current world.
  int32_t enemyKilledCount = 0;
  int32_t towerKilledCount = 0;
  int32_t raidSlot = 0;
  int32_t titanSlot = 0;
  int32_t dungeonSlot = 0;

  // ---- State of the running battle that the damage steps read.
  // The running battle is decided.
  bool battleSequenceEnded = false;
  // Every enemy is dead, or the battle is to be treated as over.
  bool enemyIsDeadBool = false;
  // Per enemy slot 1 to 5 (index 0 to 4): dead or not in this battle.
  Array<bool> enemyIsDead = Array<bool>::New(5);
  // The next turn of any enemy slot is lost to a stun.
  bool StunnedEnemy = false;
  // The hero's next turn loses its attacks to a stun; the pets skip theirs
  // while it is set.
  bool StunnedHero = false;
  // The mirror duel is the active mode.
  bool mirror = false;
  // The hero's last stand runs: enemy hits do nothing.
  bool cannotdie = false;
  // Every battle wait is divided by it; above 0.
  float gameSpeed = 1;
  // The hero's current attack row (0 to 2) and its turns finished in this
  // battle.
  int32_t heroTurnCount = 0;
  int32_t heroTurnCountTotal = 0;
  // The current attack row (0 to 2) of enemy slots 1 to 5.
  int32_t enemyTurnCount = 0;
  int32_t enemyTurnCountTwo = 0;
  int32_t enemyTurnCountThree = 0;
  int32_t enemyTurnCountFour = 0;
  int32_t enemyTurnCountFive = 0;
  // Turns finished in this battle by enemy slots 1 to 5.
  int32_t enemyTurnCountTotal = 0;
  int32_t enemyTurnCountTotalTwo = 0;
  int32_t enemyTurnCountTotalThree = 0;
  int32_t enemyTurnCountTotalFour = 0;
  int32_t enemyTurnCountTotalFive = 0;
  // The current attack row of pets 1 to 4 (the scene gives its size).
  Array<int32_t> petTurnCount = Array<int32_t>::New(4);

  // ---- Read by the screen
  // Elapsed fraction of the battle's time limit, 0 to 1.
  float battleSequenceTimeProgress = 0;
};

}  // namespace fw
