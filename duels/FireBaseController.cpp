/*
 * Moves PVP records between the game and the cloud database over the REST service. Uploads and the
 * board or fixed-name requests first need a current user; after that the downloads share one
 * request path and differ in what they do with the answer. Answers arrive after the call has
 * returned, so the table checks hold on to the arrays they were asked for and drop a record once
 * newer arrays have replaced them. A record ends either in the opponent table at its row's index
 * or in the single slot that the battle's enemy stats are built from.
 */
#include "duels/FireBaseController.h"

#include "battle/BattleController.h"
#include "duels/PVPController.h"
#include "persistence/BugText.h"
#include "persistence/GoogleController.h"
#include "platform/core/Log.h"
#include "platform/savefile/JsonCodec.h"
#include "platform/services/PvpStore.h"
#include "platform/services/Services.h"
#include "shell/Game.h"
#include "shell/Refusal.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

constexpr Vec2 kPopup{1000, 325};

void refuseRecord(Game& game, const std::string& name, const std::string& why) {
  game.log().warning("PVP record of " + name + " refused: " + why);
}

}  // namespace

FireBaseController::FireBaseController(Game& g) : game(g) {
  // The local store keeps only records that this game reads.
  if (PvpRecordStore* store = game.services().pvpStore.get()) store->readRecordsAs(PvpStats::classInfo());
}

// A null record and a record without a SkillActive array both give false, so callers can pass the
// pointer of an empty reference.
bool FireBaseController::usable(const PvpStats* record) { return record && record->SkillActive.lengthOrZero() > 0; }

bool FireBaseController::findUser() {
  GoogleController& google = game.googleController();
  Auth* auth = game.services().auth.get();
  userSelf = auth ? auth->currentUser() : std::nullopt;
  // The sign-in is tried at most once per call and the user is read again right after it, so a
  // sign-in that completes later is seen only by a later call.
  if (!userSelf && auth) {
    google.fireBaseAuth();
    userSelf = auth->currentUser();
  }
  if (userSelf) return true;
  // Cleared because boardSteps reads the flag right after postToDatabase: a true left from an
  // earlier upload would let a score go out without its record.
  fireBasePosted = false;
  game.uiController().newPopUP("\nFailed to reach the database.\n", kPopup);
  return false;
}

void FireBaseController::postToDatabase() {
  if (!findUser()) return;
  StatsController& stats = game.statsController();
  // Runs before the JSON is written, so that what it collects goes into this upload.
  stats.collectPVP();
  const std::string& name = game.googleController().googleIDcurrent;
  std::optional<std::string> path = pvpRecordPath(name);
  if (!path) {
    // Not a name the database can key a record by: nothing is sent, and the
    // caller posts no score.
    fireBasePosted = false;
    game.log().failure("PVP record not sent: " + playerNameError(name));
    return;
  }
  // userSelf holds a value here because findUser returned true; its token authorises the write.
  game.services().rest->put(*path, writeJson(stats.pvpStats), userSelf->idToken, nullptr,
                            [this](const RestFailure& f) { game.log().failure("PVP record upload: " + f.message); });
  // Set once the request is sent, not once it succeeds: a later failure writes a log line and
  // leaves the flag as it is.
  fireBasePosted = true;
}

void FireBaseController::download(const std::string& name, std::function<void(Ref<PvpStats>)> answer,
                                  std::function<void()> failed) {
  std::optional<std::string> path = pvpRecordPath(name);
  // A refused name ends here without calling either callback, so a caller can't count on one of
  // them to learn that the download is over.
  if (!path) return;
  // The token of whoever is signed in when the request goes out.
  Auth* auth = game.services().auth.get();
  std::optional<AuthUser> user = auth ? auth->currentUser() : std::nullopt;
  const std::string token = user ? user->idToken : std::string();
  game.services().rest->get(
      *path, token,
      [this, name, answer = std::move(answer)](int, const std::string& body) {
        // Any player can write any record: one that does not read whole is
        // named once in the log and taken for no record.
        PvpRecordRead read = readPvpRecord(body, PvpStats::classInfo());
        if (!read) refuseRecord(game, name, read.why);
        // A body that reads is answered, and so is one refused for a number that is not finite;
        // any other refusal ends here unanswered. The cast relies on the class info given to
        // readPvpRecord above.
        if (read || read.refusal == PvpRecordRead::Refusal::NotFinite)
          answer(std::static_pointer_cast<PvpStats>(std::move(read.record)));
      },
      [this, name, failed = std::move(failed)](const RestFailure& f) {
        // The client stopped reading past its limit: too large to be a record.
        if (f.kind == RestFailureKind::TooLarge) refuseRecord(game, name, f.message);
        // Callers without interest in failures pass nullptr, which makes an empty function that
        // must not be called.
        if (failed) failed();
      });
}

