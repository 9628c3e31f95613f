// The battle mode buttons and the progress gates.
//
// Every button only changes request flags, which the running battle applies
// when it ends; only leaving a raid, titan or dungeon during its own battle,
// and a surrender, end the running battle at once.
//
//   the requests ......... isRequested, refuseEngaged, endAtOnce
//   the buttons .......... towerbutton, mirrorbutton, raid/titan/dungeon
//                          FIGHT and EXIT, surrenderButton, the dungeon
//                          level buttons
//   the slot rows ........ updateRaidText
//   gating ............... displayUnlockedControls, progressionUnlocks
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <string>

#include "battle/BattleSteps.h"
#include "economy/SupplyController.h"
#include "maps/PetController.h"
#include "platform/core/IntMath.h"
#include "platform/core/NumberText.h"
#include "platform/services/Services.h"
#include "records/PvpStats.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/Reveal.h"
#include "shell/SlotRows.h"
#include "shell/UIController.h"
#include "shell/WorldController.h"
#include "stats/ElementMembers.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

using battle::at;
using battle::put;

void message(Game& game, const std::string& text) { game.gameController().floatingMessage(text, Color::white); }

// The three slot modes differ only in their flags, rows and texts.
struct SlotMode {
  // Pointers to members, so that one function serves all three modes. `requested` is the flag the
  // button changes; EndBattle copies it to `active` for the next battle.
  bool BattleController::*requested;
  bool BattleController::*active;
  int32_t BattleController::*slot;
  Array<Ref<Node>> UIController::*rows;
  // The two other slot modes, in the order in which they are tested for a refusal.
  BattleMode refusals[2];
  const char* engaged;
  const char* terminated;
};

// clang-format off
constexpr SlotMode kRaid{&BattleController::raidSet, &BattleController::raid, &BattleController::raidSlot,
                         &UIController::raidSlots, {BattleMode::Dungeon, BattleMode::Titan},
                         "Raid mode engaged!", "Raid mode terminated!"};
constexpr SlotMode kTitan{&BattleController::titanSet, &BattleController::titan, &BattleController::titanSlot,
                          &UIController::titanSlots, {BattleMode::Dungeon, BattleMode::Raid},
                          "Titan mode engaged!", "Titan mode terminated!"};
constexpr SlotMode kDungeon{&BattleController::dungeonSet, &BattleController::dungeon, &BattleController::dungeonSlot,
                            &UIController::dungeonSlots, {BattleMode::Raid, BattleMode::Titan},
                            "Dungeon mode engaged!", "Dungeon mode terminated!"};
// clang-format on

void slotModeButton(UIController& ui, const SlotMode& m, int32_t slot) {
  // The same button enters and leaves the mode: a set request means EXIT, a clear one FIGHT.
  BattleController& battle = ui.game.battleController();
  // Tested before anything is changed, so a refused press leaves flags and rows as they were. Only
  // the other slot modes refuse; a tower, mirror or boss request is simply cleared further down.
  if (battle.refuseEngaged({m.refusals[0], m.refusals[1]})) return;
  const Array<Ref<Node>>& rows = ui.*m.rows;
  if (battle.*m.requested) {
    // Entering hid the buttons of the other rows, so leaving has to bring back all of them.
    for (int32_t i = 0; i < rows.lengthOrZero(); ++i) showRowButton(rows, i, true);
    battle.*m.requested = false;
    setRowCaption(rows, slot, "FIGHT");
    message(ui.game, m.terminated);
    // After its own time-out the battle end is already leaving this mode.
    if (battle.*m.active && !battle.timeRanOut) battle.endAtOnce();
    return;
  }
  // All buttons are hidden first and the chosen row's is shown again below as EXIT. While the mode
  // is requested, the player thus has to leave it before choosing another slot.
  for (int32_t i = 0; i < rows.lengthOrZero(); ++i) showRowButton(rows, i, false);
  // The running battle keeps its mode; the request takes effect when EndBattle copies it to the
  // active flag.
  battle.*m.requested = true;
  battle.legendaryTowerSet = false;
  setLabelColour(ui.towerButtonText, Color::white);
  battle.mirrorSet = false;
  setLabelColour(ui.mirrorButtonText, Color::white);
  // The boss request and its button go together: where this file clears bossSet, resetButton
  // follows.
  battle.bossSet = false;
  ui.game.worldController().resetButton();
  // setUpMode reads the slot at the next battle start to find the level and the row to write.
  battle.*m.slot = slot;
  showRowButton(rows, slot, true);
  setRowCaption(rows, slot, "EXIT");
  message(ui.game, m.engaged);
}

