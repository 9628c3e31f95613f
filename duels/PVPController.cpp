/*
 * Fills the opponent cards and turns a chosen card into the next duel. One path loads the board
 * rows, makes a record table of the same length, requests the records one by one and then deals
 * fightable rows to the cards; the other walks a fixed list of names and only labels the cards. A
 * card is tied to its row by position and by remembered name, and both must still agree before a
 * duel is set. The rows and records live in other controllers and can be replaced while a routine
 * waits.
 */
#include "duels/PVPController.h"

#include "battle/BattleController.h"
#include "duels/FireBaseController.h"
#include "persistence/BugText.h"
#include "persistence/GoogleController.h"
#include "platform/core/NumberText.h"
#include "records/CollectPvp.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

constexpr Vec2 kPopup{1000, 325};
constexpr float kCheckSeconds = 0.25f;

// Null covers a missing node and one with fewer than two children; setSecondText then leaves the
// card's text alone.
Text* secondText(const Ref<Node>& node) {
  if (!node || node->childCount() < 2) return nullptr;
  return node->child(1)->text();
}

void setSecondText(const Ref<Node>& node, std::string text) {
  if (Text* t = secondText(node)) t->setText(std::move(text));
}

}  // namespace

PVPController::PVPController(Game& g) : game(g) {}

// Adds damage, armour and health: 500, 300 and 200 are shown as the text for 1000. It is for
// display and plays no part in choosing opponents.
std::string PVPController::powerText(const PvpStats& record) const {
  return game.gameController().convertValue(record.totalDMG + record.totalAMR + record.mHP);
}

void PVPController::getPVPPlayerData() {
  GameServices* services = game.googleController().platform;
  if (game.gameController().ascendCount < 1 || !services || !services->isSignedIn()) return;
  GoogleController& google = game.googleController();
  google.googleIDcurrent = services->userName();
  replaceBugText(game, "Called player data " + google.googleIDcurrent + "\n");
  // The checks start once the rows are in, so that every check, flag and
  // downloaded record belongs to the list the slots are filled from.
  google.pullLeaderBoardData([this](bool loaded) {
    if (!loaded) return;
    const int32_t rows = game.googleController().leaderboardName.lengthOrZero();
    // Made only now because its length must match the new rows. Replacing the table also makes
    // late answers to earlier checks fail the comparison in enter.
    game.statsController().pvpStatsDatabaseAll = Array<Ref<PvpStats>>::New(rows);
    game.scheduler().start(this, checkDatabase(), 0, "checkDatabase");
  });
}

// Spaces the requests out: 20 rows take 20 waits of 0.25 seconds, 5 seconds in all. The wait after
// the last request gives its answer time to arrive; one that comes later still enters the table
// but is on no card until the slots are filled again. The row count is read afresh on each pass,
// since the list may change during a wait.
Routine PVPController::checkDatabase() {
  // The wait is in real seconds: the game speed does not hurry the database.
  for (int32_t i = 0; i < game.googleController().leaderboardName.lengthOrZero(); ++i) {
    game.fireBaseController().checkDatabase(i);
    co_await waitSeconds(kCheckSeconds);
  }
  populateSlots();
}

// Gives each card the first row in board order that is usable, not fought, not yet presented and
// not the player's own. If row 0 is the player, row 1 is unusable and rows 2 and 3 are free, card
// 0 gets row 2 and card 1 gets row 3. A card with no row left keeps what it showed.
void PVPController::populateSlots() {
  GoogleController& google = game.googleController();
  const Array<Ref<PvpStats>>& records = game.statsController().pvpStatsDatabaseAll;
  const int32_t rows = google.leaderboardName.lengthOrZero();
  // Grows but never shrinks, so that each card index is valid below and names already remembered
  // are kept.
  if (slotNames_.size() < static_cast<size_t>(pvpSlots.lengthOrZero()))
    slotNames_.resize(static_cast<size_t>(pvpSlots.lengthOrZero()));
  // The first empty card entry ends the filling, so cards behind a gap are not reached.
  for (int32_t s = 0; s < pvpSlots.lengthOrZero() && pvpSlots[s]; ++s) {
    if (!pvpSlotsLeaderboardPos.inRange(s)) break;
    for (int32_t i = 0; i < rows; ++i) {
      const std::string& name = google.leaderboardName[i];
      if (google.leaderboardFought.entryOrZero(i) || google.leaderboardPresented.entryOrZero(i) ||
          !google.leaderboardUsable.entryOrZero(i) || name == google.googleIDcurrent)
        continue;
      const Ref<PvpStats> record = records.entryOrZero(i);
      // The usable flag lives with the rows and the record with the table. A table replaced on its
      // own can leave a flagged row without a record.
      if (!record) continue;
      // The search restarts at row 0 for each card; this mark keeps two cards from getting the
      // same player.
      google.leaderboardPresented.putIfHeld(i, true);
      pvpSlotsLeaderboardPos[s] = i;
      // Kept beside the position because a reload can move players; startPVP compares this name
      // with the row's current one.
      slotNames_[static_cast<size_t>(s)] = name;
      setSecondText(pvpSlots[s], name + "\nRank: " + intText(google.leaderboardRank.entryOrZero(i)) +
                                     "\nScore: " + intText(google.leaderboardScore.entryOrZero(i)) +
                                     "\nPower: " + powerText(*record));
      pvpSlots[s]->setActive(true);
      appendBugLine(game, intText(s) + " populated " + intText(i) + " " + name + "\n");
      break;
    }
  }
  updateScore();
}