void FireBaseController::enter(int32_t slot, const Ref<PvpStats>& record, const Array<Ref<PvpStats>>& table) {
  GoogleController& google = game.googleController();
  StatsController& stats = game.statsController();
  // A newer refresh replaced the tables: this position belongs to another
  // list now.
  if (!stats.pvpStatsDatabaseAll.sameAs(table)) return;
  // The flags and the table are made in different places and can differ in length. With 5 flags
  // and a table of 10, slot 7 changes neither, so flag and record are set together or not at all.
  if (!google.leaderboardUsable.inRange(slot) || !table.inRange(slot)) return;
  google.leaderboardUsable[slot] = true;
  table[slot] = record;
}

void FireBaseController::checkDatabase(int32_t slot) {
  if (!findUser()) return;
  GoogleController& google = game.googleController();
  if (!google.leaderboardName.inRange(slot)) {
    refuseNumber(game, "PVP board row", slot, "record check");
    return;
  }
  // These copy the array handles, not the rows. The answer can then ask with sameAs whether the
  // list is still the one in which the slot was counted.
  const Array<std::string> names = google.leaderboardName;
  const Array<Ref<PvpStats>> table = game.statsController().pvpStatsDatabaseAll;
  download(
      names[slot],
      [this, slot, names, table](Ref<PvpStats> record) {
        if (!usable(record.get())) return;
        // The names and the record table are replaced at different moments, so each needs its own
        // comparison; enter looks only at the table.
        if (!game.googleController().leaderboardName.sameAs(names)) return;
        enter(slot, record, table);
      },
      nullptr);
}

void FireBaseController::checkDatabaseNew(int32_t slot) {
  if (!findUser()) return;
  const Array<std::string>& fixed = game.pvpController().pvpNames;
  if (!fixed.inRange(slot)) {
    refuseNumber(game, "fixed PVP name", slot, "record check");
    return;
  }
  const std::string name = fixed[slot];
  const Array<Ref<PvpStats>> table = game.statsController().pvpStatsDatabaseAll;
  download(
      name,
      [this, slot, name, table](Ref<PvpStats> record) {
        // No record is passed over silently, while a record that came but can't be fought leaves
        // its name in the bug text.
        if (!record) return;
        if (!usable(record.get())) {
          appendBugLine(game, name + " is no good\n");
          return;
        }
        enter(slot, record, table);
      },
      nullptr);
}

void FireBaseController::pullFromDatabase(int32_t slot) {
  if (!findUser()) return;
  GoogleController& google = game.googleController();
  if (!google.leaderboardName.inRange(slot)) {
    refuseNumber(game, "PVP board row", slot, "duel request");
    return;
  }
  const std::string name = google.leaderboardName[slot];
  download(
      name,
      [this, name](Ref<PvpStats> record) {
        if (!record) return;
        // The record is in place before pvpSet asks for the duel. Until this answer arrives, the
        // earlier chosen opponent stays.
        game.statsController().pvpStatsDatabase = record;
        game.uiController().newPopUP("\nPVP against " + name + " Next!\n", kPopup);
        game.battleController().pvpSet = true;
      },
      nullptr);
}

void FireBaseController::pullDatabase() {
  Log& log = game.log();
  log.error("Triggered");
  struct Pull {
    const std::string& name;
    const char* label;
    bool logsFailure;
  };
  // Both answers write the same slot, so the record that arrives last is the one that stays.
  const Pull pulls[] = {{pullNameFirst, " Vaskor111", true}, {pullNameSecond, " Quenby", false}};
  for (const Pull& p : pulls) {
    // Copied for the callback because the table of pulls ends with this method, before the answers
    // arrive.
    const std::string label = p.label;
    download(
        p.name,
        [this, label](Ref<PvpStats> record) {
          if (!record) return;
          game.log().error(label + (usable(record.get()) ? " greater than zero" : " zero"));
          game.statsController().pvpStatsDatabase = record;
        },
        p.logsFailure ? std::function<void()>([this] { game.log().error(" Rejected"); }) : nullptr);
  }
}

}  // namespace fw