// The tower and the mirror: each on clears the other and a boss request.
struct DuelMode {
  // kTower and kMirror hold the same two flags and labels with the roles swapped, which lets
  // toggleButton clear the rival without knowing which mode it serves.
  bool BattleController::*requested;
  bool BattleController::*other;
  // Green while the mode is requested, white otherwise.
  Ref<Node> UIController::*label;
  Ref<Node> UIController::*otherLabel;
  const char* engaged;
  const char* terminated;
};

// clang-format off
constexpr DuelMode kTower{&BattleController::legendaryTowerSet, &BattleController::mirrorSet,
                          &UIController::towerButtonText, &UIController::mirrorButtonText, "Tower mode engaged!",
                          "Tower mode terminated!"};
constexpr DuelMode kMirror{&BattleController::mirrorSet, &BattleController::legendaryTowerSet,
                           &UIController::mirrorButtonText, &UIController::towerButtonText, "Mirror mode engaged!",
                           "Mirror mode terminated!"};
// clang-format on

void toggleButton(UIController& ui, const DuelMode& m) {
  // Switching off only clears the request. Unlike slotModeButton, this does not end the running
  // battle, which is fought out in its mode.
  BattleController& battle = ui.game.battleController();
  // The player must leave a slot mode by its own EXIT button, because its row buttons and caption
  // are put back there and not here.
  if (battle.refuseEngaged({BattleMode::Raid, BattleMode::Dungeon, BattleMode::Titan})) return;
  if (battle.*m.requested) {
    battle.*m.requested = false;
    setLabelColour(ui.*m.label, Color::white);
    message(ui.game, m.terminated);
    return;
  }
  battle.*m.requested = true;
  battle.*m.other = false;
  battle.bossSet = false;
  ui.game.worldController().resetButton();
  setLabelColour(ui.*m.label, Color::green);
  setLabelColour(ui.*m.otherLabel, Color::white);
  message(ui.game, m.engaged);
}

// 75 % of a level, in single precision, plus one.
int32_t threeQuarters(int32_t level) { return wrapAdd(toIntSat(static_cast<float>(level) * 0.75f), 1); }

void show(const Ref<Node>& node, bool on) {
  if (node) node->setActive(on);
}

}  // namespace

// ---------------------------------------------------------------------------
// The requests

bool BattleController::isRequested(BattleMode m) const {
  // These are the requests for the next battle, not the flags of the battle being fought; the two
  // can differ until EndBattle copies them.
  switch (m) {
    case BattleMode::Raid: return raidSet;
    case BattleMode::Titan: return titanSet;
    case BattleMode::Tower: return legendaryTowerSet;
    case BattleMode::Dungeon: return dungeonSet;
    case BattleMode::Mirror: return mirrorSet;
    case BattleMode::Pvp: return pvpSet;
    case BattleMode::Boss: return bossSet;
    // The normal world has no flag of its own: it is requested when the seven others are clear.
    case BattleMode::Normal:
      return !(raidSet || titanSet || legendaryTowerSet || dungeonSet || mirrorSet || pvpSet || bossSet);
  }
  return false;
}

