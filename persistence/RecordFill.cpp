// The fillers, which copy the live game into a save record, and the
// loaders, which copy a read record back. Arrays, lists and records are
// shared with the live controllers, never copied.
#include <cmath>

#include "battle/BattleController.h"
#include "persistence/SaveLoadController.h"
#include "persistence/VersionFixups.h"
#include "platform/core/Clock.h"
#include "shell/AdController.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/WorldController.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

// The stored versions from which a save holds the world table and the
// global bonuses.
constexpr float kWorldsStored = 0.4457f;
constexpr float kGlobalBonusesStored = 0.4441f;

// The plain values the game controller and its record share by name.
template <class A, class B>
void shellValues(A& to, const B& from) {
  to.charone = from.charone;
  to.chartwo = from.chartwo;
  to.charthree = from.charthree;
  to.avgBattleTime = from.avgBattleTime;
  to.totalBattleTime = from.totalBattleTime;
  to.countBattleTime = from.countBattleTime;
  to.avgDeathLvl = from.avgDeathLvl;
  to.totalDeathLvl = from.totalDeathLvl;
  to.countDeath = from.countDeath;
  to.MaxEnemyKill = from.MaxEnemyKill;
  to.MaxEnemyLevel = from.MaxEnemyLevel;
  to.MaxPlayerDeath = from.MaxPlayerDeath;
  to.NewAccountStartBool = from.NewAccountStartBool;
  to.MaxPlayedTime = from.MaxPlayedTime;
  to.MaxPlayedTimeU = from.MaxPlayedTimeU;
  to.MaxEnemyCommon = from.MaxEnemyCommon;
  to.MaxEnemyMagic = from.MaxEnemyMagic;
  to.MaxEnemyRare = from.MaxEnemyRare;
  to.MaxEnemyUnique = from.MaxEnemyUnique;
  to.MaxEnemyBoss = from.MaxEnemyBoss;
  to.MaxEnemyNormal = from.MaxEnemyNormal;
  to.MaxEnemyFire = from.MaxEnemyFire;
  to.MaxEnemyIce = from.MaxEnemyIce;
  to.MaxEnemyLightning = from.MaxEnemyLightning;
  to.MaxEnemyWind = from.MaxEnemyWind;
  to.MaxEnemyChaos = from.MaxEnemyChaos;
  to.MaxEnemyHoly = from.MaxEnemyHoly;
  to.maxMapCompleted = from.maxMapCompleted;
  to.maxMapDropped = from.maxMapDropped;
  to.maxSoulsDropped = from.maxSoulsDropped;
  to.maxEssenceDropped = from.maxEssenceDropped;
  to.maxAstaDropped = from.maxAstaDropped;
  to.ascendCount = from.ascendCount;
  to.currentEnemyKill = from.currentEnemyKill;
  to.currentEnemyLevel = from.currentEnemyLevel;
  to.currentPlayedTime = from.currentPlayedTime;
  to.currentPlayerDeath = from.currentPlayerDeath;
  to.MaxTowerKill = from.MaxTowerKill;
  to.MaxTowerLevel = from.MaxTowerLevel;
  to.currentTowerKill = from.currentTowerKill;
  to.currentTowerLevel = from.currentTowerLevel;
  to.speedUpTimeProgressRAD = from.speedUpTimeProgressRAD;
  to.speedUpTimeProgressRADExp = from.speedUpTimeProgressRADExp;
  to.rewardedAdCount = from.rewardedAdCount;
  to.reAdSpeed = from.reAdSpeed;
  to.reAdEXP = from.reAdEXP;
}

}  // namespace

// ---------------------------------------------------------------------------
// Fillers

void SaveLoadController::saveGameController(SaveData& data) {
  // TODO(persistence): the members of the other controllers this filler
  // takes (battle texts, reveal flags, daily tasks, pets, bug text, the
  // ascension record, the sign-in ids). What exists today goes in.
  GameController& gc = game.gameController();
  data.offline = game.clock().Now();
  data.gameVersionStored = v;
  gc.gameVersionStored = v;
  if (gc.selectedCharacter == 0) data.gameVersionStoredCone = v;
  if (gc.selectedCharacter == 1) data.gameVersionStoredCtwo = v;
  if (gc.selectedCharacter == 2) data.gameVersionStoredCthree = v;
  shellValues(data, gc);
  data.maxCoinDropped = gc.maxCoinDropped;
  data.gVar = gc.gVar;
  data.promoClaimed = game.adController().promoClaimed;
  WorldController& worlds = game.worldController();
  data.world = worlds.world;
  data.currentWorld = worlds.currentWorld;
  data.currentWorldSet = worlds.currentWorldSet;
}

