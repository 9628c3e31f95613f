#include "shell/GameController.h"

#include "shell/Game.h"
#include "shell/UIController.h"

namespace fw {

GameController::GameController(Game& g) : game(g), gVar(New<globalVars>()) {}

void GameController::floatingMessage(const std::string& text, Color color) {
  game.uiController().CreateCombatText(text, floatextpos, floatextspeed, 30, color);
}

void GameController::startBattle() {
  // TODO(shell): the duel-record upload, the first save, the autosave
  // countdown and the start of the battle cycle.
  gameStarted = true;
}

void GameController::slotReset() {
  // TODO(progression): rebuild the skill table and refund the slot currency.
}

}  // namespace fw
