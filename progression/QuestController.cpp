#include "progression/QuestController.h"

namespace fw {

QuestController::QuestController(Game& g) : game(g) {}

void QuestController::resetPerks() {
  // TODO(progression): refund the perk currency and put every perk at level 0.
}

void QuestController::CheckQuestMilestone() {
  // TODO(quests): the one-time quest check.
}

void QuestController::autoClaimPerQuest() {
  // TODO(quests): the automatic claim of per-kill quests.
}

void QuestController::CheckPerQuestMilestone() {
  // TODO(quests): the per-kill quests of the enemy's element and rarity.
}

void QuestController::mapBlockCheck() {
  // TODO(quests): the map, skill, pet and equipment unlock blocks.
}

}  // namespace fw
