/*
 * Checks the local game services: sign-in and profiles, leaderboards and saved games, all kept as
 * files under localcloud/. Requests with a callback complete on a later drain of the Dispatcher,
 * so the fixture's helpers start a call, run the queue until idle and return what the callback
 * got. Tests inject faults at two levels, in the service call through FaultyGameServices and in
 * the file store through FaultyFileStore, and look at the memory store beneath to see what was
 * really written. The last test checks that UnavailableGameServices completes its calls in the
 * same deferred way.
 */
#include "platform/services/GameServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/files/MemoryFileStore.h"
#include "platform/services/Auth.h"
#include "support/FaultyFileStore.h"
#include "support/RunUntilIdle.h"
#include "support/TestServices.h"

namespace fw {
namespace {

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }
TimeSpan hours(double h) { return TimeSpan::fromSeconds(h * 3600.0); }

// The layers are built from the bottom up: games writes to memory through files, and faulty passes
// calls on to games. Each member refers to ones declared above it, so the order must stay. Tests
// use memory directly to plant or inspect files without meeting an injected fault, and ask games
// for the session's state.
struct GameServicesFixture : ::testing::Test {
  Dispatcher dispatcher;
  Log log = Log::capture();
  MemoryFileStore memory;
  FaultyFileStore files{memory};
  std::shared_ptr<LocalCredentials> credentials = std::make_shared<LocalCredentials>();
  LocalGameServices games{files, dispatcher, credentials, {"world", "tower", "pvp"}, &log};
  // The calls the helpers make go through it; it fails one when told.
  test::FaultyGameServices faulty{games, dispatcher};

