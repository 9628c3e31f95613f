// The component of a skill card: the player's copy of a skill that the card
// stands for. The rows of the hero and the pets and the mastery count read
// the card in a slot container's child 0.
#pragma once

#include "platform/screen/Node.h"
#include "platform/core/Ref.h"
#include "records/Skill.h"

namespace fw {

class SkillCard : public Behaviour {
 public:
  // Set when the card is made and never changed; the skill table owns the
  // record, the card only refers to it.
  Ref<Skill> skill;
  // The card's text element that shows the record's name.
  Ref<Node> skillname;
  // TODO(skills-cards): the tap that passes the card's child index to the
  // skill panel, and the copy that a card made from the template gets.
};

}  // namespace fw