// Reports the first requested mode in `order` and returns true, on which the caller must change
// nothing. With both raid and titan requested, the one listed first gives the message.
bool BattleController::refuseEngaged(std::initializer_list<BattleMode> order) {
  for (BattleMode m : order) {
    if (!isRequested(m)) continue;
    switch (m) {
      case BattleMode::Raid: message(game, "Raid mode is engaged! Exit it first!"); return true;
      case BattleMode::Dungeon: message(game, "Dungeon mode is engaged! Exit it first!"); return true;
      case BattleMode::Titan: message(game, "Titan mode is engaged! Exit it first!"); return true;
      // A mode without a message does not refuse, and the search goes on.
      default: break;
    }
  }
  return false;
}

void BattleController::endAtOnce() {
  // A decided battle has started its end already; a second end would start
  // a second chain of battles.
  if (battleSequenceEnded) return;
  // Ends the battle without a level loss. The flags are set before startEndBattle:
  // battleSequenceEnded turns away a second call, and stopTimer makes timeLeft return before its
  // own penalty.
  enemyIsDeadBool = true;
  battleSequenceEnded = true;
  stopTimer = true;
  startEndBattle();
}

// ---------------------------------------------------------------------------
// The buttons

void UIController::towerbutton() { toggleButton(*this, kTower); }
void UIController::mirrorbutton() { toggleButton(*this, kMirror); }
// EndBattle also calls these three after a time-out, with the current slot, to leave the mode the
// player ran out of time in.
void UIController::raidButton(int32_t slot) { slotModeButton(*this, kRaid, slot); }
void UIController::titanButton(int32_t slot) { slotModeButton(*this, kTitan, slot); }
void UIController::dungeonButton(int32_t slot) { slotModeButton(*this, kDungeon, slot); }

// Ends the running battle at a price set by its mode: levels in the tower and the normal world, a
// counted loss in PvP, and the request itself in a raid or boss battle. The price is taken first
// and the end started last.
void UIController::surrenderButton() {
  BattleController& battle = game.battleController();
  // Once the battle is decided it has had its outcome, and a surrender now
  // would take a second penalty from the level it reached.
  if (battle.surrenderTrigger || battle.battleSequenceEnded) {
    message(game, "Cannot surrender yet");
    return;
  }
  // Stays set until startFight clears it, so a second surrender is refused until the next fight
  // has started.
  battle.surrenderTrigger = true;
  battle.enemyIsDeadBool = true;
  battle.battleSequenceEnded = true;
  // Without this the timer routine could still run out and take its own levels on top of the
  // surrender.
  battle.stopTimer = true;
  message(game, "You have surrendered!");
  if (UnitStats* enemy = game.statsController().enemyStats.get())
    for (elements::UnitNumber armor : elements::percentArmor) enemy->*armor += 1;

  switch (battle.modeBy({BattleMode::Raid, BattleMode::Tower, BattleMode::Mirror, BattleMode::Dungeon,
                         BattleMode::Titan, BattleMode::Boss, BattleMode::Pvp})) {
    case BattleMode::Raid: battle.raidSet = false; break;
    case BattleMode::Tower:
      // The same loss as a tower time-out: 7 becomes 5, and 2 or less becomes 0.
      battle.towerKilledCount = battle.towerKilledCount > 2 ? battle.towerKilledCount - 2 : 0;
      break;
    // Goes through the button so that label colour and message change along with the flag.
    case BattleMode::Mirror: mirrorbutton(); break;
    case BattleMode::Dungeon:
    // Both requests stay as they are, so surrendering does not by itself leave a dungeon or titan.
    case BattleMode::Titan: break;
    case BattleMode::Boss:
      battle.bossSet = false;
      game.worldController().resetButton();
      break;
    case BattleMode::Pvp:
      // The loss is written to pvpStatsSave, a separate member from the pvpStats that
      // startEnemyRoutines reads for the pets. Without a record nothing is counted, but the
      // request is still cleared.
      if (PvpStats* own = game.statsController().pvpStatsSave.get()) {
        own->pvpLoss = wrapAdd(own->pvpLoss, 1);
        own->pvpBattleCount = wrapAdd(own->pvpBattleCount, 1);
      }
      battle.pvpSet = false;
      break;
    case BattleMode::Normal:
      // Level 100 becomes 75 + 1 = 76. The added one keeps level 0 from staying there: it becomes
      // 1.
      battle.enemyKilledCount = threeQuarters(battle.enemyKilledCount);
      battle.mapLevel = threeQuarters(battle.mapLevel);
      break;
  }
  // Must follow the switch: EndBattle copies the request flags, and one cleared after that would
  // still rule the next battle.
  battle.startEndBattle();
}

