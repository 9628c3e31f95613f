// The one-time skill quests and the progress gates.
#include <cstdint>

#include "economy/Research.h"
#include "platform/core/IntMath.h"
#include "platform/core/NumberText.h"
#include "progression/QuestController.h"
#include "progression/QuestRows.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/Refusal.h"
#include "shell/Reveal.h"
#include "shell/UIController.h"
#include "skills/SkillController.h"

namespace fw {

namespace {

// Tabs 4 and 1 index the red dots in redDotUI, while the marker indexes firstTimeGuidance. The
// per-kill quests light the same dot 4 but a marker of their own, so a claim in either list also
// puts out the dot the other one lit.
constexpr int32_t kQuestTab = 4;
constexpr int32_t kSkillTab = 1;
constexpr int32_t kClaimableMarker = 2;

// One row of kOneTime. Its position in the table is the quest's slot, and the row nodes, texts,
// goals, claim buttons and completed flags are all read by that same number. Moving a row would
// pair a stored completed flag with another quest. The goals need not ascend: slot 1 asks for
// level 100 and slot 2 for level 25.
struct OneTimeQuest {
  int32_t goal;
  const char* text;
  SkillKind kind;
};

// clang-format off
constexpr OneTimeQuest kOneTime[QuestController::kOneTimeQuests] = {
    {20, "Defeat level 20 enemy \nReward: Normal Hit Attack Skill", SkillKind::NormalHit},
    {100, "Defeat level 100 enemy \nReward: Fire Hit Attack Skill", SkillKind::FireHit},
    {25, "Defeat level 25 enemy \nReward: Faster Hit Support Skill", SkillKind::FasterHit},
    {200, "Defeat level 200 enemy \nReward: Ice Hit Attack Skill", SkillKind::FrostHit},
    {85, "Defeat level 85 enemy \nReward: Double Hit Support Skill", SkillKind::DoubleHit},
    {300, "Defeat level 300 enemy \nReward: Lightning Hit Attack Skill", SkillKind::LightningHit},
    {400, "Defeat level 400 enemy \nReward: Wind Hit Attack Skill", SkillKind::WindHit},
    {150, "Defeat level 150 enemy \nReward: More Damage Support Skill", SkillKind::MoreDamage},
    {250, "Defeat level 250 enemy \nReward: More Critital Chance Support Skill", SkillKind::MoreCritChance},
    {500, "Defeat level 500 enemy \nReward: Chaos Hit Attack Skill", SkillKind::ChaosHit},
    {350, "Defeat level 350 enemy \nReward: More Critital Multiplier Support Skill", SkillKind::MoreCritMultiplier},
    {600, "Defeat level 600 enemy \nReward: Holy Hit Attack Skill", SkillKind::HolyHit},
    {700, "Defeat level 700 enemy \nReward: Mana Leech Support Skill", SkillKind::ManaLeech},
    {50, "Defeat level 50 enemy \nReward: Shield Bash Active Skill", SkillKind::ShieldBash},
    {35, "Defeat level 35 enemy \nReward: Less Armor Support Skill", SkillKind::LessEnemyArmor},
    {55, "Defeat level 55 enemy \nReward: More Armor Support Skill", SkillKind::MoreArmor},
    {65, "Defeat level 65 enemy \nReward: Less Damage Support Skill", SkillKind::LessEnemyDamage},
    {45, "Defeat level 45 enemy \nReward: Thorns Support Skill", SkillKind::Thorns},
};
// clang-format on

// Hides the covers of every gate whose threshold `top` has reached.
template <class Opened>
void openGates(const Array<int32_t>& thresholds, int32_t top, const Array<Ref<Node>>& covers, Opened opened) {
  // A null threshold array has length zero and opens nothing.
  for (int32_t i = 0; i < thresholds.lengthOrZero(); ++i) {
    // Reaching the threshold exactly is enough: with thresholds 50, 75 and 100, a top level of 75
    // opens gates 0 and 1. The loop goes on past a closed gate, so the thresholds need no order.
    // Nothing here puts a cover back, and a repeated call just hides the same covers again.
    if (top < thresholds[i]) continue;
    setShown(covers, i, false);
    opened(i);
  }
}

}  // namespace

// Writes the goals that CheckQuestMilestone compares against, so it has to run before that check.
// A completed quest gets its row hidden and neither text nor goal, which is enough because the
// check skips completed quests.
void QuestController::PopulateQuestText() {
  for (int32_t i = 0; i < kOneTimeQuests; ++i) {
    if (questCompletedOne.entryOrZero(i)) {
      setShown(questObj, i, false);
      continue;
    }
    setShown(questObj, i, true);
    setText(questTextOne.entryOrZero(i), kOneTime[i].text);
    if (questGoalOne.inRange(i)) questGoalOne[i] = kOneTime[i].goal;
  }
}

// Marks every reached, unclaimed quest as claimable; paying out is left to ClaimQuest. Until the
// skills flag is set nothing is marked, whatever the level. The check can be repeated freely,
// since it works from the highest level reached and not from a counter.
void QuestController::CheckQuestMilestone() {
  UIController& ui = game.uiController();
  if (!flagSet(ui.newAccountMapBool, kSkillsResearched)) return;
  const int32_t top = game.gameController().MaxEnemyLevel;
  for (int32_t i = 0; i < kOneTimeQuests; ++i) {
    if (!questGoalOne.inRange(i) || top < questGoalOne[i] || questCompletedOne.entryOrZero(i)) continue;
    // Each reached row moves to the front in turn, so of several claimable quests the one with the
    // highest slot ends on top.
    if (const Ref<Node> row = questObj.entryOrZero(i)) row->setAsFirstSibling();
    setClaimable(questClaimButtonOne.entryOrZero(i), true);
    // The first quest comes with the new account's own guidance.
    if (i == 0) continue;
    setShown(ui.redDotUI, kQuestTab, true);
    setShown(firstTimeGuidance, kClaimableMarker, true);
  }
}

// Pays one quest: it records the claim, unlocks the skill copy, refreshes the skill panel and
// shows any guidance for that slot. The dot and marker go out first, even if the claim is then
// refused; the next CheckQuestMilestone lights them again if a quest other than the first is still
// claimable.
void QuestController::ClaimQuest(int32_t slot) {
  UIController& ui = game.uiController();
  setShown(ui.redDotUI, kQuestTab, false);
  setShown(firstTimeGuidance, kClaimableMarker, false);
  if (slot < 0 || slot >= kOneTimeQuests) return refuseNumber(game, "one-time quest", slot, "quest claim");
  const Ref<Node> button = questClaimButtonOne.entryOrZero(slot);
  // A slot that the completed array can't hold is turned away before anything is paid, because the
  // claim could not be recorded.
  if (!buttonTakesInput(button) || !questCompletedOne.inRange(slot)) return;

  // The claim is recorded and the button stopped before the reward, so a second press finds the
  // button dead and returns above.
  questCompletedOne[slot] = true;
  stopButton(button);
  if (const Ref<Node> row = questObj.entryOrZero(slot); row && completedParentOne)
    row->setParent(completedParentOne.get(), false);

  SkillController& skills = game.skillController();
  const SkillKind kind = kOneTime[slot].kind;
  const int32_t k = kindNumber(kind);
  // A new account owns the first Normal Hit already.
  const Ref<Skill> copy = skills.currentArray(kind).entryOrZero(slot == 0 ? 1 : 0);
  // Counted only when the copy is new: a save whose claims were lost could
  // claim a copy it owns again, and the count would pass the copies owned.
  if (copy && !copy->unlocked) bump(skills.skillpurchasedCount, k);
  if (copy) copy->unlocked = true;
  // The kind is marked as unlocked even when the array holds no such copy.
  if (skills.skillunlocked.inRange(k)) skills.skillunlocked[k] = 1;
  skills.createSingleSkill(k);
  ui.skillBuyButtonInitialize();
  setShown(ui.redDotUI, kSkillTab, true);

  combatNote("Claimed!");

  // The cases are quest slots, not skill kinds: 0 is the second Normal Hit, 1 Fire Hit and 2
  // Faster Hit. The other slots grant their skill without a pop-up.
  switch (slot) {
    case 0:
      setShown(firstTimeGuidance, 0, true);
      // The pop-up goes with the reveal, so it is left out when reveal 1 has already happened.
      if (revealPending(ui.newAccountMapBool, 1)) {
        reveal(ui.newAccountMap, ui.newAccountMapBool, 1);
        ui.newPopUP(
            "\n\nYou have acquired an active skill!\n\nActive skills modify or enhance your attack\n\nEquip this skill "
            "under the Skill panel.\n",
            {1000, 700});
      }
      break;
    case 1:
      ui.newPopUP(
          "\n\nYou have acquired the Fire Hit active skill!\n\nThis skill will burn the enemy and do damage over each "
          "turn.\n\nEquip this skill under the Skill panel.\n",
          {1000, 700});
      break;
    case 2:
      setShown(firstTimeGuidance, 1, true);
      reveal(ui.newAccountMap, ui.newAccountMapBool, 9);
      ui.newPopUP(
          "\n\nYou have acquired a support skill!\n\nSupport skills modify or enhance the active skill in the same "
          "row.\n\nEquip this skill under the Skill panel.\n",
          {1000, 700});
      break;
    default: break;
  }
}

// Opens whatever the highest enemy level has earned. The map gates also need one ascension, while
// the skill, pet, gear and pet skill gates look at the level alone.
void QuestController::mapBlockCheck() {
  const int32_t top = game.gameController().MaxEnemyLevel;
  if (game.gameController().ascendCount >= 1)
    openGates(mapQuestTracker, top, mapBlockObj, [this](int32_t i) {
      // Opening a map gate also records it as completed, beyond hiding the cover.
      if (mapQuestCompleted.inRange(i)) mapQuestCompleted[i] = true;
    });
  openGates(skillQuestTracker, top, skillBlockObj, [](int32_t) {});
  openGates(petQuestTracker, top, petBlockObj, [this](int32_t i) {
    // A pet's skill and gear buttons share the index of its cover and appear with it.
    setShown(petskillbuttons, i, true);
    setShown(petgearbuttons, i, true);
  });
  openGates(equipQuestTracker, top, equipBlockObj, [](int32_t) {});
  openGates(petskillQuestTracker, top, petskilllock, [](int32_t) {});
}

}  // namespace fw