  bool signIn(SignInMode mode = SignInMode::Interactive) {
    std::optional<bool> ok;
    faulty.signIn(mode, [&](bool r) { ok = r; });
    // Checked before the queue runs: a completion inside the call would break callers that count
    // on deferred delivery.
    EXPECT_FALSE(ok) << "completed inside the call";
    test::runUntilIdle(dispatcher);
    EXPECT_TRUE(ok);
    // A completion that never came counts as a failed sign-in, after the expectation above has
    // reported it.
    return ok.value_or(false);
  }
  // Makes a profile, signs it in and reports a score as it.
  void playerScores(const std::string& name, const std::string& board, int64_t score) {
    // Ids follow the order in which profiles are made, so a test that starts with "Ann" and "Bob"
    // can expect local-0001 and local-0002. A name seen before is switched to, since making it
    // again would be refused.
    std::string id;
    std::optional<PlayerProfile> existing;
    for (const PlayerProfile& p : games.profiles()) {
      if (p.name == name) existing = p;
    }
    // Making a profile, or switching to another one, signs the player out, so the sign-in below is
    // needed on both paths. A failed ASSERT leaves this helper but not the test that called it.
    if (existing) ASSERT_TRUE(games.switchProfile(existing->id));
    else ASSERT_TRUE(games.createProfile(name));
    ASSERT_TRUE(signIn());
    EXPECT_TRUE(report(board, score));
  }
  bool report(const std::string& board, int64_t score) {
    std::optional<bool> ok;
    faulty.reportScore(board, score, [&](bool r) { ok = r; });
    test::runUntilIdle(dispatcher);
    // Throws when no completion came, which fails the test instead of passing for a refused
    // report.
    return ok.value();
  }
  LeaderboardScores load(const std::string& board, ScoreStart start, int count) {
    std::optional<LeaderboardScores> page;
    faulty.loadScores(board, start, count, ScoreCollection::Public, ScoreTimeSpan::AllTime,
                      [&](const LeaderboardScores& p) { page = p; });
    // The page must not arrive before the drain, whether it holds scores or an error status.
    EXPECT_FALSE(page);
    test::runUntilIdle(dispatcher);
    return page.value();
  }
  std::pair<ServiceStatus, SavedGameMeta> open(const std::string& name) {
    std::optional<std::pair<ServiceStatus, SavedGameMeta>> r;
    // The callback receives the metadata by reference, so the pair keeps a copy that is still good
    // after the drain.
    faulty.openSavedGame(name, [&](ServiceStatus s, const SavedGameMeta& m) { r.emplace(s, m); });
    EXPECT_FALSE(r);
    test::runUntilIdle(dispatcher);
    return r.value();
  }
  std::pair<ServiceStatus, Bytes> read(const SavedGameMeta& meta) {
    std::optional<std::pair<ServiceStatus, Bytes>> r;
    faulty.readSavedGame(meta, [&](ServiceStatus s, const Bytes& b) { r.emplace(s, b); });
    test::runUntilIdle(dispatcher);
    return r.value();
  }
  std::pair<ServiceStatus, SavedGameMeta> commit(const SavedGameMeta& meta, TimeSpan played, const std::string& bytes) {
    std::optional<std::pair<ServiceStatus, SavedGameMeta>> r;
    // The description is fixed here, and the test that reopens a committed game expects this same
    // text back.
    faulty.commitSavedGame(meta, {played, "Saved at noon"}, bytesOf(bytes),
                           [&](ServiceStatus s, const SavedGameMeta& m) { r.emplace(s, m); });
    test::runUntilIdle(dispatcher);
    return r.value();
  }
  // Opens, writes and closes a saved game.
  void save(const std::string& name, TimeSpan played, const std::string& bytes) {
    auto [status, meta] = open(name);
    ASSERT_EQ(status, ServiceStatus::Success);
    // The commit also closes the handle that open returned, so save leaves nothing open and can be
    // repeated for the same name.
    ASSERT_EQ(commit(meta, played, bytes).first, ServiceStatus::Success);
  }
};

// --- sign-in and profiles

TEST_F(GameServicesFixture, WithoutAProfileSilentSignInFailsAndInteractiveMakesTheDefaultOne) {
  // This must come before the interactive attempt, which makes a profile that a silent sign-in
  // would then find.
  EXPECT_FALSE(signIn(SignInMode::Silent));
  EXPECT_FALSE(games.isSignedIn());
  EXPECT_EQ(games.userName(), "");
  EXPECT_EQ(games.serverAuthCode(), "");
  EXPECT_FALSE(games.currentProfile());

  EXPECT_TRUE(signIn(SignInMode::Interactive));
  EXPECT_TRUE(games.isSignedIn());
  EXPECT_EQ(games.userName(), "LocalPlayer");
  EXPECT_EQ(games.userId(), "local-0001");
  EXPECT_TRUE(memory.exists("localcloud/profile.json").there());

  // A later silent sign-in finds the stored profile, in a new session too.
  LocalGameServices again(files, dispatcher, credentials, {"world"});
  std::optional<bool> ok;
  again.signIn(SignInMode::Silent, [&](bool r) { ok = r; });
  // The second session shares the files but not the signed-in state, and a stored profile does not
  // sign anyone in until the completion is delivered.
  EXPECT_FALSE(again.isSignedIn());
  test::runUntilIdle(dispatcher);
  EXPECT_TRUE(ok.value());
  EXPECT_EQ(again.userName(), "LocalPlayer");
}

TEST_F(GameServicesFixture, AuthCodesAreFreshForEachCallAndNameTheSignedInPlayer) {
  ASSERT_TRUE(signIn());
  std::string a = games.serverAuthCode();
  std::string b = games.serverAuthCode();
  EXPECT_NE(a, b);
  // The older of the two codes is redeemed, which shows that issuing another does not cancel it.
  std::optional<LocalCredentials::Player> player = credentials->redeemAuthCode(a);
  ASSERT_TRUE(player);
  EXPECT_EQ(player->id, "local-0001");
  EXPECT_EQ(player->name, "LocalPlayer");
  games.signOut();
  EXPECT_FALSE(games.isSignedIn());
  EXPECT_EQ(games.serverAuthCode(), "");
}

TEST_F(GameServicesFixture, ProfilesAreMadeWithGoodUniqueNamesAndSwitchingSignsOut) {
  ASSERT_TRUE(signIn());
  // Each of these names is refused as BadName: an empty one, and ones with a slash, a dot or a
  // control character.
  for (const char* bad : {"", "a/b", "x.y", "tab\there"}) {
    FileValue<PlayerProfile> refused = games.createProfile(bad);
    EXPECT_FALSE(refused) << bad;
    EXPECT_EQ(refused.failure(), FileFailure::BadName);
  }
  EXPECT_FALSE(games.createProfile("LocalPlayer"));
  // Refused names, the duplicate included, leave the session as it was. A profile that is really
  // made ends it, as the next steps show.
  EXPECT_TRUE(games.isSignedIn());

  FileValue<PlayerProfile> second = games.createProfile("Rival Two");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->id, "local-0002");
  EXPECT_FALSE(games.isSignedIn());
  // A silent sign-in is enough here because the new profile has become the current one.
  ASSERT_TRUE(signIn(SignInMode::Silent));
  EXPECT_EQ(games.userName(), "Rival Two");