void BattleController::plusDungeon(int32_t slot) {
  // Levels count from 0 and are shown plus one. With a maximum of 5, level 4 may rise to 5, and 5
  // is refused. A slot beyond the arrays reads 0 for both and is refused too.
  if (at(dungeonLevel, slot) <= at(dungeonLevelMax, slot) - 1) {
    put(dungeonLevel, slot, at(dungeonLevel, slot) + 1);
    // The kills belong to the level left behind, so changing the level in either direction gives
    // up the progress made on it.
    put(dungeonLevelCount, slot, 0.0);
    game.uiController().updateRaidText();
  } else {
    message(game, "Max level reached");
  }
}

void BattleController::minusDungeon(int32_t slot) {
  // Stored level 0, shown as 1, is the floor.
  if (at(dungeonLevel, slot) >= 1) {
    put(dungeonLevel, slot, at(dungeonLevel, slot) - 1);
    put(dungeonLevelCount, slot, 0.0);
    game.uiController().updateRaidText();
  } else {
    message(game, "Min level reached");
  }
}

// ---------------------------------------------------------------------------
// The slot rows

void UIController::updateRaidText() {
  // Writes every raid, titan and dungeon row anew from the current levels, so it has to run after
  // a change to them, as plusDungeon and minusDungeon do.
  const BattleController& battle = game.battleController();
  const GameController& gc = game.gameController();
  const StatsController& stats = game.statsController();
  const PetController& pets = game.petController();
  for (int32_t i = 0; i < raidSlots.lengthOrZero(); ++i) {
    // The HP the raid enemy will really have, as the battle start writes it.
    setRowInfo(
        raidSlots, i,
        "Level: " + intText(wrapAdd(at(battle.raidLevel, i), 1)) + "\nMax HP: " + gc.convertValue(stats.raidMaxHP(i)));
    // The countdown labels are an array of their own, which may be shorter than the raid rows.
    if (pets.raidTimesText.inRange(i)) setLabelText(pets.raidTimesText[i], countdownClock(at(pets.raidTimes, i)));
  }
  for (int32_t i = 0; i < titanSlots.lengthOrZero(); ++i)
    setRowInfo(titanSlots, i, "Level: " + intText(wrapAdd(at(battle.titanLevel, i), 1)) + "\n\n");

  // Indexed by dungeon slot, so the order of the texts must match the order of the rows.
  const char* const perKill[4] = {
      "\nHealth Pots per kill: ", "\nMana Pots per kill: ", "\nKnowledge per kill: ", "\nOrb per kill: "};
  for (int32_t i = 0; i < 4; ++i) {
    const double level = at(battle.dungeonLevel, i);
    const double count = at(battle.dungeonLevelCount, i);
    // A level takes (level + 1) * 100 kills. Stored level 2 with 50 kills leaves 300 - 50 = 250,
    // and the amount shown per kill is 3 * 50 + 1 = 151. setUpMode uses the same formula for the
    // remaining kills.
    const double left = (level + 1) * 100 - count;
    const double amount = (level + 1) * count + 1;
    // The orb row's amounts grow large; it writes them short.
    const bool shortForm = i == 3;
    setRowInfo(dungeonSlots, i,
               "Level " + f0(level + 1) + " (" + f0(at(battle.dungeonLevelMax, i) + 1) +
                   ")\nRemaining kills: " + (shortForm ? gc.convertValue(left) : f0(left)) + perKill[i] +
                   (shortForm ? gc.convertValue(amount) : general(amount)));
  }
}

