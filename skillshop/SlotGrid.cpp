// The player's side of the skill slot grid: picking a slot, opening the card
// picker of its kind, putting a tapped card into the slot (swapping out the
// one there) and taking cards back out.
#include "progression/QuestController.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/Reveal.h"
#include "shell/UIController.h"
#include "skills/SkillCard.h"
#include "skillshop/SlotRules.h"

namespace fw {

namespace {

using skillshop::activeSlot;
using skillshop::slotExists;

bool usable(const Ref<Node>& n) { return n && !n->isDestroyed(); }

const Ref<Skill>* cardSkill(const Node& card) {
  const SkillCard* c = card.getBehaviour<SkillCard>();
  return c ? &c->skill : nullptr;
}

}  // namespace

void UIController::PopulateSkills(int32_t slotID) {
  if (!slotExists(slotID)) return;
  lastSlotPickedSkill = slotID;
  // The first-time pointers at the hero's first slots.
  const Array<Ref<Node>>& guidance = game.questController().firstTimeGuidance;
  if (slotID == 4) setShown(guidance, 0, false);
  else if (slotID == 1) setShown(guidance, 1, false);
  else if (slotID == 0) setShown(guidance, 3, false);
  skillInfo();
  showPanel(sInfoParent);
}

void UIController::openSParent() {
  const int32_t s = lastSlotPickedSkill;
  if (!slotExists(s)) return;
  const bool active = activeSlot(s);
  const Ref<Node>& list = active ? sSlotParentContent : sSlotParentSprtContent;
  if (!usable(list) || list->childCount() == 0) {
    game.gameController().floatingMessage("No skills available", Color::white);
    return;
  }
  showPanel(active ? sSlotParent : sSlotParentSprt);
  closePanel(sInfoParent);
}

void UIController::PickSkills(int32_t index, const Ref<Skill>& skill) {
  const int32_t s = lastSlotPickedSkill;
  if (!slotExists(s) || !skillSlotUIPicked.inRange(s) || !usable(skillSlotUIPicked[s])) return;
  const bool active = activeSlot(s);
  const Ref<Node>& list = active ? sSlotParentContent : sSlotParentSprtContent;
  Node& holder = *skillSlotUIPicked[s];
  // A picker stays open while another slot is picked, so the tapped card
  // may lie in the other list: only the card at `index` of this slot's
  // list that is the tapped one moves.
  Ref<Node> card;
  if (usable(list) && skill && index >= 0 && index < list->childCount()) {
    const Ref<Node>& candidate = list->child(index);
    const Ref<Skill>* s2 = cardSkill(*candidate);
    if (s2 && *s2 == skill) card = candidate;
  }
  if (card && holder.childCount() <= 1) {
    setPointerSwitch(*card, false);
    if (holder.childCount() == 1) {
      // Behind every other card, so `index` still names the tapped one.
      const Ref<Node> old = holder.child(0);
      setPointerSwitch(*old, true);
      old->setParent(list.get(), false);
    }
    card->setParent(&holder, false);
  }
  closePanel(active ? sSlotParent : sSlotParentSprt);
  skillInfo();
  showPanel(sInfoParent);
}

namespace {

// The card back to the end of the list of its copy's slot kind.
void returnCard(UIController& ui, Node& holder) {
  const Ref<Node> card = holder.child(0);
  const Ref<Skill>* skill = cardSkill(*card);
  const bool active = skill && *skill && (*skill)->SkillSlots == SkillSlots::Active;
  const Ref<Node>& list = active ? ui.sSlotParentContent : ui.sSlotParentSprtContent;
  if (!usable(list)) return;
  setPointerSwitch(*card, true);
  card->setParent(list.get(), false);
}

}  // namespace

void UIController::removeSkill() {
  const int32_t s = lastSlotPickedSkill;
  if (!slotExists(s) || !skillSlotUIPicked.inRange(s) || !usable(skillSlotUIPicked[s])) return;
  Node& holder = *skillSlotUIPicked[s];
  if (holder.childCount() == 0) return;
  returnCard(*this, holder);
  closePanel(sInfoParent);
}

void UIController::removeSkillAll() {
  for (const Ref<Node>& holder : skillSlotUIPicked)
    if (usable(holder) && holder->childCount() > 0) returnCard(*this, *holder);
}

}  // namespace fw
