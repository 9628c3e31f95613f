#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Ref.h"
#include "platform/routines/Scheduler.h"
#include "platform/screen/Node.h"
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
  // their progress, map quests.
  Array<int32_t> questGoalOne;
  Array<bool> questCompletedOne;
  Array<int32_t> questGoalPer, questTrackerPer;
  Array<float> questRewardPer;
  Array<bool> mapQuestCompleted;
  Array<int32_t> mapQuestTracker;
  // Guidance objects shown at first-time events (scene objects).
  Array<Ref<Node>> firstTimeGuidance;
  // Set by an ascension: the next perk reset costs no advert. Not saved.
  bool perkReset = false;
  // One row per perk; the row's child 1 holds the perk's text.
  Array<Ref<Node>> questObjPerk;
  // The Ascend Points held and earned.
  Ref<Node> AscendTotal;

  // The unlock slots 0..10: each sells, for astatine, the right of one unique
  // item to drop. Prices and claims are saved; the texts hold the eleven
  // slot texts and the information line (entry 11).
  Array<int32_t> questGoalUnl;
  Array<bool> questCompletedUnl;
  Array<Ref<Node>> questObjUnl, questTextUnl, questClaimButtonUnl;
  // The ascend slots 1..10, sold for Ascend Points; entry 0 of the texts is
  // the heading and entry 0 of the other lists belongs to no slot. Nothing
  // in play reads the claimed flags.
  Array<int32_t> questGoalAscend;
  Array<bool> questCompletedAscend;
  Array<Ref<Node>> questObjAscend, questTextAscend, questClaimButtonAscend;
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
};

}  // namespace fw