void PVPController::startPVP(int32_t slot) {
  GoogleController& google = game.googleController();
  StatsController& stats = game.statsController();
  const bool placed = pvpSlotsLeaderboardPos.inRange(slot);
  // Stands for a slot without a position; shown is false in that case, so no row is read with it.
  const int32_t p = placed ? pvpSlotsLeaderboardPos[slot] : -1;
  const Ref<PvpStats> record = stats.pvpStatsDatabaseAll.entryOrZero(p);
  // The row must still be the player the slot shows: a newer board load
  // may have put someone else at that position.
  const bool shown = placed && static_cast<size_t>(slot) < slotNames_.size() && !slotNames_[slot].empty() &&
                     google.leaderboardName.inRange(p) && google.leaderboardName[p] == slotNames_[slot];
  if (shown && FireBaseController::usable(record.get())) {
    currentFight = p;
    currentSlot = slot;
    // The opponent has to be in place before pvpSet is raised, because the enemy's stats are built
    // from this slot.
    stats.pvpStatsDatabase = record;
    game.uiController().newPopUP("\nPVP against " + google.leaderboardName[p] + " Next!\n", kPopup);
    game.battleController().pvpSet = true;
    return;
  }
  game.uiController().newPopUP("\nPlayer is unable to fight! Pick another!\n", kPopup);
  // Hides the card so that it can't be picked again until a later filling shows it.
  if (const Ref<Node> card = pvpSlots.entryOrZero(slot)) card->setActive(false);
}

// Writes the player's own card. It looks up no user itself: userSelf is what the record store last
// read, so the second notice stays until a record request has found one.
void PVPController::updateScore() {
  if (game.gameController().ascendCount < 1) {
    setSecondText(pvpMySlots, "Unlocks after Ascending once!");
    return;
  }
  GoogleController& google = game.googleController();
  const std::string& me = google.googleIDcurrent;
  // Shown when no loaded row carries the player's name, which includes a player ranked outside the
  // loaded page.
  int64_t rank = 999999;
  for (int32_t i = 0; i < google.leaderboardRank.lengthOrZero(); ++i) {
    // Rows without a name (before the first load) are nobody's.
    if (!me.empty() && google.leaderboardName.entryOrZero(i) == me) rank = google.leaderboardRank[i];
  }
  StatsController& stats = game.statsController();
  stats.collectPVP();
  if (!game.fireBaseController().userSelf) {
    setSecondText(pvpMySlots, "Currently under re-construction!\nPlease comeback later!");
    return;
  }
  const PvpStats* own = stats.pvpStatsSave.get();
  const int32_t score = own ? pvpScoreOf(*own) : 0;
  setSecondText(pvpMySlots, me + "\nRank: " + intText(rank) + "\nScore: " + intText(score) +
                                "\nPower: " + powerText(*stats.pvpStats));
}

void PVPController::getPvpPlayerData() {
  GoogleController& google = game.googleController();
  google.googleIDcurrent = google.platform ? google.platform->userName() : std::string();
  replaceBugText(game, "Called player data New " + google.googleIDcurrent + "\n");
  // Sized by the fixed names, so a name's index is also its record's index. Checks still running
  // for the board list lose their table here, and their late answers are dropped.
  game.statsController().pvpStatsDatabaseAll = Array<Ref<PvpStats>>::New(pvpNames.lengthOrZero());
  game.scheduler().start(this, checkDatabaseNew(), 0, "checkDatabaseNew");
}

Routine PVPController::checkDatabaseNew() {
  for (int32_t i = 0; i < pvpNames.lengthOrZero(); ++i) {
    game.fireBaseController().checkDatabaseNew(i);
    co_await waitSeconds(kCheckSeconds);
  }
  populateSlotsNew();
}

// Card s takes name s directly, without rank, score or a look at the downloaded records. An empty
// name leaves its card unchanged.
void PVPController::populateSlotsNew() {
  if (slotNames_.size() < static_cast<size_t>(pvpSlots.lengthOrZero()))
    slotNames_.resize(static_cast<size_t>(pvpSlots.lengthOrZero()));
  for (int32_t s = 0; s < pvpSlots.lengthOrZero() && s < pvpNames.lengthOrZero() && pvpSlots[s]; ++s) {
    if (pvpNames[s].empty()) continue;
    setSecondText(pvpSlots[s], pvpNames[s] + "\n");
    // These slots name no board row, so they lead to no duel.
    slotNames_[static_cast<size_t>(s)].clear();
    pvpSlots[s]->setActive(true);
  }
}

}  // namespace fw
