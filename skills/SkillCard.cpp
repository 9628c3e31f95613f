#include "skills/SkillCard.h"

#include "shell/Game.h"
#include "shell/UIController.h"

namespace fw {

void setPointerSwitch(Node& card, bool on) { card.addCanvasGroup().blocksRaycasts = on; }

bool pointerSwitch(const Node& card) { return !card.canvasGroup() || card.canvasGroup()->blocksRaycasts; }

// ---------------------------------------------------------------------------
// SkillCard

void SkillCard::onFirstEnable() {
  Text* name = skillname ? skillname->text() : nullptr;
  if (!name || !skill) return;
  name->setText(skill->name.str());
  // The one name too long for the template's size.
  if (name->text() == "Lightning Hit") name->fontSize = 38;
}

void SkillCard::onTap(const PointerEvent&) { UIcall(); }

int32_t SkillCard::listIndex() const {
  if (!game) return -1;
  const UIController& ui = game->uiController();
  const Node* container = node().parent();
  if (!container) return -1;
  if (container != ui.sSlotParentContent.get() && container != ui.sSlotParentSprtContent.get()) return -1;
  return node().siblingIndex();
}

void SkillCard::UIcall() {
  if (!game) return;
  UIController& ui = game->uiController();
  // The panel takes the position from the picked slot's list; a card in a
  // slot passing its place there would move some other card of the list.
  // A card dragged into a slot catches the taps there again once the drag
  // ends: a tap on it opens its slot's information, as a tap on the slot
  // does.
  const int32_t index = listIndex();
  if (index >= 0) {
    ui.PickSkills(index, skill);
    return;
  }
  const Node* container = node().parent();
  for (int32_t s = 0; container && s < ui.skillSlotUIPicked.lengthOrZero(); ++s)
    if (ui.skillSlotUIPicked[s].get() == container) {
      ui.PopulateSkills(s);
      return;
    }
}

std::unique_ptr<Behaviour> SkillCard::clone(const CloneMap& map) const {
  auto c = std::make_unique<SkillCard>();
  c->skill = skill;
  c->skillname = map(skillname);
  c->game = game;
  return c;
}

// ---------------------------------------------------------------------------
// Draggable

void Draggable::onDragBegin(const PointerEvent&) {
  Node* container = node().parent();
  if (!container) return;
  parentToReturnTo = container->shared_from_this();
  // Out of its list or slot, drawn over them while it moves.
  if (Node* above = container->parent()) node().setParent(above, true);
  setPointerSwitch(node(), false);
}

void Draggable::onDrag(const PointerEvent& e) { node().setWorldPosition(e.position); }

void Draggable::onDragEnd(const PointerEvent&) {
  if (parentToReturnTo && !parentToReturnTo->isDestroyed()) node().setParent(parentToReturnTo.get(), true);
  setPointerSwitch(node(), true);
}

std::unique_ptr<Behaviour> Draggable::clone(const CloneMap& map) const {
  auto c = std::make_unique<Draggable>();
  c->parentToReturnTo = map(parentToReturnTo);
  c->TypeofSkill = TypeofSkill;
  return c;
}

// ---------------------------------------------------------------------------
// DropZone

void DropZone::onDrop(const PointerEvent& e) {
  Draggable* card = e.dragged ? e.dragged->getBehaviour<Draggable>() : nullptr;
  if (!card || typeOfSlot != card->TypeofSkill) return;
  // A zone holds its card as its only child, so one with anything in it is
  // taken; NA takes nothing, not even a card of kind NA.
  if (typeOfSlot == Draggable::Slot::NA || node().childCount() != 0) return;
  card->parentToReturnTo = node().shared_from_this();
}

}  // namespace fw
