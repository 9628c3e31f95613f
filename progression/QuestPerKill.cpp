// The per-kill quests: repeatable counters that pay once per whole goal.
#include <algorithm>
#include <cstdint>
#include <string>

#include "economy/SupplyController.h"
#include "maps/InventoryController.h"
#include "maps/MapController.h"
#include "platform/core/IntMath.h"
#include "platform/core/NumberText.h"
#include "platform/services/Analytics.h"
#include "platform/services/Services.h"
#include "progression/AscendController.h"
#include "progression/DailyController.h"
#include "progression/QuestController.h"
#include "progression/QuestRows.h"
#include "records/Elements.h"
#include "records/MapItem.h"
#include "records/Rebirth.h"
#include "records/Resources.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/Refusal.h"
#include "shell/Reveal.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

// The dot is shared with the one-time quests, but marker 8 belongs to this list.
constexpr int32_t kQuestTab = 4;
constexpr int32_t kClaimableMarker = 8;
// Indexes hideSupplyBool. The seven rock quests, slots 0 to 6, neither count nor show until this
// flag is set.
constexpr int32_t kRockIdResearched = 9;
constexpr int32_t kFirstQuestFlag = 12;
constexpr int32_t kAutoClaimToggle = 16;
// The next three are slots in kPerKill. Code below singles them out by number, so they must move
// together with the table's rows.
constexpr int32_t kBossQuest = 11;
constexpr int32_t kDeathQuest = 12;
constexpr int32_t kNonCommonQuest = 13;
constexpr int32_t kQuestRewardPerk = 24;
constexpr int32_t kQuestClaimTask = 6;

// One row of the quest table. The goal and reward are copied into the controller's arrays by
// PopulatePerQuestText, and the claim works from those copies. The pointer to member picks which
// resource is paid, so most rows share one payment path.
struct PerKillQuest {
  int32_t goal;
  float reward;
  double Resources::*paidInto;  // null: a drop batch
  const char* eventWords;
  const char* rewardWords;
  const char* refreshedWords;
};

// clang-format off
constexpr PerKillQuest kPerKill[QuestController::kPerKillQuests] = {
    {10, 5, &Resources::normalRock, " Normal enemies \nReward: ", " Normal Rocks (affected by Map quantity)", " Normal Rocks  |  Claim: "},
    {10, 5, &Resources::fireRock, " Fire enemies \nReward: ", " Fire Rocks (affected by Map quantity)", " Fire Rocks  |  Claim: "},
    {10, 5, &Resources::IceRock, " Ice enemies \nReward: ", " Ice Rocks (affected by Map quantity)", " Ice Rocks  |  Claim: "},
    {10, 5, &Resources::LightningRock, " Lightning enemies \nReward: ", " Lightning Rocks (affected by Map quantity)", " Lightning Rocks  |  Claim: "},
    {10, 5, &Resources::WindRock, " Wind enemies \nReward: ", " Wind Rocks (affected by Map quantity)", " Wind Rocks  |  Claim: "},
    {10, 5, &Resources::ChaosRock, " Chaos enemies \nReward: ", " Chaos Rocks (affected by Map quantity)", " Chaos Rocks  |  Claim: "},
    {10, 5, &Resources::HolyRock, " Holy enemies \nReward: ", " Holy Rocks (affected by Map quantity)", " Holy Rocks  |  Claim: "},
    {10, 5, &Resources::coin, " Common enemies \nReward: ", " Ores (affected by Map quantity)", " Ores  |  Claim: "},
    {10, 10, &Resources::coin, " Magic enemies \nReward: ", " Ores (affected by Map quantity)", " Ores  |  Claim: "},
    {10, 15, &Resources::coin, " Rare enemies \nReward: ", " Ores (affected by Map quantity)", " Ores  |  Claim: "},
    {10, 20, &Resources::coin, " Unique enemies \nReward: ", " Ores (affected by Map quantity)", " Ores  |  Claim: "},
    {5, 1, nullptr, " Boss enemies \nReward: ", " Gear Drop(s)", " Gear Drop(s)  |  Claim: "},
    {5, 100, &Resources::soul, " times \nReward: ", " Souls (affected by Map quantity)", " Souls  |  Claim: "},
    {50, 1, nullptr, " non-common enemies \nReward: ", " Map(s)", " Maps(s)  |  Claim: "},
};
// clang-format on

bool isDropBatch(int32_t q) { return q == kBossQuest || q == kNonCommonQuest; }

}  // namespace

// The shortest of the three arrays and the table sets the limit, so a loop up to this count may
// index all of them unchecked. A missing array makes it 0 and the loops do nothing.
int32_t QuestController::perKillQuestCount() const {
  // Longer stored arrays reach no row: the rows and the table end at 14.
  return std::min(
      {questTrackerPer.lengthOrZero(), questGoalPer.lengthOrZero(), questRewardPer.lengthOrZero(), kPerKillQuests});
}

