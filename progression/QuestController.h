#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Ref.h"
#include "platform/routines/Scheduler.h"
#include "platform/screen/Node.h"
#include "platform/screen/SceneFields.h"
#include "records/Perk.h"

namespace fw {

class Game;

class QuestController {
 public:
  FW_SCENE_FIELD_LIST;
  explicit QuestController(Game& game);

  Game& game;

  // The perk shop's 25 perks.
  Array<Ref<Perk>> perk;
  // The quest tables (scene-sized): one-time quests, per-kill quests with
  // their progress, map quests.
  Array<int32_t> questGoalOne;
  Array<bool> questCompletedOne;
  Array<int32_t> questGoalPer, questTrackerPer;
  Array<float> questRewardPer;
  Array<bool> mapQuestCompleted;
  Array<int32_t> mapQuestTracker;
  // Guidance objects shown at first-time events (scene objects).
  FW_SCENE_NODES(firstTimeGuidance);

  // ---- One-time quests and progress gates (scene objects unless said).
  static constexpr int32_t kOneTimeQuests = 18;
  FW_SCENE_NODES(questObj);
  // The covers of the map, skill, pet, gear and pet-skill gates, and the
  // skill and gear buttons of each pet slot, shown when its gate opens.
  FW_SCENE_NODES(mapBlockObj, skillBlockObj, petBlockObj, equipBlockObj);
  FW_SCENE_NODES(petskillbuttons, petgearbuttons);
  FW_SCENE_NODES(petskilllock);
  FW_SCENE_NODES(questTextOne, questClaimButtonOne);
  // The top enemy levels that open each gate; the map ones are saved.
  Array<int32_t> skillQuestTracker, petQuestTracker, equipQuestTracker, petskillQuestTracker;
  // The list that receives the rows of claimed one-time quests.
  FW_SCENE_NODE(completedParentOne);

  // ---- Per-kill quests.
  static constexpr int32_t kPerKillQuests = 14;
  FW_SCENE_NODES(questObjPer, questTextPer, questClaimButtonPer);
  // Set by an ascension: the next perk reset costs no advert. Not saved.
  bool perkReset = false;
  // One row per perk; the row's child 1 holds the perk's text.
  FW_SCENE_NODES(questObjPerk);
  // The Ascend Points held and earned.
  FW_SCENE_NODE(AscendTotal);

  // The unlock slots 0..10: each sells, for astatine, the right of one unique
  // item to drop. Prices and claims are saved; the texts hold the eleven
  // slot texts and the information line (entry 11).
  Array<int32_t> questGoalUnl;
  Array<bool> questCompletedUnl;
  FW_SCENE_NODES(questObjUnl, questTextUnl, questClaimButtonUnl);
  // The ascend slots 1..10, sold for Ascend Points; entry 0 of the texts is
  // the heading and entry 0 of the other lists belongs to no slot. Nothing
  // in play reads the claimed flags.
  Array<int32_t> questGoalAscend;
  Array<bool> questCompletedAscend;
  FW_SCENE_NODES(questObjAscend, questTextAscend, questClaimButtonAscend);
  // Research unlocks of the automation buttons: 0 auto claim, 1 auto map,
  // 2 auto train. Saved.
  Array<bool> questCompletedAuto;

  // ---- The perk shop.
  static constexpr int32_t kPerks = 25;
  // The plus and minus buttons of perk row `slot`: buy levels (as many as the
  // perk multiplier, fewer at the cap) or sell one level back.
  void addPerk(int32_t slot);
  void removePerk(int32_t slot);
  // Applies perk `slot` where it must take effect at once (game speed,
  // per-kill quest rewards).
  void updatePerks(int32_t slot);
  // Every perk back to level 0, with one Ascend Point more than ever earned.
  void resetPerks();
  // Rewrites the per-kill quest texts with the current reward multiplier.
  void updatePerQuestQty();

  // ---- Unlock and ascend slots.
  static constexpr int32_t kUnlockSlots = 11;
  static constexpr int32_t kAscendSlots = 10;  // numbered 1..10
  void ClaimQuestUnl(int32_t slot);
  void updateUnlCost();
  void PopulateQuestAscendText();
  void ClaimQuestAscend(int32_t slot);
  void updateAscendCost();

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
  // The claim buttons of one-time quest `slot` (0..17) and per-kill quest
  // `slot` (0..13).
  void ClaimQuest(int32_t slot);
  void ClaimPerQuest(int32_t slot);
  // The per-kill quests the loops may reach: those with a tracker, a goal,
  // a reward and a row.
  int32_t perKillQuestCount() const;

  // ---- Start-up and loading.
  // All 25 perks at level 0 with their texts, bonuses, costs and caps.
  void initPerks();
  // The quest, per-kill quest, unlock and perk panels' texts.
  void PopulateQuestText();
  void PopulatePerQuestText();
  void PopulateQuestUnlText();
  void PopulateQuestPerkText();
  // Opens the gates whose threshold the top enemy level has reached; the
  // map gates only once the player has ascended.
  void mapBlockCheck();

  // The points line: Ascend Points held and earned.
  void writeAscendTotal();

 private:
  void perkRowText(int32_t slot, int32_t form);
  void combatNote(const std::string& text);
  void markClaimed(const Array<Ref<Node>>& objects, const Array<Ref<Node>>& texts, const Array<Ref<Node>>& buttons,
                   int32_t slot);
  void writeAscendSlots(bool afterClaim);
  // One list of claimable slots; `first` is its first slot.
  struct SlotList {
    const Array<int32_t>& goal;
    const Array<bool>& done;
    const Array<Ref<Node>>& objects;
    const Array<Ref<Node>>& texts;
    const Array<Ref<Node>>& buttons;
    int32_t first;
  };
  void claimSlot(const SlotList& list, int32_t slot, double& stock, const char* refusal, const char* eventName,
                 int32_t (*reprice)(int32_t), const std::function<void()>& refresh);
  void recolourClaimed(const SlotList& list);
  // The per-kill claim's two factors: the quest reward perk and the map
  // quantity.
  int32_t perkFactor() const;
  int32_t quantityFactor() const;
  void writePerQuestTexts(bool refreshed);
  Routine rollBatch(int32_t roll, void (*drop)(Game&), int32_t sprite, bool endsOffline);
  void setPerRowsShown();
};

}  // namespace fw