// ---------------------------------------------------------------------------
// Gating

void UIController::displayUnlockedControls() {
  // Brings the controls in line with the progress: elements whose flag is set are shown, and mode
  // buttons not yet earned are hidden. It does not show those buttons again; progressionUnlocks
  // does that for the raid and dungeon lists.
  for (int32_t i = 0; i < hideSupplyBool.lengthOrZero(); ++i)
    if (hideSupplyBool[i]) setShown(hideSupply, i, true);
  const GameController& gc = game.gameController();
  // During play these show one level earlier (WorldController::setMaximums).
  if (gc.MaxEnemyLevel <= 9) show(surrenderButtonObj, false);
  // Level 14 still hides them and 15 does not, in step with the level 15 gate in kGates that
  // reveals them.
  if (gc.MaxEnemyLevel <= 14) {
    show(raidButtonObj, false);
    show(DungeonButtonObj, false);
  }
  if (gc.ascendCount < 1) show(titanButtonObj, false);
  const BattleController& battle = game.battleController();
  // Starts at 1, so the first dungeon row is not hidden here. A missing unlock entry reads as
  // false and hides its row.
  for (int32_t i = 1; i < dungeonSlots.lengthOrZero(); ++i)
    if (!at(battle.dungeonLevelUnlocked, i)) setShown(dungeonSlots, i, false);
}

namespace {

// One progress gate: its flag, its condition, the tutorial step it reports,
// what it reveals and its message box.
struct Gate {
  bool supplyFlag;  // the flag is in hideSupplyBool, else newAccountMapBool
  // Index into the array that supplyFlag selects. The flag records that the gate has opened.
  int32_t flag;
  // The lowest MaxEnemyLevel that opens the gate: 15 opens at 15, not at 14.
  int32_t level;
  bool ascended;     // needs at least one ascension
  int32_t keptFlag;  // a hideSupplyBool flag that must still be clear, or -1
  // Passed to analytics only; the table is not sorted by it.
  int32_t step;
  int32_t guidance[3];  // newAccountMap elements, -1 for none
  int32_t supply[2];    // hideSupply elements, -1 for none
  bool listButtons;     // the raid and dungeon list buttons
  // Height of the message box, whose width is the same for every gate; 0 where there is no box.
  float height;
  const char* text;  // null: no message box
};

// clang-format off
const Gate kGates[] = {
    {false, 5, 1, false, -1, 2, {5, 22, 23}, {11, 128}, false, 600,
     "\n\nYour HP and MP do not regenerate between fights.\n\nYou need supplies to replenish your HP and MP between "
     "fights.\n\nCheck the Town panel\n"},
    {false, 15, 50, false, -1, 7, {15, -1, -1}, {62, 132}, false, 700,
     "\n\nYou have defeated level 50!\n\nYou now have the option to Ascend.\nYou will receive permanent bonuses.\n"
     "Check the Quest panel for more information.\n"},
    {false, 14, 100, false, -1, 10, {14, -1, -1}, {65, 131}, false, 900,
     "\n\nYou have defeated level 100!\n\nYou can now find Astatine currency which allows you to unlock new drops.\n"
     "Astatine currency only drops while you have any active Map(s).\nCheck the Quest panel for more information.\n"},
    {false, 16, 75, true, -1, 9, {16, -1, -1}, {-1, -1}, false, 900,
     "\n\nYou have defeated level 75!\n\nYou can now equip more than (1) Map at time.\nBe careful on how much the "
     "modifications stack up.\nYou may not be able to handle pressure.\nCheck the Map panel for more information.\n"},
    {false, 6, 15, false, -1, 4, {6, -1, -1}, {-1, -1}, true, 600,
     "\n\nYou have defeated level 15!\n\nYou can also catch and tame monsters.\nCheck Pet panel for more "
     "information.\n"},
    {false, 17, 65, true, -1, 8, {17, -1, -1}, {-1, -1}, false, 700,
     "\n\nYou have defeated level 65!\n\nYou can now trade (3) maps for (1) map of a higher tier.\nCheck the Map "
     "panel for more information\n"},
    {true, 68, 200, true, 87, 11, {-1, -1, -1}, {68, -1}, false, 0, nullptr},
    {true, 71, 300, true, 90, 12, {-1, -1, -1}, {71, -1}, false, 0, nullptr},
    {true, 74, 400, true, 93, 13, {-1, -1, -1}, {74, -1}, false, 0, nullptr},
    {true, 77, 500, true, 96, 14, {-1, -1, -1}, {77, -1}, false, 0, nullptr},
};
// clang-format on

// The worker upgrades' rows show while the upgrade is not bought, from
// these levels on.
constexpr int32_t kWorkerRows = 5;
// One entry per row: row 0 appears from level 100, row 4 from level 500.
constexpr int32_t kWorkerLevels[kWorkerRows] = {100, 200, 300, 400, 500};
// Row k is hideSupply element 136 + k, so the five rows take 136 to 140.
constexpr int32_t kWorkerFirstElement = 136;

}  // namespace

