#include "shell/GameController.h"

#include "platform/core/Clock.h"
#include "platform/routines/Scheduler.h"
#include "shell/Game.h"
#include "shell/UIController.h"

namespace fw {

GameController::GameController(Game& g) : game(g), gVar(New<globalVars>()) {}

GameController::~GameController() { game.scheduler().forgetOwner(this); }

void GameController::floatingMessage(const std::string& text, Color color) {
  game.uiController().CreateCombatText(text, floatextpos, floatextspeed, 30, color);
}

void GameController::calcOffline() {
  // TODO(economy): the offline gains of the time since `offline` and the
  // welcome-back report.
  online = game.clock().Now();
  timeSpan = online - offline;
}

void GameController::calcOfflineAdd() {
  // TODO(economy): credit the offline gains (doubled once when rewardedBonus
  // is set, which it clears), start the offline drop rolls and close the
  // report.
}

}  // namespace fw
