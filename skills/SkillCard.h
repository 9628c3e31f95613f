// The behaviours of the skill panel: the card that stands for one owned
// skill copy, its drag behaviour, and the drop zone of a container that takes
// cards. The rows of the hero and the pets and the mastery count read the
// card in a slot container's child 0.
//
// Pointer switch. A card's canvas group decides whether the card catches
// pointer events (blocksRaycasts): off, taps and drags pass through it to
// whatever lies beneath. Cards placed into slots by a tap or at login are
// off; a dragged card is off while it moves and on again when the drag ends.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Ref.h"
#include "platform/screen/Node.h"
#include "records/Skill.h"

namespace fw {

class Game;

// Whether the card catches pointer events. A card without a canvas group
// gets one.
void setPointerSwitch(Node& card, bool on);
bool pointerSwitch(const Node& card);

class SkillCard : public Behaviour, public TapHandler {
 public:
  // Set when the card is made and never changed; the skill table owns the
  // record, the card only refers to it.
  Ref<Skill> skill;
  // The card's text element that shows the record's name.
  Ref<Node> skillname;
  // The game whose skill panel a tap goes to; set when the card is made.
  Game* game = nullptr;

  // The name step: the card shows its record's name once it first takes
  // part in a frame.
  void onFirstEnable() override;
  void onTap(const PointerEvent& e) override;
  // The tap: passes the card's position in its card list and its record to
  // the skill panel, which moves it into the picked slot.
  void UIcall();
  // The card's position among the cards of the list it lies in, or -1 when
  // it lies elsewhere (in a slot, or on its way in a drag): only a card in
  // a list can be picked for a slot, since the panel looks the position up
  // in the list.
  int32_t listIndex() const;

  std::unique_ptr<Behaviour> clone(const CloneMap& map) const override;
};

// Moves a card by dragging: out of its container while it moves, into the
// container that accepted the drop (or back where it came from) at the end.
class Draggable : public Behaviour, public DragHandler {
 public:
  // The kind of a card for dragging, and the kind of card a zone takes.
  enum class Slot : int32_t { ATK = 0, SPRT = 1, NA = 2 };

  // The container the card enters when the drag ends: its own container at
  // the start, replaced by a zone that accepts the drop.
  Ref<Node> parentToReturnTo;
  // Which zones take the card; the card set-up sets it from the card's list.
  Slot TypeofSkill = Slot::NA;

  void onDragBegin(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onDragEnd(const PointerEvent& e) override;

  std::unique_ptr<Behaviour> clone(const CloneMap& map) const override;
};

// A container that takes a dropped card of its kind while it holds nothing.
class DropZone : public Behaviour, public DropHandler {
 public:
  // The zone's position among the twelve slots of its owner.
  enum class SlotNumber : int32_t { ONE, TWO, THREE, FOUR, FIVE, SIX, SEVEN, EIGHT, NINE, TEN, ELEVEN, TWELVE };

  DropZone(Draggable::Slot type, SlotNumber id) : typeOfSlot(type), SlotID(id) {}

  const Draggable::Slot typeOfSlot;
  const SlotNumber SlotID;

  void onDrop(const PointerEvent& e) override;
};

}  // namespace fw
