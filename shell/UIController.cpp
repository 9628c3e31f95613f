#include "shell/UIController.h"

#include "platform/Clock.h"
#include "platform/NumberText.h"
#include "shell/Game.h"
#include "shell/GameController.h"

namespace fw {

UIController::UIController(Game& g) : game(g) {}

void UIController::CreateCombatText(const std::string& inputCombatText, Vec3 TextPosition, Vec3 Textdirection,
                                    int32_t Textsize, Color color) {
  // TODO(shell): take a text from the pool (nothing while battletext is off).
  combatTextRequests.push_back({inputCombatText, TextPosition, Textdirection, Textsize, color});
}

void UIController::LogText(const std::string& myText, Color myColor) {
  // TODO(shell): append to the combat log while logOpened is set.
  (void)myText;
  (void)myColor;
}

void UIController::newPopUP(const std::string& text, Vec2 size) {
  // TODO(shell): instance the message box.
  (void)text;
  (void)size;
}

void UIController::passiveAttributes() {
  // TODO(hero): rewrite the attribute panel.
}

void UIController::appendBugText(const std::string& message) {
  Text* text = bugText ? bugText->text() : nullptr;
  if (!text) return;
  text->text += generalDateTime(game.clock().Now()) + message + general(game.gameController().gameVersionStored) + "\n";
}

void UIController::skillInfo() {
  // TODO(skillshop): the skill information text of the picked slot.
}

}  // namespace fw
