#include "shell/NewHeroStart.h"

#include <string>

#include "battle/BattleController.h"
#include "maps/PetController.h"
#include "platform/routines/Scheduler.h"
#include "records/World.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "shell/WorldController.h"
#include "skills/SkillCard.h"
#include "skills/SkillController.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

constexpr int32_t kWorlds = WorldController::kWorlds;
constexpr int32_t kSkillPanelSlots = 60;
constexpr int32_t kPetCells = 4;

Array<Ref<Node>> containers(int32_t n, const std::string& name) {
  Array<Ref<Node>> a = Array<Ref<Node>>::New(n);
  for (int32_t i = 0; i < n; ++i) a[i] = Node::create(name + std::to_string(i));
  return a;
}

}  // namespace

void startNewHeroBattles(Game& game, float gameSpeed) {
  WorldController& worlds = game.worldController();
  if (worlds.world.lengthOrZero() < kWorlds) {
    worlds.world = Array<Ref<World>>::New(kWorlds);
    for (Ref<World>& w : worlds.world) w = New<World>();
  }
  UIController& ui = game.uiController();
  if (ui.skillSlotUIPicked.lengthOrZero() < kSkillPanelSlots)
    ui.skillSlotUIPicked = containers(kSkillPanelSlots, "skillSlot");
  PetController& pets = game.petController();
  if (pets.petSlotPicked.lengthOrZero() < kPetCells) pets.petSlotPicked = containers(kPetCells, "petCell");

  SkillController& skills = game.skillController();
  skills.skillData();
  game.statsController().BaseStats();
  // A new player's first step: the Normal Hit card into the hero's top row.
  if (skills.skillNormalHit.lengthOrZero() > 0 && ui.skillSlotUIPicked[0]->childCount() == 0) {
    if (ui.sSlotParentContent) {
      if (skills.SkillCardActiveName.lengthOrZero() == 0) skills.SkillCardActiveName = Array<String>::New(12);
      // With the skill panel on screen the card is a real one, dealt into
      // the slot the way a load puts saved cards back.
      skills.skillNormalHit[0]->unlocked = true;
      skills.SkillCardActiveName[0] = skills.skillNormalHit[0]->name;
      skills.createSkill();
    } else {
      Ref<Node> card = Node::create("card");
      card->addBehaviour<SkillCard>().skill = skills.skillNormalHit[0];
      ui.skillSlotUIPicked[0]->append(card);
    }
  }

  BattleController& battle = game.battleController();
  // The mode controls and the world rows as the loading's first stage sets
  // them; a new hero's tower request is set so that the one press turns the
  // tower off.
  ui.displayUnlockedControls();
  battle.legendaryTowerSet = true;
  ui.towerbutton();
  ui.updateRaidText();
  worlds.setWorld(worlds.currentWorldSet);
  worlds.changeBackground(worlds.currentWorld);
  for (int32_t i = 0; i < worlds.worldSlots.lengthOrZero(); ++i) {
    worlds.updateWorldSlot(i);
    worlds.updateBossSlot(i);
  }

  battle.gameSpeed = gameSpeed;
  battle.enemyKilledCount = 0;
  battle.nextBattle = true;
  game.gameController().startBattle();
  game.scheduler().start(&battle, battle.StartBattle(), 0, "StartBattle");
}

void BattleTally::observe(Game& game) {
  const BattleController& battle = game.battleController();
  if (battle.enemyKilledCount > topEnemyLevel) topEnemyLevel = battle.enemyKilledCount;
  if (!battle.battleSequenceEnded) {
    decided_ = false;
    // Read while the battle runs: its end applies the next battle's modes
    // at once.
    running_ = battle.mode();
    return;
  }
  if (decided_) return;
  decided_ = true;
  ++fought;
  ++byMode[static_cast<size_t>(running_)];
  if (battle.heroIsDeadBool) {
    ++lost;
  } else if (battle.timeRanOut) {
    ++timedOut;
  } else {
    ++won;
  }
}

}  // namespace fw