void SaveLoadController::saveBattleController(SaveData& data) {
  // TODO(persistence): the raid, dungeon and titan tables.
  BattleController& battle = game.battleController();
  data.gameSpeed = battle.gameSpeed;
  data.enemyKilledCount = battle.enemyKilledCount;
  data.towerKilledCount = battle.towerKilledCount;
  data.legendaryTowerSet = battle.legendaryTowerSet;
  data.mapLevel = battle.mapLevel;
}

void SaveLoadController::saveStatsController(SaveData& data) {
  // TODO(persistence): the duel tallies, training table, weights and EXP
  // quantity.
  data.heroStats = game.statsController().heroStats;
}

void SaveLoadController::saveInvController(SaveData& data) {
  // TODO(persistence): the bag lists, unique items and drop quantities.
  (void)data;
}

void SaveLoadController::saveMapController(SaveData& data) {
  // TODO(persistence): the active maps, map slot levels and smelt settings.
  (void)data;
}

void SaveLoadController::saveSkillController(SaveData& data) {
  // TODO(persistence): the card names, shop arrays and the skill table.
  (void)data;
}

void SaveLoadController::saveQuestController(SaveData& data) {
  // TODO(persistence): the quest tables and the perks.
  (void)data;
}

void SaveLoadController::saveSupplyController(SaveData& data) {
  // TODO(persistence): the resources, research prices and automation flags.
  (void)data;
}

void SaveLoadController::saveEquipController(SaveData& data) {
  // TODO(persistence): the worn gear, jewels, rings and smelt settings.
  (void)data;
}

void SaveLoadController::savePassiveController(SaveData& data) {
  // TODO(persistence): the talent nodes, the tree reset and the pet timers.
  (void)data;
}

// ---------------------------------------------------------------------------
// Loaders

void SaveLoadController::loadGameController(SaveData& data) {
  // TODO(persistence): the other controllers' members, the repairs of
  // impossible values. What exists today comes back.
  GameController& gc = game.gameController();
  gc.gameVersionStored = data.gameVersionStored;
  gc.gameVersionStoredCone = data.gameVersionStoredCone;
  gc.gameVersionStoredCtwo = data.gameVersionStoredCtwo;
  gc.gameVersionStoredCthree = data.gameVersionStoredCthree;
  gc.offline = data.offline;
  shellValues(gc, data);
  if (data.maxCoinDropped) gc.maxCoinDropped = data.maxCoinDropped;
  if (data.promoClaimed) game.adController().promoClaimed = data.promoClaimed;
  if (gc.gameVersionStored >= kGlobalBonusesStored && data.gVar) gc.gVar = data.gVar;
  if (gc.gameVersionStored >= kWorldsStored) {
    WorldController& worlds = game.worldController();
    if (data.world) worlds.world = data.world;
    worlds.currentWorld = data.currentWorld;
    worlds.currentWorldSet = data.currentWorldSet;
  }
}

void SaveLoadController::loadBattleController(SaveData& data) {
  // TODO(persistence): the raid, dungeon and titan tables.
  BattleController& battle = game.battleController();
  if (std::isfinite(data.gameSpeed) && data.gameSpeed > 0) battle.gameSpeed = data.gameSpeed;
  battle.enemyKilledCount = data.enemyKilledCount;
  battle.towerKilledCount = data.towerKilledCount;
  // Inverted: the loading presses the tower button once, which turns it
  // back.
  battle.legendaryTowerSet = !data.legendaryTowerSet;
  battle.mapLevel = data.mapLevel;
}

void SaveLoadController::loadStatsController(SaveData& data) {
  // TODO(persistence): the duel tallies, training table, weights, EXP
  // quantity and the repairs of the hero's values.
  if (data.heroStats) game.statsController().heroStats = data.heroStats;
}

void SaveLoadController::loadInvController(SaveData& data) {
  // TODO(persistence): the bag lists, unique items and drop quantities.
  (void)data;
}

void SaveLoadController::loadMapController(SaveData& data) {
  // TODO(persistence): the active maps, map slot levels and smelt settings.
  (void)data;
}

void SaveLoadController::loadSkillController(SaveData& data) {
  // TODO(persistence): the card names, shop arrays and the skill table.
  (void)data;
}

void SaveLoadController::loadQuestController(SaveData& data) {
  // TODO(persistence): the quest tables and the perks.
  (void)data;
}

void SaveLoadController::loadSupplyController(SaveData& data) {
  // TODO(persistence): the resources, research prices and automation flags.
  (void)data;
}

void SaveLoadController::loadEquipController(SaveData& data) {
  // TODO(persistence): the worn gear, jewels, rings and smelt settings.
  (void)data;
}

void SaveLoadController::loadPassiceController(SaveData& data) {
  // TODO(persistence): the talent nodes, the tree reset and the pet timers.
  (void)data;
}

void SaveLoadController::initForExistingPlayer() {
  // TODO(persistence): the migration steps of older saves.
  runVersionFixups(game, game.gameController().gameVersionStored);
}

}  // namespace fw
