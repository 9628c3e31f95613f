// The quest panel's tabs and automation buttons.
#include <string>

#include "platform/core/Ref.h"
#include "progression/QuestController.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/Reveal.h"
#include "shell/UIController.h"

namespace fw {

namespace {

// Shows `shown` and hides the other sub-panels of the quest panel.
void showQuestPanel(UIController& ui, const Ref<Node>& shown) {
  // Each panel is switched by comparing its handle with `shown`, so one call opens the chosen
  // panel and closes the other five; a new sub-panel has to join this list or it stays open behind
  // the next tab.
  for (const Ref<Node>* p : {&ui.questPerkPanel, &ui.questPerPanel, &ui.questOnePanel, &ui.questUnlPanel,
                             &ui.questAscendPanel, &ui.AscendInfoPanel})
    setPanel(*p, *p == shown);
}

void whiteNote(Game& game, const std::string& text) {
  const GameController& gc = game.gameController();
  game.uiController().CreateCombatText(text, gc.floatextpos, gc.floatextspeed, 60, Color::white, FloatingKind::Notice);
}

// One automation button: locked until its research, then flips its display
// flag with the label's colour.
void toggleAuto(Game& game, int32_t gate, bool& flag, const Ref<Node>& label, const char* name, bool lockedMessage) {
  // While the gate's entry is unset the flag and label stay untouched, and without `lockedMessage`
  // the press gives no sign at all.
  if (!game.questController().questCompletedAuto.entryOrZero(gate)) {
    if (lockedMessage) whiteNote(game, "Unlock with Ascend Points!");
    return;
  }
  // The flip comes first because the colour and the note both read the new value: false becomes
  // true, the label turns green and the note ends in " Actived!".
  flag = !flag;
  if (Text* t = firstText(label)) t->color = flag ? Color::green : Color::white;
  whiteNote(game, std::string(name) + (flag ? " Actived!" : " Not Actived!"));
}

}  // namespace

void UIController::questOneButton() {
  showQuestPanel(*this, questOnePanel);
  setShown(game.questController().firstTimeGuidance, 2, false);
}

void UIController::questPerkButton() {
  showQuestPanel(*this, questPerkPanel);
  QuestController& quests = game.questController();
  setShown(quests.firstTimeGuidance, 2, false);
  quests.writeAscendTotal();
}

void UIController::questPerButton() {
  QuestController& quests = game.questController();
  setShown(quests.firstTimeGuidance, 8, false);
  // The quantities are updated before the panel is switched on.
  quests.updatePerQuestQty();
  showQuestPanel(*this, questPerPanel);
}

void UIController::questUnlButton() {
  game.questController().updateUnlCost();
  showQuestPanel(*this, questUnlPanel);
}

// The number is the button's gate in questCompletedAuto. The flag goes by reference, so toggleAuto
// changes this controller's own member, and only this first button tells the player that it is
// locked.
void UIController::autoQuestClaim() { toggleAuto(game, 0, autoClaimBool, autoClaimText, "Auto Claim", true); }
void UIController::AutoAddCall() { toggleAuto(game, 1, autoAddBool, autoAddText, "Auto Map", false); }
void UIController::autoHeroBuy() { toggleAuto(game, 2, autoBuyBool, autoBuyText, "Auto Train", false); }

}  // namespace fw
