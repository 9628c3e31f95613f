#include "shell/UIController.h"

#include "platform/core/Clock.h"
#include "platform/core/NumberText.h"
#include "shell/Game.h"
#include "shell/GameController.h"

namespace fw {

UIController::UIController(Game& g) : game(g) {}

void UIController::CreateCombatText(const std::string& inputCombatText, Vec3 TextPosition, Vec3 Textdirection,
                                    int32_t Textsize, Color color) {
  // TODO(shell): take a text from the pool (nothing while battletext is off).
  constexpr size_t kKeptTexts = 256;
  if (combatTextRequests.size() >= kKeptTexts) combatTextRequests.pop_front();
  combatTextRequests.push_back({inputCombatText, TextPosition, Textdirection, Textsize, color});
}

void UIController::LogText(const std::string& myText, Color myColor) {
  // TODO(shell): append to the combat log.
  if (!logOpened) return;
  constexpr size_t kLogLines = 80;
  if (logRequests.size() >= kLogLines) logRequests.pop_front();
  logRequests.push_back({myText, myColor});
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

void UIController::skillRowInfoInfo() {
  // TODO(skillshop): the hero's row summary on the skill panel.
}

void UIController::PickSkills(int32_t index) {
  // TODO(skillshop): move the list's card at `index` into the picked slot,
  // returning the slot's card to its list.
  (void)index;
}

void UIController::enemyStats() {
  // TODO(hero): enemy slot 1's level, rarity, element, HP, MP and, per row,
  // its skills, recorded damage, mana cost and attack speed.
}

void UIController::hit(int32_t row) {
  // TODO(battle): the strike effect on the first living enemy.
  (void)row;
}

void UIController::ehit() {
  // TODO(battle): one of the three hit-on-hero effects.
}

Routine UIController::Fadeout(float fadetime) {
  // TODO(battle): fade enemy slot 1's picture and rarity ring.
  (void)fadetime;
  co_return;
}

Routine UIController::FadeoutTwo(float fadetime) {
  // TODO(battle): fade enemy slot 2.
  (void)fadetime;
  co_return;
}

Routine UIController::FadeoutThree(float fadetime) {
  // TODO(battle): fade enemy slot 3.
  (void)fadetime;
  co_return;
}

Routine UIController::FadeoutFour(float fadetime) {
  // TODO(battle): fade enemy slot 4.
  (void)fadetime;
  co_return;
}

Routine UIController::FadeoutFive(float fadetime) {
  // TODO(battle): fade enemy slot 5.
  (void)fadetime;
  co_return;
}

void UIController::castingBar(float castingTime) {
  // TODO(screen): the hero cast bar's fill routine.
  (void)castingTime;
}

void UIController::EcastingBar(float castingTime) {
  // TODO(screen): enemy slot 1's cast bar.
  (void)castingTime;
}

void UIController::EnemySprite(float alpha) {
  // TODO(screen): the enemy pictures and rarity rings.
  (void)alpha;
}

void UIController::CreateLootIcon(Vec3 TextPosition, Vec3 Textdirection, int32_t lootSprite) {
  // TODO(screen): a loot icon from the pool.
  (void)TextPosition;
  (void)Textdirection;
  (void)lootSprite;
}

void UIController::deathLogEntry(const std::string& cause) {
  // TODO(hero): the death log entry with the level and the top level.
  (void)cause;
}

void UIController::supplyText() {
  // TODO(economy): the town texts.
}

}  // namespace fw
