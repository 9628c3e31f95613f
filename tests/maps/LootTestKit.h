// A whole game screen with the combat log open and every perk at level 0,
// for the kill, unique and death loot.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleController.h"
#include "economy/SupplyController.h"
#include "maps/InventoryController.h"
#include "maps/LootController.h"
#include "maps/MapController.h"
#include "progression/QuestController.h"
#include "records/Perk.h"
#include "records/Resources.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"
#include "support/ShellScreen.h"
#include "support/TestGame.h"

namespace fw::test {

// The shell's screen with the combat log open, the battle-text toggle off,
// the reveal flags and the bug-report text, and every perk at level 0.
inline void prepareLootGame(Game& game) {
  UIController& ui = game.uiController();
  ui.logOpened = true;
  if (ui.battletext && ui.battletext->toggle()) ui.battletext->toggle()->setIsOn(false, false);
  ui.hideSupply = Array<Ref<Node>>::New(141);
  ui.hideSupplyBool = Array<bool>::New(141);
  ui.newAccountMap = Array<Ref<Node>>::New(25);
  ui.newAccountMapBool = Array<bool>::New(25);
  for (int32_t i = 0; i < 141; ++i) {
    ui.hideSupply[i] = Node::create("Supply" + std::to_string(i));
    ui.hideSupply[i]->setActive(false);
  }
  for (int32_t i = 0; i < 25; ++i) {
    ui.newAccountMap[i] = Node::create("Guide" + std::to_string(i));
    ui.newAccountMap[i]->setActive(false);
  }
  ui.bugText = Node::create("Bug");
  ui.bugText->addText();
  QuestController& quests = game.questController();
  quests.perk = Array<Ref<Perk>>::New(25);
  for (int32_t i = 0; i < 25; ++i) quests.perk[i] = New<Perk>();
  // The quest tables come with the quest panel; sized as a save holds them.
  if (!quests.questCompletedUnl) quests.questCompletedUnl = Array<bool>::New(50);
  if (!quests.questTrackerPer) quests.questTrackerPer = Array<int32_t>::New(50);
}

class LootTest : public ::testing::Test {
 protected:
  LootTest() { prepareLootGame(game); }

  void setPerk(int32_t k, double total) {
    quests.perk[k]->bonus = 1;
    quests.perk[k]->level = total;
  }
  // The direction draw of one flying loot icon (the battle-text toggle is
  // off in these tests, so no tint is drawn).
  void icon() { random.expectFloat(-0.06f, 0.06f, 0); }
  std::vector<std::string> logTexts() const {
    std::vector<std::string> out;
    for (const LogLine& l : combatLog(game)) out.push_back(l.text);
    return out;
  }
  std::string amount(double v) const { return game.gameController().convertValue(v); }

  TestGame g;
  Game& game = *g.game;
  ScriptedRandom& random = *g.random;
  UIController& ui = game.uiController();
  GameController& gc = game.gameController();
  InventoryController& inv = game.inventoryController();
  LootController& loot = game.lootController();
  BattleController& battle = game.battleController();
  StatsController& stats = game.statsController();
  QuestController& quests = game.questController();
  MapItem& maps = *game.mapController().mapAdditive;
  Resources& res = *game.supplyController().resources;
};

}  // namespace fw::test
