// TODO(startup): a stand-in for the start-up until it is built. The new
// account's reset, the staged loading and the first battle's start
// (FullAccountReset, ContinueLogin, startBattle) replace startNewHeroBattles;
// the headless runner, its tests and the benchmarks call only this function.
#pragma once

#include <cstdint>

#include "battle/BattleController.h"

namespace fw {

class Game;

// Makes a new hero with the first skill card slotted, gives the scene data
// that battles read where no scene is loaded (the eight world records, the
// skill slot and pet cell containers), and starts the endless battle cycle
// in the normal world at `gameSpeed`.
void startNewHeroBattles(Game& game, float gameSpeed);

// Counts the battles of a run from the battle state, once per frame: a
// battle is decided in one frame and the next one is set up frames later,
// so no battle is missed or counted twice.
class BattleTally {
 public:
  // Call after every frame.
  void observe(Game& game);

  int64_t fought = 0;    // battles decided, skips included
  int64_t won = 0;       // every enemy killed
  int64_t lost = 0;      // the hero died (the reaper's first death too)
  int64_t timedOut = 0;  // the timer ran out
  int32_t topEnemyLevel = 0;
  // Per BattleMode value: battles of that mode decided.
  int64_t byMode[8] = {};

 private:
  bool decided_ = false;
  BattleMode running_ = BattleMode::Normal;
};

}  // namespace fw
