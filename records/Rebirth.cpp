/*
 * Describes the ascension tallies to the save code as one table that is built once and holds run
 * and lifetime values side by side.
 */
#include "records/Rebirth.h"

namespace fw {

// After the adjacent awareness pair, each lifetime entry stands twelve places behind its run
// tally: worldLevel is third and worldLevelpre fifteenth. Keeping both halves in the same order
// makes a forgotten copy easy to spot.
const ClassInfo& Rebirth::classInfo() {
  using R = Rebirth;
  // Member tables are laid out by hand.
  // clang-format off
  static const ClassInfo c = ClassInfo::of<R>("Rebirth", {
      FW_FIELD(R, awareness), FW_FIELD(R, awarenesspre), FW_FIELD(R, worldLevel), FW_FIELD(R, towerLevel),
      FW_FIELD(R, raidKills), FW_FIELD(R, dungeonKills), FW_FIELD(R, titanKills), FW_FIELD(R, timeTotal),
      FW_FIELD(R, heroLevel), FW_FIELD(R, mapTotal), FW_FIELD(R, questTotal), FW_FIELD(R, deathTotal),
      FW_FIELD(R, killsTotal), FW_FIELD(R, exploreTotal), FW_FIELD(R, worldLevelpre),
      FW_FIELD(R, towerLevelpre), FW_FIELD(R, raidKillspre), FW_FIELD(R, dungeonKillspre),
      FW_FIELD(R, titanKillspre), FW_FIELD(R, timeTotalpre), FW_FIELD(R, heroLevelpre),
      FW_FIELD(R, mapTotalpre), FW_FIELD(R, questTotalpre), FW_FIELD(R, deathTotalpre),
      FW_FIELD(R, killsTotalpre), FW_FIELD(R, exploreTotalpre)
  });
  // clang-format on
  return c;
}

}  // namespace fw
