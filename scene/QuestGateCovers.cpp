#include "scene/QuestGateCovers.h"

#include <cstdint>
#include <span>
#include <string>

#include "maps/PetController.h"
#include "platform/core/NumberText.h"
#include "progression/QuestController.h"
#include "progression/QuestGates.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"
#include "shell/UIController.h"

namespace fw {

namespace {

// A cover is the well's face, a little see-through, so that the slot it
// closes still shows faintly beneath; its lock line one line of small print.
constexpr Color kCover{kit::kWell.r, kit::kWell.g, kit::kWell.b, 0.9f};
// A pet seat's cover lets more of the seat show: the seat beneath is drawn
// greyed, the look of a control that takes no input.
constexpr Color kSeatCover{kit::kWell.r, kit::kWell.g, kit::kWell.b, 0.6f};
constexpr float kLockHeight = 40;

Array<int32_t> thresholds(std::span<const int32_t> levels) {
  Array<int32_t> a = Array<int32_t>::New(static_cast<int32_t>(levels.size()));
  for (int32_t i = 0; i < a.Length(); ++i) a[i] = levels[static_cast<size_t>(i)];
  return a;
}

// A cover seals what lies under it: a tap, press, drag or drop over it
// ends on it, even where the cover lies inside the control it closes. It
// is a layer of its own (a face with a canvas group), as a panel laid over
// a page is: what it hides is meant to be hidden.
Ref<Node> cover(const std::string& name, int32_t level) {
  Ref<Node> c = Node::create(name);
  c->addImage().color = kCover;
  c->addCanvasGroup();
  c->setSealsTouches(true);
  shrinkToFit(*addCaption(*c, "Lock", {0, 0}, {100, kLockHeight}, "Lv " + intText(level), kit::kSmallText,
                          TextAlign::MiddleCenter, kit::kPanelDim)
                   ->text());
  return c;
}

// Over `target`, as the last child of its parent, so drawn above it and
// above whatever it holds; a target without a parent leaves the cover alone.
void laidOver(const Ref<Node>& c, const Ref<Node>& target) {
  if (!target || !target->parent()) return;
  target->parent()->append(c);
  c->setPosition(target->position());
  c->setSize(target->size());
  c->setScale(target->scale());
  if (Ref<Node> lock = c->findChild("Lock")) lock->setSize(target->size().x, kLockHeight);
}

Array<Ref<Node>> covers(const char* name, const Array<int32_t>& levels) {
  Array<Ref<Node>> a = Array<Ref<Node>>::New(levels.Length());
  for (int32_t i = 0; i < a.Length(); ++i) a[i] = cover(name + intText(i), levels[i]);
  return a;
}

}  // namespace

void buildQuestGateCovers(Game& game) {
  QuestController& quests = game.questController();
  UIController& ui = game.uiController();
  const QuestGateTable& table = questGates();

  quests.mapQuestTracker = thresholds(table.map);
  if (quests.mapQuestCompleted.lengthOrZero() < quests.mapQuestTracker.Length())
    quests.mapQuestCompleted = Array<bool>::New(quests.mapQuestTracker.Length());
  quests.skillQuestTracker = thresholds(table.skill);
  quests.petQuestTracker = thresholds(table.pet);
  quests.equipQuestTracker = thresholds(table.gear);
  quests.petskillQuestTracker = thresholds(table.petSkill);

  // Over the map page's active slots, wherever that page puts them.
  quests.mapBlockObj = covers("MapGate", quests.mapQuestTracker);
  for (int32_t i = 0; i < quests.mapBlockObj.Length(); ++i)
    laidOver(quests.mapBlockObj[i], ui.mapSlotUIPicked.entryOrZero(i));

  // Hero skill slots 1..11; slot 0 is always open.
  quests.skillBlockObj = covers("SkillGate", quests.skillQuestTracker);
  for (int32_t i = 0; i < quests.skillBlockObj.Length(); ++i)
    laidOver(quests.skillBlockObj[i], ui.skillSlotUIPicked.entryOrZero(i + 1));

  // The whole skill block of each pet.
  quests.petskilllock = covers("PetSkillGate", quests.petskillQuestTracker);
  for (int32_t i = 0; i < quests.petskilllock.Length(); ++i) {
    const Ref<Node> slot = ui.skillSlotUIPicked.entryOrZero(12 * (i + 1));
    Node* block = slot ? slot->parent() : nullptr;
    if (!block) continue;
    block->append(quests.petskilllock[i]);
    quests.petskilllock[i]->setPosition(0, 0);
    quests.petskilllock[i]->setSize(block->size());
  }

  quests.equipBlockObj = covers("GearGate", quests.equipQuestTracker);
  for (int32_t i = 0; i < quests.equipBlockObj.Length(); ++i)
    laidOver(quests.equipBlockObj[i], ui.equipSlotUIPicked.entryOrZero(table.firstClosedGearHolder + i));

  const int32_t pets = quests.petQuestTracker.Length();
  quests.petBlockObj = covers("PetGate", quests.petQuestTracker);
  // The pet panel supplies each slot's skill and gear buttons.
  if (quests.petskillbuttons.lengthOrZero() < pets) quests.petskillbuttons = Array<Ref<Node>>::New(pets);
  if (quests.petgearbuttons.lengthOrZero() < pets) quests.petgearbuttons = Array<Ref<Node>>::New(pets);
  placePetGateCovers(game, game.petController().petSlotPicked);
}

void placePetGateCovers(Game& game, const Array<Ref<Node>>& petCells) {
  QuestController& quests = game.questController();
  for (int32_t i = 0; i < quests.petBlockObj.lengthOrZero(); ++i) {
    const Ref<Node> cell = petCells.entryOrZero(i);
    if (!cell) continue;
    // A seat inside the slot's button (the pet page's) is closed with its
    // whole slot, so that the slot's number opens nothing either.
    Node* slot = cell->parent();
    const Ref<Node>& c = quests.petBlockObj[i];
    laidOver(c, slot && slot->button() ? slot->shared_from_this() : cell);
    // A tap there reaches the cover, which does nothing: the slot beneath
    // shows greyed until its gate opens.
    if (slot && slot->button() && c->parent()) {
      c->image()->color = kSeatCover;
      followState(*slot,
                  [button = slot->button(), cover = std::weak_ptr<Node>(c)] {
                    const Ref<Node> held = cover.lock();
                    button->interactable = !held || !held->activeSelf();
                  },
                  {{c}});
    }
  }
}

}  // namespace fw
