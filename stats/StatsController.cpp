#include "stats/StatsController.h"

#include "shell/Game.h"
#include "shell/GameController.h"
#include "stats/ElementMembers.h"

namespace fw {

namespace {

// Neutral starting values where the game's own resets have not run yet: the
// training table at its reset values and the rarity weights at their base.
template <class T>
Array<T> filled(int32_t n, T value) {
  Array<T> a = Array<T>::New(n);
  for (T& v : a) v = value;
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
      statCost(filled<double>(32, 1)),
      statCount(filled<int32_t>(32, 1)),
      weight(Array<float>::Of({1, 5, 10, 20, 70})),
      topend(106) {}

namespace {

// The base layer shared by the hero's and enemy slot 1's reset: level 1 with
// its first EXP step, one attribute point, flat armour 1 and no percent
// bonuses.
void resetBaseLayer(UnitStats& u, double hp, double mp, float cast, double damage) {
  u.bHP = hp;
  u.bMP = mp;
  u.bAS = cast;
  u.cAS = cast;
  u.bEXP = 5;
  u.cEXP = 0;
  u.LVL = 1;
  for (int32_t e = 0; e < elements::count; ++e) {
    u.*elements::flatDamage[e] = damage;
    u.*elements::percentDamage[e] = 0;
    u.*elements::flatArmor[e] = 1;
    u.*elements::percentArmor[e] = 0;
  }
  u.passivePoints = 1;
  u.STR = u.DEF = u.STA = u.INT = u.LUK = 0;
}

}  // namespace

void StatsController::BaseStats() {
  statBase = 1.12f;
  firstTimeEver = true;
  if (heroStats) {
    resetBaseLayer(*heroStats, 30, 15, 1, 2);
    // An ascension keeps the talent points and goals it has earned;
    // talentGoalsLevel is never reset, so levels grant talent points again
    // only above the best level of earlier runs.
    if (!game.gameController().ascending) {
      heroStats->talentPoints = 0;
      heroStats->talentGoals = 10;
      heroStats->talentGoalsTower = 10;
    }
  }
  // The first battle's scaling replaces this template.
  if (enemyStats) resetBaseLayer(*enemyStats, 5, 5, 1.5f, 0);
}

}  // namespace fw