  // An unknown id is refused before anything changes, so the player stays signed in.
  EXPECT_FALSE(games.switchProfile("local-0042"));
  EXPECT_TRUE(games.isSignedIn());
  ASSERT_TRUE(games.switchProfile("local-0001"));
  EXPECT_FALSE(games.isSignedIn());
  ASSERT_TRUE(signIn(SignInMode::Silent));
  EXPECT_EQ(games.userId(), "local-0001");
  EXPECT_EQ(games.profiles(), (std::vector<PlayerProfile>{{"local-0001", "LocalPlayer"}, {"local-0002", "Rival Two"}}));
}

TEST_F(GameServicesFixture, ADamagedProfileFileSignsNobodyInAndIsNotOverwritten) {
  std::string junk = "{not json";
  ASSERT_TRUE(memory.writeAtomic("localcloud/profile.json", bytesOf(junk)));
  // Interactive sign-in would make a default profile if the file were missing. A file that exists
  // but can't be parsed must not count as missing, or the new profile would overwrite whatever
  // could still be recovered from it.
  EXPECT_FALSE(signIn(SignInMode::Interactive));
  EXPECT_FALSE(games.createProfile("Someone"));
  EXPECT_EQ(*memory.readAll("localcloud/profile.json"), bytesOf(junk));
  EXPECT_TRUE(log.contains("profile", LogLevel::Error));
}

TEST_F(GameServicesFixture, ScriptedSignInFailureStrikesOnce) {
  faulty.failNext(test::GameServicesCall::SignIn);
  // Interactive sign-in would succeed here without the fault, so the failure comes from the
  // script, and the next call shows that it is used up.
  EXPECT_FALSE(signIn());
  EXPECT_TRUE(signIn());
}

// --- leaderboards

TEST_F(GameServicesFixture, AReportKeepsThePlayersBestScore) {
  ASSERT_TRUE(signIn());
  EXPECT_TRUE(report("world", 40));
  EXPECT_TRUE(report("world", 25));  // lower: accepted, changes nothing
  EXPECT_TRUE(report("tower", 7));
  LeaderboardScores world = load("world", ScoreStart::TopScores, 10);
  ASSERT_EQ(world.status, ServiceStatus::Success);
  // A player has a single entry on a board: after 40 and then 25 the list holds one line, with 40.
  EXPECT_EQ(world.scores, (std::vector<LeaderboardScore>{{"local-0001", 1, 40}}));
  EXPECT_TRUE(report("world", 41));
  EXPECT_EQ(load("world", ScoreStart::TopScores, 10).player, (LeaderboardScore{"local-0001", 1, 41}));
  // Boards are kept apart: the 41 reported to "world" leaves the 7 on "tower" as it was.
  EXPECT_EQ(load("tower", ScoreStart::TopScores, 10).scores.at(0).value, 7);
}

