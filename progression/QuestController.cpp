#include "progression/QuestController.h"

namespace fw {

QuestController::QuestController(Game& g) : game(g) {}

void QuestController::resetPerks() {
  // TODO(progression): refund the perk currency and put every perk at level 0.
}

Routine QuestController::rollequip(int32_t roll) {
  // TODO(progression): `roll` gear drops 0.05 s apart; clears offlineInProgress.
  (void)roll;
  co_return;
}

Routine QuestController::rollmap(int32_t roll) {
  // TODO(progression): `roll` map drops 0.05 s apart; clears offlineInProgress.
  (void)roll;
  co_return;
}

Routine QuestController::rollpet(int32_t roll) {
  // TODO(progression): `roll` pet-piece drops 0.05 s apart.
  (void)roll;
  co_return;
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


void QuestController::initPerks() {
  // TODO(quests): the 25 perks at level 0 with their texts, costs and caps.
}

void QuestController::PopulateQuestText() {
  // TODO(quests): the one-time quest texts.
}

void QuestController::PopulatePerQuestText() {
  // TODO(quests): the per-kill quest texts.
}

void QuestController::PopulateQuestUnlText() {
  // TODO(quests): the astatine unlock slots.
}

void QuestController::PopulateQuestPerkText() {
  // TODO(quests): the perk panel.
}

void QuestController::mapBlockCheck() {
  // TODO(quests): the unlock blocks the top world level has reached.
}

}  // namespace fw
