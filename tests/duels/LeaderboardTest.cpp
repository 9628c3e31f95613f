// The three boards: the buttons in each battle mode and on each branch
// (browser, signed out, signed in), the record posts with the account test,
// the PVP post and the two board loads.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "battle/BattleController.h"
#include "duels/PvpKit.h"
#include "platform/core/Log.h"
#include "shell/WorldController.h"

namespace fw {
namespace {

// The player's best on a board, as the service keeps it.
std::optional<int64_t> best(test::PvpWorld& w, const std::string& board) {
  // Stays empty when the page carries no entry for the signed-in player, which is how the cases
  // below say that nothing was posted.
  std::optional<int64_t> out;
  w.services.games->loadScores(board, ScoreStart::TopScores, 100, ScoreCollection::Public, ScoreTimeSpan::AllTime,
                               [&](const LeaderboardScores& page) {
                                 if (page.player) out = page.player->value;
                               });
  // The callback writes to the local `out` by reference, so the queue has to be drained before
  // this function returns.
  w.settle();
  return out;
}

// Each case builds its own world, puts the services into the state its branch names, presses one
// board button and compares everything the press left behind: boards shown, bests, uploads, texts
// and rows.
TEST(LeaderboardButtons, EachBoardButtonPostsAndShowsItsBoardPerModeAndBranch) {
  enum Mode { Normal, Tower, Pvp };
  // SignedOut and SignInFails never sign in, so they lack both accounts. NoFirebaseUser and
  // PlayGamesOnlySignedOut sign in fully first and then drop just one of the two services.
  enum Branch { Browser, SignedIn, SignedOut, SignInFails, NoFirebaseUser, PlayGamesOnlySignedOut };
  struct Case {
    const char* name;
    Branch branch;
    Mode mode;
    int32_t board;
    std::vector<std::string> shown;  // boards asked to be shown
    // An empty value means the board must hold no best for the player, which differs from a posted
    // score of 0.
    std::optional<int64_t> world, tower, pvp;
    std::vector<std::string> floating;
    std::vector<std::string> popups;
    bool rowsLoaded;
  };
  const LeaderboardIds ids;
  // The 60 follows from the battle counters set in the loop: 5 battles, 3 won and 2 lost.
  const std::string okPvp = "New PVP Score (60) posted!";
  const std::string unreachable = "\nFailed to reach the database.\n";
  const Case cases[] = {
      {"browser build",
       Browser,
       Normal,
       0,
       {},
       {},
       {},
       {},
       {},
       {"\n\nLeaderboard only available in Android app version.\n"},
       false},
      {"world, normal battle",
       SignedIn,
       Normal,
       0,
       {ids.world},
       30,
       {},
       {},
       {"New Max World level (30) posted!"},
       {},
       true},
      {"world, legendary tower",
       SignedIn,
       Tower,
       0,
       {ids.world},
       30,
       {},
       {},
       {"New Max World level (30) posted!"},
       {},
       true},
      {"world, PVP battle", SignedIn, Pvp, 0, {ids.world}, {}, {}, {}, {}, {}, true},
      {"tower, normal battle",
       SignedIn,
       Normal,
       1,
       {ids.tower},
       {},
       12,
       {},
       {"New Max Tower level (12) posted!"},
       {},
       false},
      {"tower, PVP battle", SignedIn, Pvp, 1, {ids.tower}, {}, {}, {}, {}, {}, false},
      {"PVP board", SignedIn, Normal, 2, {ids.pvp}, {}, {}, 60, {okPvp}, {}, true},
      {"PVP board without a Firebase user", NoFirebaseUser, Normal, 2, {}, {}, {}, {}, {}, {unreachable}, false},
      {"world, signed in on demand",
       SignedOut,
       Normal,
       0,
       {ids.world},
       30,
       {},
       {},
       {"New Max World level (30) posted!"},
       {},
       false},
      {"PVP, signed in on demand", PlayGamesOnlySignedOut, Normal, 2, {ids.pvp}, {}, {}, 60, {okPvp}, {}, false},
      {"the on-demand sign-in fails",
       SignInFails,
       Normal,
       1,
       {},
       {},
       {},
       {},
       {},
       {"\nFailed to sign in to Google Play Services\n"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::PvpWorld w(c.branch == Browser);
    if (c.branch != Browser && c.branch != SignedOut && c.branch != SignInFails) w.signInAs("Hero");
    // This has to come after signInAs, which asserts that both services have a signed-in player.
    if (c.branch == NoFirebaseUser) w.services.auth->signOut();
    if (c.branch == PlayGamesOnlySignedOut) w.services.games->signOut();
    // Armed before the button press, so the failure hits the sign-in that the button itself
    // starts.
    if (c.branch == SignInFails) test::faultyGames(w.services).failNext(test::GameServicesCall::SignIn);
    // These are the values the table expects back: 30 on the world board and 12 on the tower
    // board. The button's argument picks the board, so the legendary tower case still posts 30 to
    // world.
    w.gc.MaxEnemyLevel = 30;
    w.gc.MaxTowerLevel = 12;
    w.stats.pvpStatsSave->pvpBattleCount = 5;
    w.stats.pvpStatsSave->pvpWin = 3;
    w.stats.pvpStatsSave->pvpLoss = 2;
    BattleController& battle = w.game.battleController();
    battle.legendaryTower = c.mode == Tower;
    // In a PVP battle the world and tower boards are still shown, but neither gets a post.
    battle.pvp = c.mode == Pvp;
    // From here on the texts on screen come from the button press, not from the sign-in before it.
    test::clearFloatingTexts(w.game);
    const int32_t putsBefore = w.puts();

    w.google.showLeaderboard(c.board);
    w.settle();

    EXPECT_EQ(w.services.localGames ? w.services.localGames->takeBoardRequests() : std::vector<std::string>{}, c.shown);
    if (c.branch == Browser) {
      EXPECT_EQ(w.popups(), c.popups);
      continue;
    }
    // Only signed-in accounts have bests to read.
    if (!w.services.games->isSignedIn()) w.services.games->signIn(SignInMode::Silent, nullptr), w.settle();
    EXPECT_EQ(best(w, ids.world), c.world);
    EXPECT_EQ(best(w, ids.tower), c.tower);
    EXPECT_EQ(best(w, ids.pvp), c.pvp);
    // An upload goes with a PVP post and with nothing else. The test is whether `c.pvp` holds a
    // value, so an expected score of 0 would still count as one upload.
    EXPECT_EQ(w.puts() - putsBefore, c.pvp ? 1 : 0);
    // postToDatabase raises this flag when it sends; once the button's work has run to its end it
    // must be down again, in the cases that uploaded too.
    EXPECT_FALSE(w.fire.fireBasePosted);
    std::vector<std::string> floating;
    // Only post results are compared; other floating texts are passed over.
    for (const std::string& f : w.floating())
      if (f.starts_with("New ") || f.starts_with("Failed")) floating.push_back(f);
    EXPECT_EQ(floating, c.floating);
    EXPECT_EQ(w.popups(), c.popups);
    // The rows: the PVP board's into the six arrays, the world board's into
    // the bug-report text.
    const bool rows =
        c.board == 2 ? w.google.leaderboardName.lengthOrZero() == 1 : w.bug().find("Data loaded ") != std::string::npos;
    // The on-demand sign-in cases post and show their board but load no rows, unlike the same
    // buttons pressed when already signed in.
    EXPECT_EQ(rows, c.rowsLoaded);
  }
}

TEST(LeaderboardPosts, ARecordPostTestsTheAccountAndPicksTheBoardByMode) {
  struct Case {
    const char* name;
    std::string recordedUid;  // the character's saved account
    bool legendaryTower;
    std::optional<int64_t> world, tower;
    std::string message;
  };
  // Hero is the first profile made in a fresh world and so gets the id local-0001; local-0009
  // therefore stands for a different account.
  const Case cases[] = {
      {"the recorded account", "local-0001", false, 41, {}, "New Max World level (41) posted!"},
      {"legendary tower", "local-0001", true, {}, 41, "New Max Tower level (41) posted!"},
      {"another account", "local-0009", false, {}, {}, "Re-login with Google Play account: Elsewhere"},
      // A character first played signed out takes the account now signed in.
      {"never recorded", "", false, 41, {}, "New Max World level (41) posted!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::PvpWorld w;
    w.signInAs("Hero");
    // Set after the sign-in, so the saved account can differ from the one now signed in. The name
    // in `googleID` is what the refusal message quotes.
    w.google.googleUID = c.recordedUid;
    w.google.googleID = c.recordedUid.empty() ? "" : "Elsewhere";
    w.google.googleFirstTime = !c.recordedUid.empty();
    w.game.battleController().legendaryTower = c.legendaryTower;
    test::clearFloatingTexts(w.game);
    w.google.postToLeaderboard(41);
    w.settle();
    EXPECT_EQ(best(w, w.google.boards.world), c.world);
    EXPECT_EQ(best(w, w.google.boards.tower), c.tower);
    ASSERT_FALSE(w.floating().empty());
    EXPECT_EQ(w.floating().back(), c.message);
    if (c.recordedUid.empty()) {
      EXPECT_EQ(w.google.googleUID, "local-0001");
    }
  }
}

TEST(LeaderboardPosts, ANewWorldRecordIsPostedFromTheKill) {
  test::PvpWorld w;
  w.signInAs("Hero");
  // The kill count of 5 is above the old maximum of 4, so setMaximums has a new record to post.
  w.gc.MaxEnemyLevel = 4;
  w.game.battleController().enemyKilledCount = 5;
  w.game.worldController().setMaximums(0);
  w.settle();
  EXPECT_EQ(best(w, w.google.boards.world), 5);
}

TEST(LeaderboardPosts, ThePvpPostNeedsOnlyTheSignInAndReportsAFailure) {
  test::PvpWorld w;
  w.google.postToLeaderboardPVP(70);  // signed out: nothing
  w.settle();
  EXPECT_TRUE(w.floating().empty());
  w.signInAs("Hero");
  // A saved account that differs from the current one stops postToLeaderboard, but must not stop
  // the PVP post.
  w.google.googleUID = "someone-else";
  // Only the next report fails: 70 is lost and 80 goes through, so the texts come in that order
  // and the best is 80.
  test::faultyGames(w.services).failNext(test::GameServicesCall::ReportScore);
  w.google.postToLeaderboardPVP(70);
  w.google.postToLeaderboardPVP(80);
  w.settle();
  const std::vector<test::ShownText> shown = test::floatingTexts(w.game);
  // The size is unsigned, so with fewer than two texts the index below would wrap around.
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[shown.size() - 2].text, "Failed to post new PVP Score!");
  EXPECT_EQ(shown[shown.size() - 2].color, Color::red);
  EXPECT_EQ(shown.back().text, "New PVP Score (80) posted!");
  EXPECT_EQ(shown.back().color, Color::green);
  EXPECT_EQ(best(w, w.google.boards.pvp), 80);
}

TEST(LeaderboardLoads, ThePvpRowsGoIntoTheSixArraysAndTheWorldRowsIntoTheBugReport) {
  test::PvpWorld w;
  // Rows come from the scores alone; a rival without a stored record is still listed.
  w.rival("Alice", 500, nullptr);
  w.rival("Bob", 400, nullptr);
  w.signInAs("Hero");
  w.google.pullLeaderBoardData();
  w.settle();
  ASSERT_EQ(w.google.leaderboardName.lengthOrZero(), 2);
  EXPECT_EQ(w.google.leaderboardName[1], "Bob");
  EXPECT_EQ(w.google.leaderboardRank[1], 2);
  EXPECT_EQ(w.google.leaderboardScore[1], 400);
  // The whole text is compared, with the time read after the load, so settling must not move the
  // clock to another printed time.
  EXPECT_EQ(w.bug(), "PVP Data called " + generalDateTime(w.t.clock->Now()) +
                         "\nRank: 1 -- User: Alice -- Score: 500\nRank: 2 -- User: Bob -- Score: 400\n");

  // Reported straight to the service and settled first, so the load below finds exactly one world
  // row.
  w.services.games->reportScore(w.google.boards.world, 9, nullptr);
  w.settle();
  w.google.pullLeaderBoardDataNormal();
  w.settle();
  const std::string now = generalDateTime(w.t.clock->Now());
  // The world load replaces the report: nothing of the PVP text checked above remains.
  EXPECT_EQ(w.bug(), "Data called " + now + "\nData loaded " + now + "\nRank: 1 -- User: Hero -- Score: 9\n");
  // The world rows are listed only.
  EXPECT_EQ(w.google.leaderboardName.lengthOrZero(), 2);
}

}  // namespace
}  // namespace fw