TEST_F(GameServicesFixture, EqualScoresShareARankAndTheFirstToReachItListsFirst) {
  playerScores("Ann", "pvp", 30);
  playerScores("Bob", "pvp", 50);
  playerScores("Cid", "pvp", 30);
  playerScores("Dee", "pvp", 10);
  playerScores("Ann", "pvp", 20);  // below her best: she keeps 30 and her place
  LeaderboardScores page = load("pvp", ScoreStart::TopScores, 100);
  ASSERT_EQ(page.status, ServiceStatus::Success);
  // Ranks count the players with a better score, plus one. With 50, 30, 30 and 10 they are 1, 2, 2
  // and 4: the tie shares rank 2 and rank 3 is skipped. Ann comes before Cid because she reached
  // 30 first, and her later report of 20 does not cost her that place.
  EXPECT_EQ(page.scores,
            (std::vector<LeaderboardScore>{
                {"local-0002", 1, 50}, {"local-0001", 2, 30}, {"local-0003", 2, 30}, {"local-0004", 4, 10}}));
  // The player entry belongs to whoever is signed in, here Ann, since hers was the last report.
  EXPECT_EQ(page.player, (LeaderboardScore{"local-0001", 2, 30}));

  // Passing Bob puts Cid first.
  playerScores("Cid", "pvp", 60);
  // The count cuts the list after ranking, so one entry asked for is the best one.
  EXPECT_EQ(load("pvp", ScoreStart::TopScores, 1).scores, (std::vector<LeaderboardScore>{{"local-0003", 1, 60}}));
}

TEST_F(GameServicesFixture, PlayerCenteredPagesSitAroundThePlayerWithinTheBoard) {
  // The scores run from 99 down to 91 without ties, so player "P" plus a number has that number as
  // rank.
  for (int i = 1; i <= 9; ++i) playerScores("P" + std::to_string(i), "world", 100 - i);  // P1 best
  struct Case {
    std::string player;
    int count;
    std::vector<int32_t> ranks;
  };
  // A page is centred on the player and then shifted to stay on the board without getting shorter.
  // P5 with 3 gets one neighbour on each side, 4 to 6. P1 has nobody above, so the page becomes 1
  // to 3, and P9 with 4 is moved up to 6 to 9. With an even count the extra place goes above the
  // player: P5 with 4 gets 3 to 6. A count larger than the board gives all nine.
  for (const Case& c : std::vector<Case>{{"P5", 3, {4, 5, 6}},
                                         {"P1", 3, {1, 2, 3}},
                                         {"P9", 4, {6, 7, 8, 9}},
                                         {"P5", 4, {3, 4, 5, 6}},
                                         {"P5", 20, {1, 2, 3, 4, 5, 6, 7, 8, 9}}}) {
    playerScores(c.player, "world", 0);  // signs the player in; not a new best
    LeaderboardScores page = load("world", ScoreStart::PlayerCentered, c.count);
    std::vector<int32_t> ranks;
    for (const LeaderboardScore& s : page.scores) ranks.push_back(s.rank);
    EXPECT_EQ(ranks, c.ranks) << c.player << " " << c.count;
    ASSERT_TRUE(page.player);
    // The name without its first letter is the expected rank, as in "P5" and 5.
    EXPECT_EQ(page.player->rank, std::stoi(c.player.substr(1)));
  }
  // A player without a score gets the top of the board and no own entry.
  ASSERT_TRUE(games.createProfile("Newcomer"));
  ASSERT_TRUE(signIn());
  LeaderboardScores page = load("world", ScoreStart::PlayerCentered, 2);
  EXPECT_EQ(page.scores.size(), 2u);
  EXPECT_EQ(page.scores[0].rank, 1);
  EXPECT_FALSE(page.player);
}

