// The reward roll batches: many drops rolled one at a time, each with its
// own flying loot icon, so that a large reward does not land in one frame.
#include <cstdint>

#include "equipment/EquipController.h"
#include "maps/LootController.h"
#include "maps/MapController.h"
#include "platform/core/Random.h"
#include "progression/QuestController.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "shell/Vec3.h"

namespace fw {

namespace {

constexpr float kDropInterval = 0.05f;
constexpr int32_t kMapSprite = 1;
constexpr int32_t kGearSprite = 2;
constexpr int32_t kPetPieceSprite = 5;

void lootIcon(Game& game, int32_t sprite) {
  const float x = game.random().Range(-0.06f, 0.06f);
  game.uiController().CreateLootIcon({0, -900, 0}, {x, -0.01f, 0}, sprite);
}

}  // namespace

Routine QuestController::rollequip(int32_t roll) {
  return rollBatch(
      roll, [](Game& g) { g.equipController().rollEquipment(); }, kGearSprite, true);
}

Routine QuestController::rollmap(int32_t roll) {
  return rollBatch(
      roll, [](Game& g) { g.mapController().rollMap(); }, kMapSprite, true);
}

Routine QuestController::rollpet(int32_t roll) {
  return rollBatch(
      roll, [](Game& g) { g.lootController().calculatePetDrop(); }, kPetPieceSprite, false);
}

// The waits are plain seconds: a batch keeps its pace whatever the game
// speed.
Routine QuestController::rollBatch(int32_t roll, void (*drop)(Game&), int32_t sprite, bool endsOffline) {
  for (int32_t count = 0; count < roll; ++count) {
    drop(game);
    lootIcon(game, sprite);
    co_await waitSeconds(kDropInterval);
  }
  // Any finished gear or map batch ends the offline credit's rarity rules,
  // also one that an offline batch is still running beside.
  if (endsOffline) game.gameController().offlineInProgress = false;
}

}  // namespace fw
