#pragma once

#include <cstdint>
#include <string>

#include "platform/screen/Node.h"
#include "platform/core/Ref.h"
#include "records/World.h"
#include "shell/Vec3.h"

namespace fw {

class Game;

// The display text of an amount. With `shorthand` the short form (K, M, B,
// ... Oc), without it the long form (a .. z, ab .. xd, yd, zd).
std::string convertValue(double valToConvert, bool shorthand);

class GameController {
 public:
  explicit GameController(Game& game);

  Game& game;

  Ref<globalVars> gVar;
  int32_t MaxEnemyLevel = 0;
  float reAdEXP = 0;
  // True while an ascension or a slot reset rebuilds the run.
  bool ascending = false;
  float gameVersionStored = 0;
  Vec3 floatextpos{0, -850, 0};
  Vec3 floatextspeed{0, 0.03f, 0};
  // A layout setting; no rule changes it while the game runs.
  bool shorthand = false;
  // Set when the first battle starts; the frame step runs in full only
  // after it. Never cleared while the game runs.
  bool gameStarted = false;
  // 1 while the welcome of a new account waits to be closed.
  int32_t NewAccountStartBool = 0;
  // The character slot being played, 0 to 2.
  int32_t selectedCharacter = 0;
  // Set by an ascension: the next skill and slot reset costs no advert.
  bool slotResetbool = false;

  std::string convertValue(double valToConvert) const { return fw::convertValue(valToConvert, shorthand); }
  // A short notice as a floating text at the message position.
  void floatingMessage(const std::string& text, Color color);
  // The first battle of a session: uploads, saves, the autosave countdown
  // and the battle cycle.
  void startBattle();
  // The skill and slot reset of an ascension.
  void slotReset();

  // ---- Records of the current run and of the character's lifetime.
  int32_t currentEnemyLevel = 0;
  // Top tower levels: lifetime, and of the current run.
  int32_t MaxTowerLevel = 0;
  double currentTowerLevel = 0;
  // Kills, lifetime and of the current run: the sums of the worlds' own
  // tallies (WorldController::setMaximums keeps them so).
  double MaxEnemyKill = 0;
  double currentEnemyKill = 0;
  // Lifetime kills by the enemy's rarity and by its element.
  double MaxEnemyCommon = 0, MaxEnemyMagic = 0, MaxEnemyRare = 0, MaxEnemyUnique = 0, MaxEnemyBoss = 0,
         MaxEnemyLegend = 0;
  double MaxEnemyNormal = 0, MaxEnemyFire = 0, MaxEnemyIce = 0, MaxEnemyLightning = 0, MaxEnemyWind = 0,
         MaxEnemyChaos = 0, MaxEnemyHoly = 0;
  int32_t ascendCount = 0;
  double currentPlayerDeath = 0;
  double MaxPlayerDeath = 0;
  // Play time in hours: at game speed, unscaled, and of the current run.
  float MaxPlayedTime = 0;
  float MaxPlayedTimeU = 0;
  float currentPlayedTime = 0;
  // Battle lengths in seconds and world levels at the hero's deaths, with
  // their averages for the offline progress.
  float avgBattleTime = 5;
  float totalBattleTime = 0;
  int32_t countBattleTime = 1;
  float avgDeathLvl = 10;
  float totalDeathLvl = 0;
  int32_t countDeath = 1;
};

}  // namespace fw
