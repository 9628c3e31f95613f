// The Ascend, which ends the run for its awareness, and the skill and slot
// reset that an Ascend makes free once.
#include <string>

#include "battle/BattleController.h"
#include "duels/PVPController.h"
#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "maps/MapController.h"
#include "persistence/SaveLoadController.h"
#include "platform/core/IntMath.h"
#include "platform/screen/Screen.h"
#include "platform/services/Analytics.h"
#include "platform/services/Services.h"
#include "progression/AscendController.h"
#include "progression/DailyController.h"
#include "progression/QuestController.h"
#include "records/Resources.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/Reveal.h"
#include "shell/UIController.h"
#include "shell/WorldController.h"
#include "skills/SkillController.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

constexpr int32_t kMapsRolledOnFirstAscend = 10;
// The automation research rows (town reveal objects) and the flags their
// purchase sets; an Ascend offers each row not bought yet.
constexpr int32_t kAutomationResearch[] = {32, 33, 34};
// Matched by index with kAutomationResearch: row 32 goes with flag 35, 33 with 36 and 34 with 37.
constexpr int32_t kAutomationBought[] = {35, 36, 37};
constexpr int32_t kAscendedTownNote = 135;
constexpr int32_t kMapsGuidance = 4;
constexpr int32_t kMapSlots = 12;

const char* const kMapsPopup =
    "\n\nYou have chosen to Ascend!\n\nYou can now find and use Maps.\nMaps modify the enemies stats in exchange for "
    "increased drop quantity and drop quality.\nCheck the Research panel for new opportunities too!\n";

// Overwrites each stock with its lifetime figure instead of adding to it: 120 held with a lifetime
// of 500 becomes 500. Running it twice therefore changes nothing more.
void restoreStocks(Resources& r) {
  double Resources::*const stocks[][2] = {
      {&Resources::NStone, &Resources::NStonelifetime}, {&Resources::NMarble, &Resources::NMarblelifetime},
      {&Resources::FStone, &Resources::FStonelifetime}, {&Resources::FMarble, &Resources::FMarblelifetime},
      {&Resources::IStone, &Resources::IStonelifetime}, {&Resources::IMarble, &Resources::IMarblelifetime},
      {&Resources::LStone, &Resources::LStonelifetime}, {&Resources::LMarble, &Resources::LMarblelifetime},
      {&Resources::WStone, &Resources::WStonelifetime}, {&Resources::WMarble, &Resources::WMarblelifetime},
      {&Resources::CStone, &Resources::CStonelifetime}, {&Resources::CMarble, &Resources::CMarblelifetime},
      {&Resources::HStone, &Resources::HStonelifetime}, {&Resources::HMarble, &Resources::HMarblelifetime},
  };
  for (const auto& s : stocks) r.*s[0] = r.*s[1];
}

// Stops at the shorter of count and the array's length, so 12 asked of an array of 10 writes 10
// entries.
template <class T>
void fill(const Array<T>& a, int32_t count, T value) {
  for (int32_t i = 0; i < count && i < a.lengthOrZero(); ++i) a[i] = value;
}

template <class T>
void fill(const Array<T>& a, T value) {
  fill(a, a.lengthOrZero(), value);
}

}  // namespace