// Turns the perk's bonus in percent into a whole multiplier: a total of 300 gives 4. Without the
// perk the factor is 1, so rewards stay at their base.
int32_t QuestController::perkFactor() const {
  const Ref<Perk> p = perk.entryOrZero(kQuestRewardPerk);
  const float total = p ? static_cast<float>(p->totalBonus()) : 0.0f;
  return toIntSat(total / 100.0f + 1.0f);
}

// The map quantity counts in full hundreds: 99 gives 1, 250 gives 3. Without a map sum the factor
// is 1.
int32_t QuestController::quantityFactor() const {
  const Ref<MapItem>& maps = game.mapController().mapAdditive;
  return (maps ? maps->quantity : 0) / 100 + 1;
}

// Builds each row's caption in one of two forms. The plain form shows the base reward times the
// quantity factor; the refreshed form adds the perk factor and the number of goals ready to claim.
// With a quantity factor of 3 and a perk factor of 2, the 100 souls read as 300 plain and 600
// refreshed.
void QuestController::writePerQuestTexts(bool refreshed) {
  const int32_t p = refreshed ? perkFactor() : 1;
  const int32_t q = quantityFactor();
  for (int32_t i = 0; i < perKillQuestCount(); ++i) {
    const PerKillQuest& row = kPerKill[i];
    const int32_t reward = toIntSat(questRewardPer[i]);
    int32_t shown = 0;
    // Gear and map drops leave the quantity factor out, just as ClaimPerQuest does when it rolls
    // them. The two must agree, or the caption promises another amount than is paid.
    if (!refreshed) shown = isDropBatch(i) ? reward : wrapMul(reward, q);
    else if (isDropBatch(i)) shown = toIntSat(questRewardPer[i] * static_cast<float>(p));
    else shown = toIntSat(questRewardPer[i] * static_cast<float>(p) * static_cast<float>(q));
    std::string t = (i == kDeathQuest ? "Die " : "Defeat ") + intText(questGoalPer[i]) + row.eventWords +
                    intText(shown) + (refreshed ? row.refreshedWords : row.rewardWords);
    // Shows how many whole goals one claim would pay: 23 counted towards a goal of 5 reads 4. The
    // test keeps an unset goal of 0 from dividing.
    if (refreshed) t += intText(questGoalPer[i] > 0 ? questTrackerPer[i] / questGoalPer[i] : 0);
    setText(questTextPer.entryOrZero(i), std::move(t));
  }
}

// The rows appear under the same conditions that CheckPerQuestMilestone counts under: ascension
// for the boss and non-common quests, the research flag for the rocks. The other rows are left as
// they are.
void QuestController::setPerRowsShown() {
  const bool ascended = game.gameController().ascendCount >= 1;
  setShown(questObjPer, kBossQuest, ascended);
  setShown(questObjPer, kNonCommonQuest, ascended);
  const bool rocks = flagSet(game.uiController().hideSupplyBool, kRockIdResearched);
  for (int32_t i = 0; i <= 6; ++i) setShown(questObjPer, i, rocks);
}

void QuestController::PopulatePerQuestText() {
  // The tracker's length is left out of this bound, so goals and rewards are filled in even where
  // the tracker is shorter.
  for (int32_t i = 0; i < std::min({questGoalPer.lengthOrZero(), questRewardPer.lengthOrZero(), kPerKillQuests}); ++i) {
    questGoalPer[i] = kPerKill[i].goal;
    questRewardPer[i] = kPerKill[i].reward;
  }
  // Must follow the loop above, because the captions read the goals and rewards from the arrays.
  writePerQuestTexts(false);
  // Greys every button but leaves the counts alone, so a goal already reached becomes claimable
  // again at the next CheckPerQuestMilestone.
  for (int32_t i = 0; i < kPerKillQuests; ++i) setClaimable(questClaimButtonPer.entryOrZero(i), false);
  setPerRowsShown();
}

void QuestController::updatePerQuestQty() { writePerQuestTexts(true); }

