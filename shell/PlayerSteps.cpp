#include "shell/PlayerSteps.h"

#include <string>

#include "battle/BattleController.h"
#include "maps/PetController.h"
#include "platform/routines/Scheduler.h"
#include "platform/screen/Screen.h"
#include "records/World.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PopUp.h"
#include "shell/UIController.h"
#include "shell/WorldController.h"
#include "skills/SkillCard.h"
#include "skills/SkillController.h"

namespace fw {

namespace {

constexpr int32_t kWorlds = 8;
constexpr int32_t kSkillPanelSlots = 60;
constexpr int32_t kPetCells = 4;
// The loading takes 3.85 s; a little more covers the frames' rounding.
constexpr double kLoadingLimit = 10;

Array<Ref<Node>> containers(int32_t n, const std::string& name) {
  Array<Ref<Node>> a = Array<Ref<Node>>::New(n);
  for (int32_t i = 0; i < n; ++i) a[i] = Node::create(name + std::to_string(i));
  return a;
}

void provideSceneData(Game& game) {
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
}

// The card of the hero's Normal Hit in the active card list, if shown.
Ref<Node> normalHitCard(Game& game) {
  UIController& ui = game.uiController();
  SkillController& skills = game.skillController();
  if (!ui.sSlotParentContent || skills.skillNormalHit.lengthOrZero() == 0) return nullptr;
  for (int32_t i = 0; i < ui.sSlotParentContent->childCount(); ++i) {
    Ref<Node> card = ui.sSlotParentContent->child(i);
    SkillCard* c = card->getBehaviour<SkillCard>();
    if (c && c->skill == skills.skillNormalHit[0]) return card;
  }
  return nullptr;
}

}  // namespace

bool enterSlot(Game& game, int32_t slot, float dt) {
  game.gameController().Start();
  return chooseSlot(game, slot, dt);
}

bool chooseSlot(Game& game, int32_t slot, float dt) {
  GameController& gc = game.gameController();
  // The start-up may have begun a new account by itself (an account file
  // of an old version); a choice then begins the loading anew.
  gc.openSelectScreen();
  gc.selectedChar(slot);
  const double until = game.scheduler().timeExact() + kLoadingLimit;
  while (gc.loading() && game.scheduler().timeExact() < until) game.step(dt);
  return gc.gameStarted && !gc.loading();
}

void takeFirstSteps(Game& game) {
  UIController& ui = game.uiController();
  Screen& screen = game.screen();
  // The welcome box: its own close control.
  if (ui.mainCanvas) {
    // A box lays out its close control on its first frame.
    game.step(1.0f / 60);
    for (int32_t i = ui.mainCanvas->childCount() - 1; i >= 0; --i) {
      Ref<Node> box = ui.mainCanvas->child(i);
      if (DestroyThis* close = box->getBehaviourInChildren<DestroyThis>(true)) screen.tap(close->node());
    }
    game.step(1.0f / 60);
  }

  SkillController& skills = game.skillController();
  if (!ui.skillSlotUIPicked.inRange(0) || ui.skillSlotUIPicked[0]->childCount() != 0) return;
  if (Ref<Node> card = normalHitCard(game)) {
    // The skills tab, the card dragged into the hero's first slot, and back
    // to the fight.
    ui.ShowPanel(1);
    game.step(1.0f / 60);
    screen.drag(*card, *ui.skillSlotUIPicked[0]);
    game.step(1.0f / 60);
    ui.ShowPanel(0);
    return;
  }
  // No skill panel on screen: the card goes straight into its slot, as the
  // drop would put it.
  if (skills.skillNormalHit.lengthOrZero() == 0 || !skills.skillNormalHit[0]) return;
  Ref<Node> card = Node::create("card");
  SkillCard& c = card->addBehaviour<SkillCard>();
  c.skill = skills.skillNormalHit[0];
  c.game = &game;
  ui.skillSlotUIPicked[0]->append(card);
}

void startNewAccount(Game& game, float gameSpeed) {
  if (!game.uiController().sSlotParentContent) provideSceneData(game);
  enterSlot(game, 0);
  takeFirstSteps(game);
  game.battleController().gameSpeed = gameSpeed;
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