TEST_F(GameServicesFixture, BoardCallsFailSignedOutOnUnknownBoardsAndOnStorageFaults) {
  EXPECT_FALSE(report("world", 5));
  EXPECT_EQ(load("world", ScoreStart::TopScores, 5).status, ServiceStatus::NotSignedIn);
  ASSERT_TRUE(signIn());
  EXPECT_FALSE(report("nonesuch", 5));
  EXPECT_EQ(load("nonesuch", ScoreStart::TopScores, 5).status, ServiceStatus::BadInput);
  // A count of zero is refused as bad input and does not give an empty page with Success.
  EXPECT_EQ(load("world", ScoreStart::TopScores, 0).status, ServiceStatus::BadInput);

  faulty.failNext(test::GameServicesCall::ReportScore);
  EXPECT_FALSE(report("world", 5));
  // This fault strikes in the file store, below the service, so the service's own handling of a
  // failed write is tested. The scripted fault before it is raised in the layer above.
  files.failNextReplace();
  EXPECT_FALSE(report("world", 6));
  // Neither failed report may show. A board changed in memory before its write had succeeded would
  // list the 6 here.
  EXPECT_TRUE(load("world", ScoreStart::TopScores, 5).scores.empty());
  faulty.failNext(test::GameServicesCall::LoadScores);
  EXPECT_EQ(load("world", ScoreStart::TopScores, 5).status, ServiceStatus::StorageError);
  EXPECT_TRUE(report("world", 7));
  EXPECT_EQ(load("world", ScoreStart::TopScores, 5).scores.size(), 1u);
}

TEST_F(GameServicesFixture, ProfilesLoadForKnownIdsInTheOrderAsked) {
  playerScores("Ann", "pvp", 3);
  playerScores("Bob", "pvp", 4);
  std::optional<std::vector<PlayerProfile>> found;
  // The ids are asked for against the order in which the profiles were made, with an unknown one
  // in between. The result follows the request, and the unknown id is left out without a
  // placeholder.
  games.loadProfiles({"local-0002", "ghost", "local-0001"}, [&](const std::vector<PlayerProfile>& p) { found = p; });
  EXPECT_FALSE(found);
  test::runUntilIdle(dispatcher);
  EXPECT_EQ(found.value(), (std::vector<PlayerProfile>{{"local-0002", "Bob"}, {"local-0001", "Ann"}}));
}

TEST_F(GameServicesFixture, ShownBoardsAreRecordedForTheFrontEnd) {
  games.showBoard("world");  // signed out: nothing to show
  ASSERT_TRUE(signIn());
  games.showBoard("tower");
  games.showBoard("nonesuch");
  games.showBoard("pvp");
  // The request made while signed out and the one for an unknown board are dropped silently.
  // Taking the requests also clears them, so each is handed out once.
  EXPECT_EQ(games.takeBoardRequests(), (std::vector<std::string>{"tower", "pvp"}));
  EXPECT_TRUE(games.takeBoardRequests().empty());
}

// --- saved games

TEST_F(GameServicesFixture, ASavedGameIsOpenedCommittedAndReadBack) {
  ASSERT_TRUE(signIn());
  auto [status, fresh] = open("CloudDataTwo");
  ASSERT_EQ(status, ServiceStatus::Success);
  EXPECT_TRUE(fresh.open);
  EXPECT_EQ(fresh.length, 0u);
  // A name never saved before opens and reads with Success and no bytes. Callers therefore
  // recognise a new game by its length of 0, not by an error status.
  EXPECT_EQ(read(fresh), std::make_pair(ServiceStatus::Success, Bytes()));

  auto [committed, closed] = commit(fresh, hours(2), "slot bytes");
  ASSERT_EQ(committed, ServiceStatus::Success);
  EXPECT_FALSE(closed.open);
  // "slot bytes" is ten characters long: the length counts the game's own bytes and not what the
  // file holds besides them.
  EXPECT_EQ(closed.length, 10u);
  // A commit closes the handle: it reads and commits no more.
  EXPECT_EQ(read(closed).first, ServiceStatus::BadInput);
  EXPECT_EQ(commit(closed, hours(3), "again").first, ServiceStatus::BadInput);
  // The player's id is part of the path, which keeps equal names of different players apart.
  EXPECT_TRUE(memory.exists("localcloud/savedgames/local-0001/CloudDataTwo.save").there());

  auto [reopened, meta] = open("CloudDataTwo");
  ASSERT_EQ(reopened, ServiceStatus::Success);
  EXPECT_EQ(meta.playedTime, hours(2));
  EXPECT_EQ(meta.description, "Saved at noon");
  EXPECT_EQ(read(meta), std::make_pair(ServiceStatus::Success, bytesOf("slot bytes")));
}

