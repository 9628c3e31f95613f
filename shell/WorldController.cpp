/*
 * Turns each kill into progress and lets that progress decide which worlds and bosses may be
 * chosen. setMaximums copies the battle's kill counters into the game-wide maxima and the slot's
 * World record, and the talent goals and the row text then read those results, so they come last.
 * setWorld and setBoss both pass through checkWorld, which reads the records that setMaximums
 * raised. The two setters start no fight themselves: they store the choice, set flags and redraw
 * their rows.
 */
#include "shell/WorldController.h"

#include <iterator>
#include <string>

#include "battle/BattleController.h"
#include "hero/TreeController.h"
#include "persistence/GoogleController.h"
#include "platform/core/App.h"
#include "platform/core/IntMath.h"
#include "platform/core/NumberText.h"
#include "progression/QuestController.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/SlotRows.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

constexpr int32_t kWorlds = WorldController::kWorlds;
// Top levels from which the play reveals the surrender button, and the raid
// and dungeon list buttons.
constexpr int32_t kSurrenderLevel = 8;
constexpr int32_t kRaidDungeonLevel = 13;
constexpr int32_t kTalentGoalStep = 10;

// clang-format off
const char* const kUnlockTexts[kWorlds] = {
    "",
    "\nBeat level 100 \nNormal World!",
    "\nBeat level 200 \nFire World!",
    "\nBeat level 300 \nIce World!",
    "\nBeat level 400 \nLightning World!",
    "\nBeat level 500 \nWind World!",
    "\nBeat level 600 \nChaos World!",
    "\nBeat level 700 \nHoly World!",
};
constexpr Color kBackgrounds[kWorlds] = {
    Color::white, Color::red, Color::cyan, Color::yellow, Color::green, Color::magenta,
    Color::fromBytes(102, 51, 0),  // kit-lint: the world's colour, a rule of the game
    Color::black,
};
// clang-format on

void show(const Ref<Node>& node) {
  if (node) node->setActive(true);
}

// The play only ever shows these buttons; the start-up hides them.
void revealModeButtons(Game& game) {
  UIController& ui = game.uiController();
  const int32_t top = game.gameController().MaxEnemyLevel;
  // Both tests are strict and read the game-wide maximum: 8 reveals nothing, 9 shows the surrender
  // button, and 14 adds the raid and dungeon buttons.
  if (top > kSurrenderLevel) show(ui.surrenderButtonObj);
  if (top > kRaidDungeonLevel) {
    show(ui.raidButtonObj);
    show(ui.DungeonButtonObj);
  }
}

void postTopLevel(Game& game, int32_t score) {
  // Only the phone build posts scores.
  if (game.app().isBrowserBuild()) return;
  // The controller picks the world or the tower board itself.
  game.googleController().postToLeaderboard(score);
}

void setRowButtons(const Array<Ref<Node>>& rows, int32_t chosen) {
  for (int32_t i = 0; i < rows.lengthOrZero(); ++i) setRowButton(rows, i, true, "FIGHT");
  // Must follow the loop, which has just set every row to "FIGHT", the chosen one included.
  setRowButton(rows, chosen, false, "HERE");
}

}  // namespace

WorldController::WorldController(Game& g) : game(g) {}

// Null covers both an index outside the table and an empty entry, so callers need a single check.
World* WorldController::record(int32_t slot) const { return world.inRange(slot) ? world[slot].get() : nullptr; }

