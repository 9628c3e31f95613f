// The three leaderboards: score posts, the board buttons and the board
// loads. Every completion arrives on the main thread.
#include <map>
#include <string>
#include <vector>

#include "battle/BattleController.h"
#include "duels/FireBaseController.h"
#include "persistence/BugText.h"
#include "persistence/GoogleController.h"
#include "platform/core/App.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "records/CollectPvp.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

constexpr Vec2 kFailurePopup{1000, 325};
constexpr Vec2 kBrowserPopup{1000, 500};

// Keeps the page's order and any repeated id. Profiles are matched to rows by id later, so their
// own order does not matter.
std::vector<std::string> userIds(const LeaderboardScores& page) {
  std::vector<std::string> ids;
  ids.reserve(page.scores.size());
  for (const LeaderboardScore& s : page.scores) ids.push_back(s.userId);
  return ids;
}

// User id to name; a later profile with the same id replaces an earlier one.
// A score whose profile did not come back gets no name, so its row is never
// a database key.
std::map<std::string, std::string> namesById(const std::vector<PlayerProfile>& profiles) {
  std::map<std::string, std::string> names;
  for (const PlayerProfile& p : profiles) names[p.id] = p.name;
  return names;
}

// An id without a profile reads as an empty name and adds nothing to the map.
std::string nameOf(const std::map<std::string, std::string>& names, const std::string& id) {
  auto it = names.find(id);
  return it == names.end() ? std::string() : it->second;
}

// Rank 3 with score 120 and an empty name still gives a full line, so a row whose profile is
// missing stays visible in the bug text.
std::string rowLine(int32_t rank, const std::string& name, int64_t value) {
  return "Rank: " + intText(rank) + " -- User: " + name + " -- Score: " + intText(value) + "\n";
}

// Reads the saved record, not the pvpStats that the upload writes; with no saved record the score
// is 0.
int32_t ownPvpScore(Game& game) {
  const PvpStats* own = game.statsController().pvpStatsSave.get();
  return own ? pvpScoreOf(*own) : 0;
}

}  // namespace

// Posts a tower or world level for the account that this character belongs to. Signed out ends
// silently, a character without an account takes the current one, and a different account gets a
// message instead of a post.
void GoogleController::postRecord(bool tower, int32_t newScore) {
  if (!platform->isSignedIn()) return;
  googleIDcurrent = platform->userName();
  // A character played only while signed out never recorded its account;
  // it takes the one signed in now rather than refusing every post.
  if (googleUID.empty()) {
    googleFirstTime = false;
    recordGoogleIds();
  }
  if (googleUID != platform->userId()) {
    game.gameController().floatingMessage("Re-login with Google Play account: " + googleID, Color::white);
    return;
  }
  // Tested after the account steps, so a character can still be given its account during a PVP
  // battle, although no level is posted.
  if (game.battleController().pvp) return;
  // Board kind and level are captured by value because the result arrives later: the message names
  // the level that was sent, even if the maximum has risen since.
  platform->reportScore(tower ? boards.tower : boards.world, newScore, [this, tower, newScore](bool ok) {
    GameController& gc = game.gameController();
    const std::string score = intText(newScore);
    if (tower) {
      if (ok) gc.floatingMessage("New Max Tower level (" + score + ") posted!", Color::green);
      else gc.floatingMessage("Failed to post new Max Tower Level!", Color::red);
    } else {
      if (ok) gc.floatingMessage("New Max World level (" + score + ") posted!", Color::green);
      else gc.floatingMessage("Failed to post new Max World Level!", Color::red);
    }
  });
}

// The battle in progress picks the board here. The board buttons call postRecord directly, so
// their choice does not depend on the kind of battle being played.
void GoogleController::postToLeaderboard(int32_t newScore) {
  postRecord(game.battleController().legendaryTower, newScore);
}

// boardSteps calls this only after the record's upload was sent, so that the score on the board
// has a record to be fought under the same name.
void GoogleController::postToLeaderboardPVP(int32_t newScore) {
  if (!platform->isSignedIn()) return;
  platform->reportScore(boards.pvp, newScore, [this, newScore](bool ok) {
    GameController& gc = game.gameController();
    if (ok) gc.floatingMessage("New PVP Score (" + intText(newScore) + ") posted!", Color::green);
    else gc.floatingMessage("Failed to post new PVP Score!", Color::red);
  });
}

// A signed-in player goes straight to the board steps with a reload of the rows. Otherwise the
// steps wait for the interactive sign-in and run from its completion without that reload. The
// browser build stops before the platform is asked.
void GoogleController::showLeaderboard(int32_t board) {
  if (game.app().isBrowserBuild()) {
    game.uiController().newPopUP("\n\nLeaderboard only available in Android app version.\n", kBrowserPopup);
    return;
  }
  if (!platform->isSignedIn()) {
    platform->signIn(SignInMode::Interactive, [this, board](bool ok) { boardSignInCompleted(board, ok); });
    return;
  }
  googleIDcurrent = platform->userName();
  boardSteps(board, true);
}

void GoogleController::boardSignInCompleted(int32_t board, bool success) {
  if (!success) {
    game.log().error("Failed to sign in!");
    game.uiController().newPopUP("\nFailed to sign in to Google Play Services\n", kFailurePopup);
    return;
  }
  googleIDcurrent = platform->userName();
  authCode = platform->serverAuthCode();
  // Has to come before boardSteps: the PVP board uploads a record, and findUser needs a current
  // user for that.
  fireBaseAuth();
  boardSteps(board, false);
}

