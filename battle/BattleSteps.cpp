/*
 * Small helpers through which the battle routines write the combat log and the labels, look up
 * worlds and pets, start the enemy fades and zero the charge counts. They keep no state of their
 * own: each works on the controllers and nodes it reaches through its arguments. Both log
 * overloads ask logOpen first, so a line sent while the log page is closed is lost, not kept for
 * later.
 */
#include "battle/BattleSteps.h"

#include "damage/DamageController.h"
#include "maps/PetController.h"
#include "maps/PetSlot.h"
#include "shell/Game.h"
#include "shell/SlotRows.h"
#include "shell/UIController.h"
#include "shell/WorldController.h"

namespace fw::battle {

bool logOpen(Game& game) { return game.uiController().logOpened; }

void log(Game& game, const std::string& text, Color color) {
  if (logOpen(game)) game.uiController().LogText(text, color);
}

void log(Game& game, const char* text) {
  if (logOpen(game)) game.uiController().LogText(text, Color::white);
}

void setText(const Ref<Node>& label, const std::string& text) { setLabelText(label, text); }

void setRowText(const Array<Ref<Node>>& rows, int32_t slot, const std::string& text) { setRowInfo(rows, slot, text); }

World* worldRecord(Game& game, int32_t index) {
  const Array<Ref<World>>& table = game.worldController().world;
  return table.inRange(index) ? table[index].get() : nullptr;
}

PetSlot* petInCell(Game& game, int32_t cell) {
  const Ref<Node> node = at(game.petController().petSlotPicked, cell);
  // A cell counts as filled once its node has a child; the result is still null when no PetSlot is
  // found there.
  if (!node || node->isDestroyed() || node->childCount() == 0) return nullptr;
  return node->getBehaviourInChildren<PetSlot>(true);
}

void fadeEnemies(Game& game) {
  UIController& ui = game.uiController();
  DamageController& dc = game.damageController();
  Scheduler& scheduler = game.scheduler();
  // Faster play shortens the fade: at gameSpeed 2 it gets 0.5.
  const float t = 1.0f / game.battleController().gameSpeed;
  scheduler.start(&dc, ui.Fadeout(t), 0, "Fadeout");
  scheduler.start(&dc, ui.FadeoutTwo(t), 0, "FadeoutTwo");
  scheduler.start(&dc, ui.FadeoutThree(t), 0, "FadeoutThree");
  scheduler.start(&dc, ui.FadeoutFour(t), 0, "FadeoutFour");
  scheduler.start(&dc, ui.FadeoutFive(t), 0, "FadeoutFive");
}

void clearHeroCharges(Game& game) {
  DamageController& dc = game.damageController();
  dc.frenzycharge = dc.powercharge = dc.armorcharge = 0;
}

void clearEnemyCharges(Game& game) {
  DamageController& dc = game.damageController();
  dc.frenzychargeE = dc.powerchargeE = dc.armorchargeE = 0;
}

}  // namespace fw::battle