void WorldController::setMaximums(int32_t slot) {
  GameController& gc = game.gameController();
  const BattleController& battle = game.battleController();
  const int32_t K = battle.enemyKilledCount;
  const int32_t T = battle.towerKilledCount;

  // The game-wide maximum rises before the world's own, because revealModeButtons reads only the
  // game-wide one.
  if (K > gc.MaxEnemyLevel) {
    gc.MaxEnemyLevel = K;
    revealModeButtons(game);
    postTopLevel(game, gc.MaxEnemyLevel);
    game.questController().mapBlockCheck();
  }
  if (K > gc.currentEnemyLevel) gc.currentEnemyLevel = K;
  if (T > gc.MaxTowerLevel) {
    gc.MaxTowerLevel = T;
    postTopLevel(game, gc.MaxTowerLevel);
  }
  if (static_cast<double>(T) > gc.currentTowerLevel) gc.currentTowerLevel = T;

  if (World* w = record(slot)) {
    // Tested apart from the game-wide maximum: a world can beat its own record while another world
    // holds the higher one. When both rise in one kill, the reveal and the map check run twice,
    // but the score is posted only for the game-wide record.
    if (K > w->MaxEnemyLevel) {
      w->MaxEnemyLevel = K;
      revealModeButtons(game);
      game.questController().mapBlockCheck();
    }
    if (K > w->currentEnemyLevel) w->currentEnemyLevel = K;
    if (T > w->MaxTowerLevel) w->MaxTowerLevel = T;
    if (static_cast<double>(T) > w->currentTowerLevel) w->currentTowerLevel = T;
    // Stores the battle's counter in the record, which updateWorldSlot prints at the end of
    // setMaximums; called after it, the row would show the previous count.
    countKill(*w);
  }

  const StatsController& stats = game.statsController();
  double* byElement[] = {&gc.MaxEnemyNormal, &gc.MaxEnemyFire,  &gc.MaxEnemyIce, &gc.MaxEnemyLightning,
                         &gc.MaxEnemyWind,   &gc.MaxEnemyChaos, &gc.MaxEnemyHoly};
  double* byRarity[] = {&gc.MaxEnemyCommon, &gc.MaxEnemyMagic, &gc.MaxEnemyRare,
                        &gc.MaxEnemyUnique, &gc.MaxEnemyBoss,  &gc.MaxEnemyLegend};
  // The unsigned cast turns a negative type into a huge number, so the one upper bound below
  // rejects values on either side of the table.
  const auto e = static_cast<uint32_t>(stats.elementType);
  const auto r = static_cast<uint32_t>(stats.rarityType);
  if (e < std::size(byElement)) *byElement[e] += 1;
  if (r < std::size(byRarity)) *byRarity[r] += 1;

  raiseTalentGoals();
  updateWorldSlot(slot);
}

void WorldController::countKill(World& w) {
  const BattleController& battle = game.battleController();
  // Only the counters of the current mode move; a tower kill leaves the enemy tallies, and so the
  // game-wide sums, as they were.
  if (battle.legendaryTower) {
    w.MaxTowerKill += 1;
    w.currentTowerKill += 1;
    w.towerKilledCount = battle.towerKilledCount;
  } else {
    w.MaxEnemyKill += 1;
    w.currentEnemyKill += 1;
    w.enemyKilledCount = battle.enemyKilledCount;
  }
  sumKillTotals();
}

void WorldController::sumKillTotals() {
  // The stat sheet shows the game-wide totals; the worlds count the kills,
  // so the totals are their sums and cannot drift from them.
  GameController& gc = game.gameController();
  // Cleared ahead of the table check, so without a table both totals read 0 instead of keeping old
  // sums.
  gc.MaxEnemyKill = 0;
  gc.currentEnemyKill = 0;
  if (!world) return;
  for (const Ref<World>& each : world)
    if (each) {
      gc.MaxEnemyKill += each->MaxEnemyKill;
      gc.currentEnemyKill += each->currentEnemyKill;
    }
}

void WorldController::raiseTalentGoals() {
  UnitStats* hero = game.statsController().heroStats.get();
  if (!hero) return;
  const GameController& gc = game.gameController();
  // One goal per call each, so a record that jumps catches up one goal per
  // later kill.
  const auto grant = [&](int32_t top, int32_t& goal) {
    // Reaching the goal exactly is enough. With a goal of 10 and a top level of 35, this call
    // grants one point and moves the goal to 20; the next two calls move it to 30 and 40, and then
    // the granting stops.
    if (top < goal) return;
    goal = wrapAdd(goal, kTalentGoalStep);
    hero->talentPoints = wrapAdd(hero->talentPoints, 1);
    hero->talentPointsLifetime = wrapAdd(hero->talentPointsLifetime, 1);
    game.treeController().showTalentPoints(hero->talentPoints);
  };
  grant(gc.MaxEnemyLevel, hero->talentGoals);
  grant(gc.MaxTowerLevel, hero->talentGoalsTower);
}

