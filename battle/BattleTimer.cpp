// The battle timer and the last stand.
#include "battle/BattleSteps.h"
#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "maps/InventoryController.h"
#include "maps/PetController.h"
#include "platform/core/NumberText.h"
#include "progression/QuestController.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "stats/ElementMembers.h"

namespace fw {

namespace {

using battle::at;
using elements::orNeutral;

// Index into inventoryUnlocked; each item held there adds 1 % battle time.
constexpr int32_t kBattleTimeItem = 5;
constexpr int32_t kBattleTimePerk = 1;
// The countdown shows 9 down to 1, one number per tick.
constexpr int32_t kLastStandTicks = 9;

}  // namespace

// Each source is a percentage with a factor of its own, so the bonuses multiply: base 60 with 10
// items and a tree bonus of 20 gives 60 * 1.1 * 1.2 = 79.2. A missing item or perk counts as 0.
float BattleController::battleTimeFor(float base) const {
  const Ref<Inventory> item = at(game.inventoryController().inventoryUnlocked, kBattleTimeItem);
  const float items = static_cast<float>(item ? item->itemCount : 0);
  const float tree = orNeutral(game.treeController().treeAdditive).battleup;
  const float pets = orNeutral(game.petController().petAdditive).battleup;
  const float equip = orNeutral(game.equipController().equipAdditive).battleup;
  const float titans = orNeutral(game.gameController().gVar).globalbattletime;
  float t = (1.0f + items / 100.0f) * base * (1.0f + tree / 100.0f) * (1.0f + pets / 100.0f) * (1.0f + equip / 100.0f) *
            (1.0f + titans / 100.0f);
  const Ref<Perk> perk = at(game.questController().perk, kBattleTimePerk);
  const float perkBonus = static_cast<float>(perk ? perk->totalBonus() : 0.0);
  t = t * (1.0f + perkBonus / 100.0f);
  return t;
}

Routine BattleController::timeLeft(float time) {
  Scheduler& scheduler = game.scheduler();
  // startFight passes battletime / gameSpeed, so 60 at speed 2 arrives as 30 and the progress
  // grows by 1/30 per second.
  const float rate = 1.0f / time;
  battleSequenceTimeProgress = 0;
  // A progress that is not a number counts as run out, so that a broken
  // time cannot hold a battle open for ever.
  while (battleSequenceTimeProgress <= 1) {
    if (stopTimer) {
      timeRanOut = false;
      co_return;
    }
    battleSequenceTimeProgress += rate * scheduler.deltaTime();
    co_await nextFrame();
  }
  // stopTimer may have been set during the last frame's wait, after the loop tested it. The battle
  // then has another outcome, and the level loss below must not be taken.
  timeRanOut = !stopTimer;
  if (stopTimer) co_return;

  // Set before the end starts, so that endAtOnce and surrenderButton find the battle decided.
  battleSequenceEnded = true;
  if (legendaryTower) {
    towerKilledCount = towerKilledCount > 2 ? towerKilledCount - 2 : 0;
  } else if (!raid && !reaper && !dungeon && !titan && !mirror && !pvp && !boss) {
    // Ten levels back, with 0 as the floor: 25 becomes 15, 10 becomes 0.
    enemyKilledCount = enemyKilledCount > 10 ? enemyKilledCount - 10 : 0;
  }
  game.uiController().deathLogEntry("Timer ran out");
  battle::clearHeroCharges(game);
  startEndBattle();
}

Routine BattleController::lastStand() {
  UIController& ui = game.uiController();
  for (int32_t i = 0;;) {
    // Waiting comes first, so the earliest end of a last stand is one tick after its start.
    co_await waitSeconds(1.0f / gameSpeed);
    ui.CreateCombatText(intText(kLastStandTicks - i), Vec3{-450, -750, 0}, Vec3{0, 0.01f, 0}, 40, Color::white,
                        FloatingKind::Combat);
    // Every enemy died during the last stand: the win is scored now.
    if (enemyIsDeadBool) {
      cannotdie = false;
      IsAnyoneDead();
      co_return;
    }
    i += 1;
    if (i >= kLastStandTicks) {
      cannotdie = false;
      IsAnyoneDead();
      co_return;
    }
  }
}

}  // namespace fw