TEST_F(GameServicesFixture, AConflictKeepsTheVersionWithTheLongerPlayTime) {
  struct Case {
    double currentHours, otherHours;
    std::string kept;
  };
  // The other version wins when its play time is strictly longer: 9 hours beat 5, while at 5
  // against 5 the current one stays.
  for (const Case& c : std::vector<Case>{{5, 9, "other"}, {9, 5, "current"}, {5, 5, "current"}}) {
    SCOPED_TRACE(c.kept + " " + std::to_string(c.otherHours));
    ASSERT_TRUE(signIn());
    // The commit itself compares no play times. In the third round it stores 5 hours over the 9
    // left by the second, and the 5 expected below shows that it took effect. Versions are weighed
    // when the game is opened with a conflict present.
    save("CloudDataOne", hours(c.currentHours), "current");
    ASSERT_TRUE(games.injectConflict("CloudDataOne", bytesOf("other"), hours(c.otherHours), "Other device"));
    auto [status, meta] = open("CloudDataOne");
    ASSERT_EQ(status, ServiceStatus::Success);
    EXPECT_EQ(read(meta).second, bytesOf(c.kept));
    EXPECT_EQ(meta.playedTime, hours(std::max(c.currentHours, c.otherHours)));
    // Resolved for good: the loser is gone.
    EXPECT_TRUE(memory.exists("localcloud/savedgames/local-0001/CloudDataOne.conflict.save").missing());
    // A second open gives the same bytes, so the outcome was stored and not just returned by the
    // first open.
    EXPECT_EQ(read(open("CloudDataOne").second).second, bytesOf(c.kept));
  }
  // A conflict with a game never committed here simply wins.
  ASSERT_TRUE(games.injectConflict("CloudDataThree", bytesOf("only"), hours(1), "x"));
  EXPECT_EQ(read(open("CloudDataThree").second).second, bytesOf("only"));
}

TEST_F(GameServicesFixture, SavedGamesBelongToTheirPlayer) {
  ASSERT_TRUE(signIn());
  save("CloudDataOne", hours(1), "mine");
  // This handle is left open on purpose while the profile changes, so that the checks below try
  // one player's open handle in another player's session.
  SavedGameMeta mine = open("CloudDataOne").second;
  ASSERT_TRUE(games.createProfile("Second"));
  ASSERT_TRUE(signIn());
  // The refusal is NotSignedIn although somebody is signed in: what counts is whether the handle's
  // own player is.
  EXPECT_EQ(read(mine).first, ServiceStatus::NotSignedIn);
  EXPECT_EQ(commit(mine, hours(9), "theirs").first, ServiceStatus::NotSignedIn);
  EXPECT_EQ(open("CloudDataOne").second.length, 0u);  // the second player's own, empty
  games.signOut();
  EXPECT_EQ(open("CloudDataOne").first, ServiceStatus::NotSignedIn);
}