// World 0 is open without any record. An index outside the table is refused silently, which also
// keeps the text lookup below in range.
bool WorldController::checkWorld(int32_t slot) {
  if (slot == 0) return true;
  if (slot < 1 || slot >= kWorlds) return false;
  const World* before = record(slot - 1);
  // The previous world's record must exceed the threshold: world 2 opens once world 1 stands at
  // 201, not at 200. A missing record counts as closed and brings up the popup too.
  if (before && before->MaxEnemyLevel > 100 * slot) return true;
  game.uiController().newPopUP(kUnlockTexts[slot], Vec2{1000, 400});
  return false;
}

void WorldController::setWorld(int32_t slot) {
  if (!checkWorld(slot)) return;
  setRowButtons(worldSlots, slot);
  currentWorldSet = slot;
  if (maxWorld < slot) maxWorld = slot;
  // Also for the world already current: the end of the battle reloads its
  // levels either way.
  worldChange = true;
  updateWorldSlot(slot);
}

void WorldController::setBoss(int32_t slot) {
  BattleController& battle = game.battleController();
  // Asked before checkWorld, so a request refused here does not also raise the unlock popup.
  if (battle.refuseEngaged({BattleMode::Raid, BattleMode::Dungeon, BattleMode::Titan})) return;
  if (!checkWorld(slot)) return;
  setRowButtons(bossSlots, slot);
  currentBoss = slot;
  UIController& ui = game.uiController();
  // Tower and mirror requests are dropped before the boss one is set, so of these three flags only
  // bossSet is left on.
  battle.legendaryTowerSet = false;
  setLabelColour(ui.towerButtonText, Color::white);
  battle.mirrorSet = false;
  setLabelColour(ui.mirrorButtonText, Color::white);
  battle.bossSet = true;
  updateBossSlot(slot);
}

void WorldController::updateWorldSlot(int32_t slot) {
  const World* w = record(slot);
  if (!w) return;
  const int32_t c = w->enemyKilledCount;
  // Ten levels make one tier and each world starts ten tiers higher: 50 kills in world 1 give 5 +
  // 10 + 1 = 16, shown as "Tier: 16-20".
  const int32_t t = toIntSat(static_cast<float>(c) / 10.0f + static_cast<float>(10 * slot) + 1.0f);
  std::string text = "Current level: " + intText(c) + " (Tier: " + intText(t) + "-" + intText(wrapAdd(t, 4)) + ")\n";
  text += "Current Max level: " + intText(w->currentEnemyLevel) + "\n";
  text += "Lifetime Max level: " + intText(w->MaxEnemyLevel);
  setRowInfo(worldSlots, slot, text);
}

void WorldController::updateBossSlot(int32_t slot) {
  const World* w = record(slot);
  if (!w) return;
  const int32_t kills = w->currentBossKill;
  // The level shown is that of the next boss: after 3 boss kills the row reads boss level 4 and
  // max world level 40.
  setRowInfo(bossSlots, slot,
             "Current boss level: " + intText(wrapAdd(kills, 1)) +
                 "\nCurrent max world level: " + intText(wrapAdd(wrapMul(kills, 10), 10)));
}

void WorldController::resetButton() {
  // Covers the chosen row as well, but leaves currentBoss unchanged.
  for (int32_t i = 0; i < bossSlots.lengthOrZero(); ++i) setRowButton(bossSlots, i, true, "FIGHT");
}

void WorldController::changeBackground(int32_t slot) {
  // The range check guards the colour table, which has exactly kWorlds entries.
  if (slot < 0 || slot >= kWorlds || !worldBG) return;
  if (Image* image = worldBG->image()) image->color = kBackgrounds[slot];
}

}  // namespace fw
