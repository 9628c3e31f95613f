// The first steps of a session as a player takes them, for the headless
// runner, the window's --slot and tests: the start-up, a character slot
// chosen on the character screen, the loading, and the new player's first
// step. Nothing here is a rule of the game; each step is what a control or
// a drag would do.
#pragma once

#include <cstdint>

#include "battle/BattleController.h"

namespace fw {

class Game;

// Character slot `slot` (0 to 2) chosen on the character screen after the
// start-up; frames of `dt` run until the first battle has started. False
// when it did not start within the loading's time.
bool chooseSlot(Game& game, int32_t slot, float dt = 1.0f / 60);
// The start-up sequence, then chooseSlot.
bool enterSlot(Game& game, int32_t slot, float dt = 1.0f / 60);

// A new player's first step, as the new account's guidance points it out:
// the welcome closed and, when the hero's first skill slot is empty, the
// Normal Hit card dragged into it. A new hero with nothing slotted deals no
// damage, so the battles from the next one on are won with it.
void takeFirstSteps(Game& game);

// A new account in slot 1 of an empty data folder, through the real
// start-up, with the first steps taken and `gameSpeed` set. A game without
// a scene is first given the least scene data that battles read (the eight
// world records, the skill slot and pet cell containers).
void startNewAccount(Game& game, float gameSpeed);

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
