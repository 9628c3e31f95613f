// The eight worlds: their records, the world and boss rows of the world
// panel, the record update after every kill, and the battle background's
// tint by world. A chosen world or boss is a request that the running battle
// applies when it ends.
#pragma once

#include <cstdint>

#include "platform/core/Ref.h"
#include "platform/screen/Node.h"
#include "platform/screen/SceneFields.h"
#include "records/World.h"

namespace fw {

class Game;

class WorldController {
 public:
  FW_SCENE_FIELD_LIST;
  // Worlds 0 to 6 fight the element of their number, world 7 any.
  static constexpr int32_t kWorlds = 8;

  explicit WorldController(Game& game);

  Game& game;

  // One record per world, from the scene or the save; the world index is
  // also the boss index.
  Array<Ref<World>> world;
  // The world and boss rows (scene objects): child 1's first child is the
  // row's text, child 3 its button with the button's text among its
  // children.
  FW_SCENE_NODES(worldSlots);
  FW_SCENE_NODES(bossSlots);
  // The battle background that changeBackground tints.
  FW_SCENE_NODE(worldBG);
  // The world the player chose last; it becomes current when the running
  // battle ends.
  int32_t currentWorldSet = 0;
  // The world of the running battles.
  int32_t currentWorld = 0;
  // The chosen boss slot; not saved.
  int32_t currentBoss = 0;
  // The highest world ever chosen.
  int32_t maxWorld = 0;
  // A chosen world waits for the end of the running battle.
  bool worldChange = false;

  // The record update after one kill in the normal world, the tower or a
  // boss fight, with `slot` the current world.
  void setMaximums(int32_t slot);
  // World `slot` is open; a closed world 1 to 7 shows its unlock popup.
  bool checkWorld(int32_t slot);
  // The world row's button: asks for world `slot` from the next battle on.
  void setWorld(int32_t slot);
  // The boss row's button: asks for a fight with boss `slot` from the next
  // battle on.
  void setBoss(int32_t slot);
  // Rewrite the texts of world row and boss row `slot`.
  void updateWorldSlot(int32_t slot);
  void updateBossSlot(int32_t slot);
  // Every boss row button back to "FIGHT".
  void resetButton();
  // Tints the battle background for world `slot`.
  void changeBackground(int32_t slot);
  // The game-wide kill totals (GameController::MaxEnemyKill and
  // currentEnemyKill) as the sums of the worlds' own tallies; setMaximums
  // keeps them so, and a loaded table can be summed the same way.
  void sumKillTotals();

 private:
  World* record(int32_t slot) const;
  void raiseTalentGoals();
  void countKill(World& w);
};

}  // namespace fw