// EndBattle calls this at each battle end other than an ascension's. One call can open several
// gates, in table order, so a jump in level skips none of them.
void BattleController::progressionUnlocks() {
  UIController& ui = game.uiController();
  const GameController& gc = game.gameController();
  for (const Gate& gate : kGates) {
    const Array<bool>& flags = gate.supplyFlag ? ui.hideSupplyBool : ui.newAccountMapBool;
    if (!revealPending(flags, gate.flag)) continue;
    // A gate that fails here keeps its flag clear and is tried again at the next battle end. The
    // level 75 gate, for example, waits for the first ascension even when the level is reached.
    if (gc.MaxEnemyLevel < gate.level || (gate.ascended && gc.ascendCount < 1)) continue;
    // The -1 of a gate without such a flag must be sorted out before it is used as an index.
    if (gate.keptFlag >= 0 && flagSet(ui.hideSupplyBool, gate.keptFlag)) continue;
    // This is what keeps the gate from reporting its step and opening its message box again after
    // the next battle.
    setFlag(flags, gate.flag);
    // Without an analytics service only the report is left out; the gate still opens.
    if (Analytics* analytics = game.services().analytics.get()) analytics->tutorialStep(gate.step);
    for (int32_t i : gate.guidance)
      if (i >= 0) reveal(ui.newAccountMap, ui.newAccountMapBool, i);
    for (int32_t i : gate.supply)
      if (i >= 0) reveal(ui.hideSupply, ui.hideSupplyBool, i);
    if (gate.listButtons) {
      show(ui.raidButtonObj, true);
      show(ui.DungeonButtonObj, true);
    }
    // Gates without a text open silently: their elements just appear.
    if (gate.text) ui.newPopUP(gate.text, Vec2{1000, gate.height});
  }
  const Array<bool>& bought = game.supplyController().workerupgrade;
  // These rows have no entry in kGates and are checked on every call. At level 250 with nothing
  // bought, rows 0 and 1 are revealed, elements 136 and 137. A row beyond the end of `bought` is
  // left alone.
  for (int32_t k = 0; k < kWorkerRows; ++k)
    if (bought.inRange(k) && !bought[k] && gc.MaxEnemyLevel >= kWorkerLevels[k])
      reveal(ui.hideSupply, ui.hideSupplyBool, kWorkerFirstElement + k);
}

}  // namespace fw
