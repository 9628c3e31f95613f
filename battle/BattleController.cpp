#include "battle/BattleController.h"

#include "shell/Game.h"

namespace fw {

BattleController::BattleController(Game& g) : game(g) {}

bool BattleController::isSet(BattleMode m) const {
  switch (m) {
    case BattleMode::Raid: return raid;
    case BattleMode::Titan: return titan;
    case BattleMode::Tower: return legendaryTower;
    case BattleMode::Dungeon: return dungeon;
    case BattleMode::Mirror: return mirror;
    case BattleMode::Pvp: return pvp;
    case BattleMode::Boss: return boss;
    case BattleMode::Normal: return !(raid || titan || legendaryTower || dungeon || mirror || pvp || boss);
  }
  return false;
}

BattleMode BattleController::modeBy(std::initializer_list<BattleMode> order) const {
  for (BattleMode m : order)
    if (m != BattleMode::Normal && isSet(m)) return m;
  return BattleMode::Normal;
}

BattleMode BattleController::mode() const {
  return modeBy({BattleMode::Raid, BattleMode::Titan, BattleMode::Tower, BattleMode::Dungeon, BattleMode::Mirror,
                 BattleMode::Pvp, BattleMode::Boss});
}

void BattleController::startInBattle(Routine routine, const char* name) {
  game.scheduler().start(this, std::move(routine), group_, name);
}

void BattleController::stopBattleRoutines() {
  // The group may hold the routine that is running this very step (the
  // outcome check runs inside an attack routine); the scheduler lets it
  // finish the step and never resumes it.
  if (group_ != 0) game.scheduler().stopGroup(group_);
}

}  // namespace fw
