// A game with the whole screen and a manual clock, set up for the welcome-
// back estimate: plain drop factors, four rarity weights, the kill-drop
// weights and the reveal flags, so that each test changes only what it
// checks.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "economy/SupplyController.h"
#include "maps/InventoryController.h"
#include "maps/LootController.h"
#include "maps/PetController.h"
#include "maps/PetSlot.h"
#include "platform/core/Clock.h"
#include "platform/screen/Screen.h"
#include "progression/QuestController.h"
#include "records/Loot.h"
#include "records/Resources.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/PopUp.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"
#include "support/TestGame.h"

namespace fw::test {

// Every message box closed by its own control, as a player would before
// reaching the panel beneath.
inline void closeBoxes(Game& game) {
  const Ref<Node>& boxes = game.uiController().mainCanvas;
  if (!boxes) return;
  game.step(1.0f / 60);  // a box lays out its close control on its first frame
  for (int32_t i = boxes->childCount() - 1; i >= 0; --i)
    if (DestroyThis* close = boxes->child(i)->getBehaviourInChildren<DestroyThis>(true))
      game.screen().tap(close->node());
  game.step(1.0f / 60);
}

// A control of the reward panel tapped.
inline void pressReward(Game& game, const char* control) {
  closeBoxes(game);
  Ref<Node> n = game.uiController().rewardPanel->findChild(control);
  ASSERT_TRUE(n) << control;
  game.screen().tap(*n);
  game.step(1.0f / 60);  // taps are taken in the frame's input phase
}

struct OfflineGame {
  OfflineGame() {
    // The credit's drop batches roll their first drops at once; which drops
    // they are is the rolls' own concern.
    g.random->thenSeeded(35);
    StatsController& stats = game.statsController();
    stats.weight = Array<float>::New(5);
    for (int32_t i = 0; i < 5; ++i) stats.weight[i] = 0;
    stats.expquant = 1;
    if (!stats.heroStats) stats.heroStats = New<UnitStats>();
    LootController& loot = game.lootController();
    loot.loot = Array<Ref<Loot>>::New(5);
    for (Ref<Loot>& l : loot.loot) {
      l = New<Loot>();
      l->dropWeight = 100;
    }
    loot.quanl = 1;
    InventoryController& inv = game.inventoryController();
    inv.quant = 1;
    inv.coinquant = inv.rockquant = inv.gearquant = inv.mapquant = inv.petquant = inv.essquant = inv.quantsoul = 1;
    UIController& ui = game.uiController();
    if (ui.hideSupplyBool.lengthOrZero() < 200) ui.hideSupplyBool = Array<bool>::New(200);
    if (ui.newAccountMapBool.lengthOrZero() < 50) ui.newAccountMapBool = Array<bool>::New(50);
    QuestController& quests = game.questController();
    if (quests.questTrackerPer.lengthOrZero() < 14) quests.questTrackerPer = Array<int32_t>::New(14);
    gc.avgBattleTime = 10;
    gc.avgDeathLvl = 10;
    gc.offline = g.clock->Now();
  }

  // The game was left `seconds` ago; the estimate runs.
  void away(double seconds) {
    gc.offline = g.clock->Now();
    g.clock->advance(TimeSpan::fromSeconds(seconds));
    gc.calcOffline();
  }
  // The gold chain's net rate and workers, and the ores in stock.
  void goldChain(double rate, int32_t workers, double coin) {
    res.goldPerSecAdjusted = rate;
    res.goldWorker = workers;
    res.coin = coin;
  }
  std::string report() const {
    const Text* t = firstText(game.uiController().rewardText);
    return t ? t->text() : std::string();
  }
  bool panelUp() const { return panelAlpha(game.uiController().rewardPanel) == 1; }
  // A pet placed in the cell, with its stat record.
  static Ref<UnitStats> seat(const Ref<Node>& cell) {
    Ref<Node> view = Node::create("pet");
    PetSlot& slot = view->addBehaviour<PetSlot>();
    slot.petitem = New<PetItem>();
    slot.petstats = New<UnitStats>();
    cell->append(view);
    return slot.petstats;
  }

  TestGame g{false, true};
  Game& game = *g.game;
  GameController& gc = game.gameController();
  Resources& res = *game.supplyController().resources;
};

}  // namespace fw::test
