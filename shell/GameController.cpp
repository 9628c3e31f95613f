#include "shell/GameController.h"

#include "platform/Log.h"
#include "shell/Game.h"

namespace fw {

GameController::GameController(Game& g) : game(g) {}

void GameController::floatingMessage(const std::string& text, Color colour) {
  // TODO(shell): show the floating text on the screen; until then the
  // message goes to the debug log so that it is not lost.
  (void)colour;
  game.log().info("floating message: " + text);
}

}  // namespace fw