TEST_F(GameServicesFixture, SavedGameFailuresLeaveTheStoredVersionAlone) {
  ASSERT_TRUE(signIn());
  // Saved-game names become file names, so ones that are empty, climb out of the folder, start
  // with a dot, hold a blank or run to 101 characters are refused before any file is touched.
  for (const std::string& bad :
       {std::string(), std::string("../profile"), std::string(".hidden"), std::string("a b"), std::string(101, 'x')}) {
    EXPECT_EQ(open(bad).first, ServiceStatus::BadInput) << bad;
  }
  save("CloudDataOne", hours(1), "good");
  SavedGameMeta meta = open("CloudDataOne").second;
  // The first commit fails in the file store, the second in the scripted layer above it. Both give
  // StorageError, and neither may change the stored bytes.
  files.failWriteAfter(3);
  EXPECT_EQ(commit(meta, hours(2), "lost").first, ServiceStatus::StorageError);
  faulty.failNext(test::GameServicesCall::CommitSaved);
  EXPECT_EQ(commit(meta, hours(2), "lost").first, ServiceStatus::StorageError);
  faulty.failNext(test::GameServicesCall::ReadSaved);
  EXPECT_EQ(read(meta).first, ServiceStatus::StorageError);
  faulty.failNext(test::GameServicesCall::OpenSaved);
  EXPECT_EQ(open("CloudDataOne").first, ServiceStatus::StorageError);
  // The same handle still reads after the failed commits: a commit closes it when it succeeds, so
  // a caller may try again with the handle it has.
  EXPECT_EQ(read(meta).second, bytesOf("good"));

  // A damaged file is reported, not replaced by an empty game.
  std::string file = "localcloud/savedgames/local-0001/CloudDataOne.save";
  // A saved game is a line of JSON followed by the game's bytes. The first sample has no newline
  // to end that line, and the second promises 99 bytes where "short" gives 5.
  for (std::string junk : {std::string("no newline"), std::string("{\"playedTimeTicks\":1,\"length\":99}\nshort")}) {
    ASSERT_TRUE(memory.writeAtomic(file, bytesOf(junk)));
    EXPECT_EQ(open("CloudDataOne").first, ServiceStatus::StorageError) << junk;
    EXPECT_EQ(*memory.readAll(file), bytesOf(junk));
  }
}

// --- browser build

TEST(UnavailableGameServices, EveryCallCompletesUnavailableOnALaterDrain) {
  Dispatcher dispatcher;
  UnavailableGameServices games(dispatcher);
  std::vector<std::string> seen;
  games.signIn(SignInMode::Interactive, [&](bool ok) { seen.push_back(ok ? "signed in" : "no sign-in"); });
  games.reportScore("world", 3, [&](bool ok) { seen.push_back(ok ? "posted" : "not posted"); });
  games.loadScores("world", ScoreStart::TopScores, 5, ScoreCollection::Public, ScoreTimeSpan::AllTime,
                   [&](const LeaderboardScores& p) { seen.push_back(serviceStatusName(p.status)); });
  games.openSavedGame("CloudDataOne",
                      [&](ServiceStatus s, const SavedGameMeta&) { seen.push_back(serviceStatusName(s)); });
  // Empty arguments are enough for this call and the next, as both are answered Unavailable rather
  // than BadInput.
  games.readSavedGame({}, [&](ServiceStatus s, const Bytes&) { seen.push_back(serviceStatusName(s)); });
  games.commitSavedGame({}, {}, {},
                        [&](ServiceStatus s, const SavedGameMeta&) { seen.push_back(serviceStatusName(s)); });
  EXPECT_TRUE(seen.empty());
  test::runUntilIdle(dispatcher);
  // The completions arrive in the order of the calls. The first two report a plain false, and the
  // other four carry the status.
  EXPECT_EQ(seen, (std::vector<std::string>{"no sign-in", "not posted", "Unavailable", "Unavailable", "Unavailable",
                                            "Unavailable"}));
  EXPECT_FALSE(games.isSignedIn());
  EXPECT_EQ(games.serverAuthCode(), "");
}

}  // namespace
}  // namespace fw
