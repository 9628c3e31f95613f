// A game with the whole screen and a new account's economy, its frame step
// running (the first battle counts as started, though none is fought).
#pragma once

#include <gtest/gtest.h>

#include "battle/BattleController.h"
#include "economy/SupplyController.h"
#include "platform/screen/Node.h"
#include "records/Resources.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "support/ShellScreen.h"
#include "support/TestGame.h"

namespace fw::test {

struct TownKit : ::testing::Test {
  TestGame t{false, true};
  Game& game = *t.game;
  SupplyController& supply = game.supplyController();
  UIController& ui = game.uiController();
  GameController& gc = game.gameController();

  TownKit() {
    openTown(game);
    gc.shorthand = true;
  }

  // A new account's economy, the frame step running.
  static Resources& openTown(Game& g) {
    g.supplyController().baseResources();
    g.gameController().gameStarted = true;
    g.battleController().gameSpeed = 1;
    return *g.supplyController().resources;
  }

  Resources& res() { return *supply.resources; }
  // Workers bought and assigned straight into the record.
  void staff(int32_t Resources::*workers, bool SupplyController::*automated, int32_t n) {
    res().*workers = n;
    supply.*automated = true;
  }
  float fill(int32_t slot) const { return ui.supplyCastBar[slot]->image()->fillAmount(); }
  static std::string textOf(const Ref<Node>& n) { return n && n->text() ? n->text()->text() : std::string("<none>"); }
};

}  // namespace fw::test
