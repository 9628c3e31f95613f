// The ascension tallies of the current run and of all finished runs.
#pragma once

#include "platform/savefile/Schema.h"

namespace fw {

// The twelve run tallies are floats; each has a lifetime copy with the suffix
// "pre", in the same order.
struct Rebirth {
  double awareness = 0, awarenesspre = 0;
  float worldLevel = 0, towerLevel = 0, raidKills = 0, dungeonKills = 0, titanKills = 0, timeTotal = 0, heroLevel = 0,
        mapTotal = 0, questTotal = 0, deathTotal = 0, killsTotal = 0, exploreTotal = 0, worldLevelpre = 0,
        towerLevelpre = 0, raidKillspre = 0, dungeonKillspre = 0, titanKillspre = 0, timeTotalpre = 0, heroLevelpre = 0,
        mapTotalpre = 0, questTotalpre = 0, deathTotalpre = 0, killsTotalpre = 0, exploreTotalpre = 0;

  static const ClassInfo& classInfo();
};

}  // namespace fw
