#include "shell/GameController.h"

#include "shell/Game.h"
#include "shell/UIController.h"

namespace fw {

GameController::GameController(Game& g) : game(g), gVar(New<globalVars>()) {}

void GameController::floatingMessage(const std::string& text, Color color) {
  game.uiController().CreateCombatText(text, floatextpos, floatextspeed, 30, color);
}

}  // namespace fw