// Board 0 is the world board, 1 the tower and 2 PVP; other numbers do nothing. The player's own
// value is posted before the board is shown. With rows set, boards 0 and 2 also load their lists,
// while the tower has no list to load.
void GoogleController::boardSteps(int32_t board, bool rows) {
  GameController& gc = game.gameController();
  switch (board) {
    case 2: {
      FireBaseController& fire = game.fireBaseController();
      game.statsController().collectPVP();
      fire.postToDatabase();
      // False when no user was found or the name can't key a record. Then no score is posted and
      // the board does not open.
      if (!fire.fireBasePosted) return;
      postToLeaderboardPVP(ownPvpScore(game));
      platform->showBoard(boards.pvp);
      // Used up here, so the next press needs an upload of its own before it can post a score.
      fire.fireBasePosted = false;
      if (rows) pullLeaderBoardData();
      return;
    }
    case 1:
      postRecord(true, gc.MaxTowerLevel);
      platform->showBoard(boards.tower);
      return;
    case 0:
      postRecord(false, gc.MaxEnemyLevel);
      platform->showBoard(boards.world);
      if (rows) pullLeaderBoardDataNormal();
      return;
    default: return;
  }
}

// Replaces all six arrays at one length, so an index valid in one is valid in the others. They
// must be new arrays, not refilled ones: checkDatabase recognises a reload by array identity, and
// the flags of the old list must not carry over to other players.
void GoogleController::newLeaderboardRows(int32_t n) {
  leaderboardName = Array<std::string>::New(n);
  leaderboardRank = Array<int32_t>::New(n);
  leaderboardScore = Array<int64_t>::New(n);
  leaderboardFought = Array<bool>::New(n);
  leaderboardUsable = Array<bool>::New(n);
  leaderboardPresented = Array<bool>::New(n);
}

// Loads in two stages, since names come from profiles that are asked for by the scores' user ids.
// The callback may be empty; it hears false when signed out or when the score load fails, and true
// once the arrays hold the new rows.
void GoogleController::pullLeaderBoardData(std::function<void(bool)> loaded) {
  if (!platform->isSignedIn()) {
    if (loaded) loaded(false);
    return;
  }
  googleIDcurrent = platform->userName();
  replaceBugText(game, "PVP Data called " + bugTextNow(game) + "\n");
  platform->loadScores(boards.pvp, leaderboardStart, scoresToDisplay, leaderboardType, leaderboardTimeSpan,
                       [this, loaded](const LeaderboardScores& page) {
                         if (page.status != ServiceStatus::Success) {
                           // The arrays are not touched on this path, so the previous list stays
                           // in place.
                           if (loaded) loaded(false);
                           return;
                         }
                         // The inner callback keeps its own copy of the page, because the
                         // reference given to the outer one may be gone when the profiles arrive.
                         platform->loadProfiles(userIds(page),
                                                [this, page, loaded](const std::vector<PlayerProfile>& profiles) {
                                                  pvpRowsLoaded(page, profiles);
                                                  if (loaded) loaded(true);
                                                });
                       });
}

// Row i takes entry i of the page in every array filled here, so name, rank and score at one index
// describe one player. An empty page gives arrays of length 0, not the previous list.
void GoogleController::pvpRowsLoaded(const LeaderboardScores& page, const std::vector<PlayerProfile>& profiles) {
  const std::map<std::string, std::string> names = namesById(profiles);
  const int32_t n = static_cast<int32_t>(page.scores.size());
  newLeaderboardRows(n);
  std::string lines;
  for (int32_t i = 0; i < n; ++i) {
    const LeaderboardScore& s = page.scores[static_cast<size_t>(i)];
    leaderboardName[i] = nameOf(names, s.userId);
    leaderboardRank[i] = s.rank;
    leaderboardScore[i] = s.value;
    lines += rowLine(s.rank, leaderboardName[i], s.value);
  }
  appendBugLine(game, lines);
}

// The world board's rows go only into the bug text. The leaderboard arrays hold the PVP list and
// stay untouched, so opening this board does not upset a record check in progress.
void GoogleController::pullLeaderBoardDataNormal() {
  if (!platform->isSignedIn()) return;
  googleIDcurrent = platform->userName();
  game.log().error("Data called");
  replaceBugText(game, "Data called " + bugTextNow(game) + "\n");
  platform->loadScores(boards.world, leaderboardStart, scoresToDisplay, leaderboardType, leaderboardTimeSpan,
                       [this](const LeaderboardScores& page) {
                         game.log().error("Data loaded");
                         appendBugLine(game, "Data loaded " + bugTextNow(game) + "\n");
                         // The page is copied for the same reason as in the PVP load; the lines
                         // are written only once the names are known.
                         platform->loadProfiles(userIds(page), [this, page](const std::vector<PlayerProfile>& p) {
                           const std::map<std::string, std::string> names = namesById(p);
                           std::string lines;
                           for (const LeaderboardScore& s : page.scores)
                             lines += rowLine(s.rank, nameOf(names, s.userId), s.value);
                           appendBugLine(game, lines);
                         });
                       });
}

}  // namespace fw
