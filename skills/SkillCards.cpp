// The skill cards: one per owned copy, made into the active or the support
// card list at login and after a purchase or a quest reward, and put back
// into the slots that the save names.
#include <string>

#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/screen/Screen.h"
#include "shell/Game.h"
#include "shell/UIController.h"
#include "skills/SkillCard.h"
#include "skills/SkillController.h"

namespace fw {

namespace {

constexpr int32_t kCopies = 3;
constexpr int32_t kSlotsPerOwner = 12;

// The hits and Shield Bash go to the active list, the other supports to the
// support list.
bool activeKind(SkillKind kind) { return kind <= SkillKind::HolyHit || kind == SkillKind::ShieldBash; }

Color kindTint(SkillKind kind) {
  switch (kind) {
    case SkillKind::NormalHit: return Color::grey;
    case SkillKind::FireHit: return Color::red;
    case SkillKind::FrostHit: return Color::cyan;
    case SkillKind::LightningHit: return Color::yellow;
    case SkillKind::WindHit: return Color::green;
    case SkillKind::ChaosHit: return Color::magenta;
    case SkillKind::HolyHit: return Color::fromBytes(255, 111, 0);
    case SkillKind::ShieldBash: return Color::fromBytes(102, 69, 142);
    default: return Color::fromBytes(195, 195, 195);  // every support
  }
}

bool usable(const Ref<Node>& n) { return n && !n->isDestroyed(); }

// The first card of `list` whose record bears `name`, or null.
Ref<Node> firstCardNamed(const Ref<Node>& list, const std::string& name) {
  if (!usable(list)) return nullptr;
  for (int32_t j = 0; j < list->childCount(); ++j) {
    const Ref<Node>& n = list->child(j);
    const SkillCard* card = n->getBehaviour<SkillCard>();
    if (card && card->skill && card->skill->name == name) return n;
  }
  return nullptr;
}

}  // namespace

const Ref<Node>& SkillController::cardList(SkillKind kind) const {
  return activeKind(kind) ? sPickPanel : sPickPanelSprt;
}

void SkillController::setUpCard(SkillKind kind, int copy) {
  const Ref<Node>& list = cardList(kind);
  Screen& screen = game.screen();
  if (!usable(list) || !screen.hasTemplate(sTemplate)) {
    game.log().failure("No skill card for kind " + intText(kindNumber(kind)) +
                       ": the skill panel has no card list or template");
    return;
  }
  const Ref<Skill>& skill = currentArray(kind)[copy];
  Ref<Node> card = screen.instantiate(sTemplate, *list);
  SkillCard* sc = card->getBehaviour<SkillCard>();
  if (!sc) sc = &card->addBehaviour<SkillCard>();
  sc->skill = skill;
  sc->game = &game;
  skill->created = true;
  if (Text* level = card->getBehaviourInChildren<Text>(true)) level->setText(intText(skill->level));
  if (Image* image = card->getBehaviourInChildren<Image>(true)) image->color = kindTint(kind);
  // One template serves both lists; the list decides which zones take it.
  if (Draggable* drag = card->getBehaviour<Draggable>())
    drag->TypeofSkill = list == sPickPanel ? Draggable::Slot::ATK : Draggable::Slot::SPRT;
  cards_.push_back(card);
}

void SkillController::createSkill() {
  // A second load in one game would otherwise keep the first run's cards:
  // cards of records the load replaced, and a second card per record in
  // the lists and in the slots.
  for (const Ref<Node>& card : cards_) card->destroy();
  cards_.clear();

  for (int copy = 0; copy < kCopies; ++copy)
    for (SkillKind kind : kSkillKinds) {
      const Array<Ref<Skill>>& copies = currentArray(kind);
      if (copies.inRange(copy) && copies[copy] && copies[copy]->unlocked) setUpCard(kind, copy);
    }
  fillSkills();
}

void SkillController::fillSkills() {
  UIController& ui = game.uiController();
  const Array<String>* lists[] = {&SkillCardActiveName, &SkillCardActiveNamePetOne, &SkillCardActiveNamePetTwo,
                                  &SkillCardActiveNamePetThree, &SkillCardActiveNamePetFour};
  for (int owner = 0; owner < 5; ++owner) {
    const Array<String>& names = *lists[owner];
    for (int32_t i = 0; i < kSlotsPerOwner && names.inRange(i); ++i) {
      const String& name = names[i];
      const int32_t slot = kSlotsPerOwner * owner + i;
      if (name.empty() || !ui.skillSlotUIPicked.inRange(slot) || !usable(ui.skillSlotUIPicked[slot])) continue;
      Node& container = *ui.skillSlotUIPicked[slot];
      // Both lists are walked; a kind's cards all live in one of them.
      for (const Ref<Node>* list : {&ui.sSlotParentContent, &ui.sSlotParentSprtContent})
        if (Ref<Node> card = firstCardNamed(*list, name.str())) {
          setPointerSwitch(*card, false);
          card->setParent(&container, true);
        }
    }
  }
}

void SkillController::createSingleSkill(int32_t slot) {
  if (slot < 0 || slot >= kSkillKindCount) return;
  const SkillKind kind = kSkillKinds[static_cast<size_t>(slot)];
  const Array<Ref<Skill>>& copies = currentArray(kind);
  for (int copy = 0; copy < kCopies; ++copy)
    if (copies.inRange(copy) && copies[copy] && copies[copy]->unlocked && !copies[copy]->created) setUpCard(kind, copy);
}

}  // namespace fw
