#include "stats/StatsController.h"

#include "stats/ElementMembers.h"
#include "shell/Game.h"
#include "shell/GameController.h"

namespace fw {

namespace {

// Neutral starting values where the game's own resets have not run yet: the
// training table at its reset values and the rarity weights at their base.
Array<double> neutralStatCost() {
  Array<double> a = Array<double>::New(32);
  for (double& v : a) v = 1;
  return a;
}

Array<int32_t> neutralStatCount() {
  Array<int32_t> a = Array<int32_t>::New(32);
  for (int32_t& v : a) v = 1;
  return a;
}

}  // namespace

StatsController::StatsController(Game& g)
    : game(g),
      heroStats(New<UnitStats>()),
      enemyStats(New<UnitStats>()),
      enemyStatsTwo(New<UnitStats>()),
      enemyStatsThree(New<UnitStats>()),
      enemyStatsFour(New<UnitStats>()),
      enemyStatsFive(New<UnitStats>()),
      enemyStatsSelf(New<UnitStats>()),
      enemyStatsPVP(New<UnitStats>()),
      pvpStats(New<PvpStats>()),
      pvpStatsSave(New<PvpStats>()),
      pvpStatsDatabase(New<PvpStats>()),
      pvpStatsPVP(New<PvpStats>()),
      statCost(neutralStatCost()),
      statCount(neutralStatCount()),
      weight(Array<float>::Of({1, 5, 10, 20, 70})),
      topend(106) {}

void StatsController::BaseStats() {
  statBase = 1.12f;
  firstTimeEver = true;

  if (heroStats) {
    UnitStats& h = *heroStats;
    h.bHP = 30;
    h.bMP = 15;
    h.bAS = 1;
    h.cAS = 1;
    h.bEXP = 5;
    h.cEXP = 0;
    h.LVL = 1;
    // An ascension keeps the talent points and goals it has earned;
    // talentGoalsLevel is never reset, so levels grant talent points again
    // only above the best level of earlier runs.
    if (!game.gameController().ascending) {
      h.talentPoints = 0;
      h.talentGoals = 10;
      h.talentGoalsTower = 10;
    }
    for (int32_t e = 0; e < elements::count; ++e) {
      h.*elements::flatDamage[e] = 2;
      h.*elements::percentDamage[e] = 0;
      h.*elements::flatArmor[e] = 1;
      h.*elements::percentArmor[e] = 0;
    }
    h.passivePoints = 1;
    h.STR = h.DEF = h.STA = h.INT = h.LUK = 0;
  }

  if (enemyStats) {
    UnitStats& e = *enemyStats;
    e.bHP = 5;
    e.bMP = 5;
    e.bAS = 1.5f;
    e.cAS = 1.5f;
    e.bEXP = 5;
    e.cEXP = 0;
    e.LVL = 1;
    for (int32_t el = 0; el < elements::count; ++el) {
      e.*elements::flatDamage[el] = 0;
      e.*elements::percentDamage[el] = 0;
      e.*elements::flatArmor[el] = 1;
      e.*elements::percentArmor[el] = 0;
    }
    e.passivePoints = 1;
    e.STR = e.DEF = e.STA = e.INT = e.LUK = 0;
  }
}

}  // namespace fw
