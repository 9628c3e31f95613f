// The quest panel's ascend tab, its ascend information tab and the ascend
// panel's proceed button.
#include <string>

#include "progression/AscendController.h"
#include "progression/QuestController.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/Reveal.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr int32_t kQuestPanel = 4;

// Shows `shown` and hides every other sub-panel of the quest panel.
void showOnly(UIController& ui, const Ref<Node>& shown) {
  // The test against `shown` keeps the chosen panel from being hidden and shown again in one call.
  // A new sub-panel has to join this list, or it stays visible when another tab opens.
  for (const Ref<Node>* p : {&ui.questPerkPanel, &ui.questPerPanel, &ui.questOnePanel, &ui.questUnlPanel,
                             &ui.questAscendPanel, &ui.AscendInfoPanel})
    if (*p != shown) setPanel(*p, false);
  setPanel(shown, true);
}

void ascendNote(Game& game, const std::string& text) {
  const GameController& gc = game.gameController();
  game.uiController().CreateCombatText(text, gc.floatextpos, gc.floatextspeed, 60, Color::white, FloatingKind::Notice);
}

}  // namespace

void UIController::questAscendButton() {
  showOnly(*this, questAscendPanel);
  game.ascendController().updateAwarenessText();
}

void UIController::AscendInfoButton() {
  game.ascendController().updateAwarenessText();
  const Array<Ref<Node>>& guidance = game.questController().firstTimeGuidance;
  setShown(guidance, 5, false);
  setShown(guidance, 6, false);
  showOnly(*this, AscendInfoPanel);
}

void UIController::ascendButtonProceed() {
  GameController& gc = game.gameController();
  // A level equal to kAscendLevel is enough. Below it the press shows a note and returns before
  // anything is reset.
  if (gc.currentEnemyLevel < kAscendLevel) {
    ascendNote(game, "Beat level 50!");
    return;
  }
  // The reset comes first because questAscendButton, called last, refreshes the awareness text,
  // and that refresh has to run on the state the reset leaves behind.
  gc.ascendReset();
  ascendNote(game, "Ascended! Prepare for a new run!");
  newPopUP("Ascended!", Vec2{1000, 325});
  ShowPanel(kQuestPanel);
  questAscendButton();
}

}  // namespace fw
