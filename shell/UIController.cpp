#include "shell/UIController.h"

#include <string>

#include "platform/Clock.h"
#include "platform/NumberText.h"
#include "shell/Game.h"
#include "shell/GameController.h"

namespace fw {

UIController::UIController(Game& g) : game(g) {}

void UIController::addBugReport(std::string_view message) {
  // TODO(shell): bugText is the scene's text element; until the shell makes
  // it, a detached text keeps the lines so that none is lost.
  if (!bugText) bugText = Node::create("bugText");
  Text& t = bugText->addText();
  t.text += generalDateTime(game.clock().Now());
  t.text += message;
  t.text += general(game.gameController().gameVersionStored);
  t.text += "\n";
}

void UIController::skillInfo() {
  // TODO(skillshop): the skill information text of the picked slot.
}

}  // namespace fw
