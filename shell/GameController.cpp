/*
 * Creates the shell controller with a new record object, has the scheduler forget it on
 * destruction, and passes notices to UIController as floating texts.
 */
#include "shell/GameController.h"

#include "platform/core/Clock.h"
#include "platform/routines/Scheduler.h"
#include "shell/Game.h"
#include "shell/UIController.h"

namespace fw {

GameController::GameController(Game& g) : game(g), gVar(New<globalVars>()) {}

GameController::~GameController() { game.scheduler().forgetOwner(this); }

void GameController::floatingMessage(const std::string& text, Color color) {
  game.uiController().CreateCombatText(text, floatextpos, floatextspeed, 30, color, FloatingKind::Notice);
}

}  // namespace fw