// Ends the run in a fixed order: the battle is stopped, the run is banked while its levels still
// stand, stocks and stats are reset, the run records are cleared, the result is saved, and only
// then does the next battle start. Moving the clearing ahead of the banking would cost the player
// awareness.
void GameController::ascendReset() {
  Analytics* analytics = game.services().analytics.get();
  if (analytics) {
    analytics->gameOver();
    // Sent before the count goes up, so the finished run is closed under its own number and the
    // next opens under the following one: end 0, then start 1.
    analytics->levelComplete("Ascend End", ascendCount);
  }

  // Stays true through the reset, the save and the slot updates, and drops before the next battle
  // is started.
  ascending = true;
  ascendCount = wrapAdd(ascendCount, 1);
  game.dailyController().dailyTrack(8);

  BattleController& battle = game.battleController();
  battle.setOnceDOT = false;
  battle.enemyIsDeadBool = true;
  battle.newEnemySpawnBool = false;
  battle.battleSequenceEnded = true;
  battle.stopTimer = true;
  battle.startEndBattle();

  Resources* resources = game.supplyController().resources.get();
  if (resources) {
    // Locked astatine joins the free amount before it is cleared: 20 free and 5 locked become 25
    // and 0.
    resources->astatine += resources->astatinelocked;
    resources->astatinelocked = 0;
  }

  // Reads currentEnemyLevel and currentTowerLevel, so it has to come before clearRunRecords. At
  // enemy level 50 the world term is about 4.38; after the clearing it would be 1.
  game.ascendController().ascendReset();

  // The count has already been raised, so 1 means the first Ascend.
  if (ascendCount == 1)
    for (int32_t i = 0; i < kMapsRolledOnFirstAscend; ++i) game.mapController().rollMap();

  UIController& ui = game.uiController();
  if (ui.titanButtonObj) ui.titanButtonObj->setActive(true);
  fill(battle.titanLevel, 0);
  ui.updateRaidText();

  if (resources) restoreStocks(*resources);

  QuestController& quests = game.questController();
  quests.mapBlockCheck();
  quests.PopulatePerQuestText();
  StatsController& stats = game.statsController();
  stats.BaseStats();

  // An old save's count array can be shorter than the price array.
  for (int32_t i = 0; i < stats.statCost.lengthOrZero(); ++i) {
    stats.statCost[i] = 1.0;
    if (stats.statCount.inRange(i)) stats.statCount[i] = 1;
  }

  // These four lines only raise flags; slotReset is not called from here.
  game.treeController().treeReset = true;
  game.pvpController().pvpReset = true;
  quests.perkReset = true;
  slotResetbool = true;

  // The test looks at the purchase flag while the reveal names the row, so a row shown at an
  // earlier Ascend but not bought is still considered here.
  for (int32_t i = 0; i < 3; ++i)
    if (revealPending(ui.hideSupplyBool, kAutomationBought[i]))
      reveal(ui.hideSupply, ui.hideSupplyBool, kAutomationResearch[i]);
  if (revealPending(ui.hideSupplyBool, kAscendedTownNote)) reveal(ui.hideSupply, ui.hideSupplyBool, kAscendedTownNote);

  // The run records go back before the save: a file holding the banked
  // Ascend beside the finished run's levels would allow a second Ascend of
  // the same run after a crash.
  battle.towerKilledCount = 0;
  battle.enemyKilledCount = 0;
  currentPlayedTime = 0;
  clearRunRecords();
  WorldController& worlds = game.worldController();
  // clearRunRecords leaves currentBossKill alone, so the Ascend clears it itself.
  for (const Ref<World>& w : worlds.world)
    if (w) w->currentBossKill = 0;

  // A failed write shows its own message; the Ascend goes on.
  game.saveLoadController().saveSequence();

  // Comes after the clearing, so the slots are updated from the new run's values.
  for (int32_t i = 0; i < worlds.worldSlots.lengthOrZero(); ++i) {
    worlds.updateWorldSlot(i);
    worlds.updateBossSlot(i);
  }

  ascending = false;

  // Tied to the guidance entry and not to ascendCount, so the popup appears whenever that entry is
  // still pending.
  if (revealPending(ui.newAccountMapBool, kMapsGuidance)) {
    reveal(ui.newAccountMap, ui.newAccountMapBool, kMapsGuidance);
    ui.newPopUP(kMapsPopup, Vec2{1000, 700});
  }

  if (analytics) {
    analytics->gameStart();
    analytics->levelStart("Ascend Start", ascendCount);
  }

  // Placed last so that the new run's first battle finds the records cleared and already saved.
  battle.nextBattle = true;
  game.scheduler().start(&battle, battle.StartBattle(), 0, "StartBattle");
  game.screen().noteStateChanged();
}

void GameController::clearRunRecords() {
  currentEnemyLevel = 0;
  currentEnemyKill = 0;
  currentPlayerDeath = 0;
  currentTowerLevel = 0;
  currentTowerKill = 0;
  // The averages restart at 5 and 10 and their counts at 1, so these fields must not be folded
  // into a plain zeroing.
  avgBattleTime = 5;
  totalBattleTime = 0;
  countBattleTime = 1;
  avgDeathLvl = 10;
  totalDeathLvl = 0;
  countDeath = 1;
  for (const Ref<World>& w : game.worldController().world) {
    if (!w) continue;
    w->currentEnemyKill = 0;
    w->currentEnemyLevel = 0;
    w->currentTowerKill = 0;
    w->currentTowerLevel = 0;
    w->enemyKilledCount = 0;
    w->towerKilledCount = 0;
  }
}

// Leaves ascending false whatever it was on entry; a call from the middle of ascendReset would
// drop the flag too early.
void GameController::slotReset() {
  ascending = true;
  game.skillController().skillData();
  ascending = false;

  // Purchases lower the lifetime tally with the orbs held, and an old
  // save's tally can have gone below 0: the orbs held never follow it there.
  if (Resources* r = game.supplyController().resources.get()) r->orb = r->orblifetime > 0 ? r->orblifetime : 0;

  MapController& maps = game.mapController();
  // Only the first 12 map slots are cleared, while the equipment and skill arrays below are
  // cleared over their full length.
  fill(maps.mapslotcost, kMapSlots, 0.0);
  fill(maps.mapslotlevel, kMapSlots, 0);
  EquipController& equip = game.equipController();
  fill(equip.equipslotcost, 0.0);
  fill(equip.equipslotlevel, 0);
  SkillController& skills = game.skillController();
  fill(skills.skillslotcost, 0.0);
  fill(skills.skillslotlevel, 0);

  // Either list may be missing, and a card with no Text below it is passed over. The label is
  // written as a fixed 1, not taken from the levels just set to 0.
  for (const Ref<Node>* list : {&skills.sPickPanel, &skills.sPickPanelSprt}) {
    if (!*list) continue;
    for (const Ref<Node>& card : (*list)->children())
      if (Text* level = card->getBehaviourInChildren<Text>(true)) level->setText("1");
  }
}

}  // namespace fw
