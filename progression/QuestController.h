#pragma once

#include "platform/screen/Node.h"
#include "platform/core/Ref.h"
#include "platform/routines/Scheduler.h"
#include "records/Perk.h"

namespace fw {

class Game;

class QuestController {
 public:
  explicit QuestController(Game& game);

  Game& game;

  // The perk shop's 25 perks.
  Array<Ref<Perk>> perk;
  // The quest tables (scene-sized): one-time quests, per-kill quests with
  // their progress, map quests, unlock quests, ascension quests.
  Array<int32_t> questGoalOne;
  Array<bool> questCompletedOne;
  Array<int32_t> questGoalPer, questTrackerPer;
  Array<float> questRewardPer;
  Array<bool> mapQuestCompleted;
  Array<int32_t> mapQuestTracker;
  Array<int32_t> questGoalUnl;
  Array<bool> questCompletedUnl;
  Array<int32_t> questGoalAscend;
  Array<bool> questCompletedAscend, questCompletedAuto;
  // Guidance objects shown at first-time events (scene objects).
  Array<Ref<Node>> firstTimeGuidance;
  // Set by an ascension: the next perk reset costs no advert. Not saved.
  bool perkReset = false;

  // Every perk back to level 0 with the perk currency refunded.
  void resetPerks();

  // `roll` gear, map or pet-piece drops with a flying loot icon, 0.05 plain
  // seconds apart; run on the object that starts them.
  Routine rollequip(int32_t roll);
  Routine rollmap(int32_t roll);
  Routine rollpet(int32_t roll);

  // The one-time quest check and the automatic claim of per-kill quests,
  // run by every battle end in this order.
  void CheckQuestMilestone();
  void autoClaimPerQuest();
  // Advances the per-kill quests for the enemy just fought.
  void CheckPerQuestMilestone();

  // ---- Start-up and loading.
  // All 25 perks at level 0 with their texts, bonuses, costs and caps.
  void initPerks();
  // The quest, per-kill quest, unlock and perk panels' texts.
  void PopulateQuestText();
  void PopulatePerQuestText();
  void PopulateQuestUnlText();
  void PopulateQuestPerkText();
  // Hides the unlock blocks whose level the top world level has reached.
  void mapBlockCheck();
};

}  // namespace fw