// Counts one kill, then marks every quest whose goal is reached. It reads the element and rarity
// from the statistics controller, so it must run while those still describe the killed enemy. One
// kill can raise three counters: its element, its rarity and the non-common quest. The death quest
// is not raised here, but its count is checked with the rest.
void QuestController::CheckPerQuestMilestone() {
  const StatsController& stats = game.statsController();
  const bool ascended = game.gameController().ascendCount >= 1;
  if (flagSet(game.uiController().hideSupplyBool, kRockIdResearched)) {
    // The element's number is used directly as the quest slot; a value outside 0 to 6 belongs to
    // no rock quest.
    const int32_t e = static_cast<int32_t>(stats.elementType);
    if (e >= 0 && e <= 6) bump(questTrackerPer, e);
  }
  switch (stats.rarityType) {
    case RarityType::Common: bump(questTrackerPer, 7); break;
    case RarityType::Magic:
    case RarityType::Rare:
    case RarityType::Unique:
      // Maps Magic, Rare and Unique to slots 8, 9 and 10, which relies on the three being
      // consecutive in RarityType.
      bump(questTrackerPer, 8 + static_cast<int32_t>(stats.rarityType) - static_cast<int32_t>(RarityType::Magic));
      if (ascended) bump(questTrackerPer, kNonCommonQuest);
      break;
    case RarityType::Boss:
      // Before the first ascension a boss kill counts towards no rarity quest.
      if (ascended) {
        bump(questTrackerPer, kBossQuest);
        bump(questTrackerPer, kNonCommonQuest);
      }
      break;
    default: break;
  }

  UIController& ui = game.uiController();
  const bool autoClaim = game.inventoryController().autoToggle.entryOrZero(kAutoClaimToggle);
  for (int32_t i = 0; i < perKillQuestCount(); ++i) {
    // A goal never written (or a damaged one) is never reached.
    if (questGoalPer[i] <= 0 || questTrackerPer[i] < questGoalPer[i]) continue;
    if (const Ref<Node> row = questObjPer.entryOrZero(i)) row->setAsFirstSibling();
    const Ref<Node> button = questClaimButtonPer.entryOrZero(i);
    setActive(button, true);
    // The button is enabled even with auto-claim on, because ClaimPerQuest turns away a button
    // that takes no input. Auto-claim leaves out just the dot and the marker.
    setClaimable(button, true);
    if (!autoClaim) {
      setShown(ui.redDotUI, kQuestTab, true);
      setShown(firstTimeGuidance, kClaimableMarker, true);
    }
    // One pending flag guards the tutorial step, both reveals and the pop-up, so they come
    // together.
    if (revealPending(ui.newAccountMapBool, kFirstQuestFlag)) {
      if (Analytics* a = game.services().analytics.get()) a->tutorialStep(3);
      reveal(ui.newAccountMap, ui.newAccountMapBool, 3);
      reveal(ui.newAccountMap, ui.newAccountMapBool, kFirstQuestFlag);
      ui.newPopUP("\n\nYou have completed your first quest!\n\nOn-going quests will persist after you claim them.",
                  {1000, 500});
    }
  }
  // Repeated at each check, so rows opened by an ascension or by research show up without a new
  // call to PopulatePerQuestText.
  setPerRowsShown();
}

void QuestController::autoClaimPerQuest() {
  if (!game.inventoryController().autoToggle.entryOrZero(kAutoClaimToggle)) return;
  // Tries every slot and leaves it to ClaimPerQuest to turn away those that are not ready.
  for (int32_t i = 0; i < kPerKillQuests; ++i) ClaimPerQuest(i);
}

// Pays all whole goals on the counter at once and keeps the rest. With 27 kills on a goal of 10,
// two goals are paid and 7 kills stay. For the Magic quest, with a perk factor of 2 and a quantity
// factor of 3, that is 10 x 2 x 2 x 3 = 120 ores.
void QuestController::ClaimPerQuest(int32_t slot) {
  UIController& ui = game.uiController();
  setShown(ui.redDotUI, kQuestTab, false);
  setShown(firstTimeGuidance, kClaimableMarker, false);
  const int32_t p = perkFactor();
  if (slot < 0 || slot >= kPerKillQuests) return refuseNumber(game, "per-kill quest", slot, "quest claim");
  const Ref<Node> button = questClaimButtonPer.entryOrZero(slot);
  // The slot is compared with the count before the goal is read, and a goal of 0 or less stops
  // here, which keeps the division below valid.
  if (!buttonTakesInput(button) || slot >= perKillQuestCount() || questGoalPer[slot] <= 0) return;
  // Without a button on the screen only a reached goal is claimed.
  if (!button && questTrackerPer[slot] < questGoalPer[slot]) return;

  // The claims have to be taken before the next line cuts the counter down to its remainder.
  const int32_t claims = questTrackerPer[slot] / questGoalPer[slot];
  questTrackerPer[slot] %= questGoalPer[slot];
  const PerKillQuest& row = kPerKill[slot];
  if (row.paidInto) {
    const float amount = questRewardPer[slot] * static_cast<float>(p) * static_cast<float>(claims) *
                         static_cast<float>(quantityFactor());
    if (Resources* r = game.supplyController().resources.get()) r->*row.paidInto += static_cast<double>(amount);
  } else {
    // Drops are rolled by a routine over time, so the claim returns before they have all landed.
    // Two claims at a perk factor of 2 start a batch of four.
    Routine batch = slot == kBossQuest ? rollequip(wrapMul(claims, p)) : rollmap(wrapMul(claims, p));
    game.scheduler().start(this, std::move(batch), 0, slot == kBossQuest ? "rollequip" : "rollmap");
  }
  // One press counts as one claim for the daily task and the rebirth total, however many goals it
  // paid.
  game.dailyController().dailyTrack(kQuestClaimTask);
  if (Rebirth* r = game.ascendController().rebirth.get()) r->questTotal += 1;

  if (const Ref<Node> r = questObjPer.entryOrZero(slot)) r->setAsLastSibling();
  // The remainder is below the goal, so the button stays grey until a later check finds the goal
  // reached again.
  setClaimable(button, false);
}

}  // namespace fw
