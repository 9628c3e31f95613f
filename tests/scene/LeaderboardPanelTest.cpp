// The leaderboard list the desktop shows when the game asks the local game
// services to show a board.
#include "scene/LeaderboardPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/SceneKit.h"
#include "support/RunUntilIdle.h"
#include "support/TestGame.h"

namespace fw {
namespace {

// One frame at sixty a second, the time each `step` is given.
constexpr float kDt = 1.0f / 60;

// A list row as its labels read, so the rank and score stay text and are compared exactly as
// shown.
struct Row {
  std::string rank;
  std::string name;
  std::string score;
  bool own;
  friend bool operator==(const Row&, const Row&) = default;
};

// GoogleTest finds this by its name and argument type, and prints rows as text when a comparison
// fails.
void PrintTo(const Row& r, std::ostream* os) {
  *os << "{" << r.rank << ", " << r.name << ", " << r.score << (r.own ? ", own}" : "}");
}

class LeaderboardPanelTest : public ::testing::Test {
 protected:
  // Leaves the world board at Ann 80, the local player 50 and Bob 50, and the tower board at Bob 9
  // and the local player 7. Each new profile is signed in before it reports, so the scores land
  // under that player.
  LeaderboardPanelTest() {
    // Three players on the world board; the local player is signed in last.
    signIn(SignInMode::Interactive);
    report(ids.world, 50);
    report(ids.tower, 7);
    games().createProfile("Ann");
    signIn(SignInMode::Silent);
    report(ids.world, 80);
    games().createProfile("Bob");
    signIn(SignInMode::Silent);
    report(ids.world, 50);
    report(ids.tower, 9);
    games().switchProfile(LocalGameServices::kDefaultPlayerId);
    signIn(SignInMode::Silent);
  }

  LocalGameServices& games() { return *t.game->services().localGames; }
  Screen& screen() { return t.game->screen(); }
  void drain() { test::runUntilIdle(t.game->dispatcher()); }
  // `ASSERT_TRUE` needs a function returning void, which a constructor is not, so the setup's
  // checks sit in these helpers. A failure leaves just the helper and the setup goes on. The
  // callback writes to a local, so the queue is drained before the result is read.
  void signIn(SignInMode mode) {
    bool ok = false;
    games().signIn(mode, [&](bool signedIn) { ok = signedIn; });
    drain();
    ASSERT_TRUE(ok);
  }
  void report(const std::string& board, int64_t score) {
    bool ok = false;
    games().reportScore(board, score, [&](bool reported) { ok = reported; });
    drain();
    ASSERT_TRUE(ok);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) t.game->step(kDt);
  }
  // Needs a board on show, since the found node is dereferenced unchecked.
  Node& part(const char* path) { return *boards.panel()->find(std::string("Dialog/") + path); }
  std::string status() { return part("Status").text()->text(); }
  std::vector<Row> rows() {
    std::vector<Row> out;
    for (const Ref<Node>& r : part("List").children()) {
      // The player's own row is told by its background colour, not by its name.
      out.push_back({r->findChild("Rank")->text()->text(), r->findChild("Name")->text()->text(),
                     r->findChild("Score")->text()->text(), r->image()->color == kit::kAccent});
    }
    return out;
  }

  test::TestGame t;
  LeaderboardIds ids;
  // Declared after the game it is built from, so it is also destroyed before it.
  LeaderboardPanel boards{t.game->screen(), t.game->scheduler(), games(), *t.game->services().games};
};

TEST_F(LeaderboardPanelTest, AShownBoardListsItsScoresInRankOrderWithThePlayersRowMarked) {
  games().showBoard(ids.world);
  frames(1);
  ASSERT_TRUE(boards.isOpen());
  EXPECT_EQ(boards.board(), ids.world);
  EXPECT_EQ(boards.panel()->parent(), &screen().root());
  // The title names the board, never its service id.
  EXPECT_EQ(part("Title").text()->text(), "World board");
  // One frame opens the panel, but the scores have not arrived yet.
  EXPECT_EQ(status(), "Loading the scores...");
  frames(2);  // the scores, then the players' names
  EXPECT_EQ(status(), "");
  // Equal scores share a rank: both players with 50 are second.
  EXPECT_EQ(rows(),
            (std::vector<Row>{{"1", "Ann", "80", false}, {"2", "LocalPlayer", "50", true}, {"2", "Bob", "50", false}}));
}

TEST_F(LeaderboardPanelTest, CloseAndTheBackKeyCloseTheBoard) {
  for (bool back : {false, true}) {
    SCOPED_TRACE(back ? "back key" : "Close");
    games().showBoard(ids.world);
    frames(3);
    ASSERT_TRUE(boards.isOpen());
    // Holding the node lets the test ask about it after the panel has let it go.
    Ref<Node> shown = boards.panel();
    if (back) screen().backKey();
    else screen().tap(part("CloseButton"));
    frames(1);
    EXPECT_FALSE(boards.isOpen());
    EXPECT_EQ(boards.board(), "");
    EXPECT_TRUE(shown->isDestroyed());
  }
}

TEST_F(LeaderboardPanelTest, AnswersForABoardNoLongerOnShowAreDropped) {
  // Closed before its scores arrive: nothing reopens or breaks.
  games().showBoard(ids.world);
  frames(1);
  // Kept from before the close, so late rows added to the old list would be seen.
  Ref<Node> list = boards.panel()->find("Dialog/List");
  screen().tap(part("CloseButton"));
  frames(3);
  EXPECT_FALSE(boards.isOpen());
  EXPECT_EQ(list->childCount(), 0);

  // Replaced by another board: only the newer board's rows show.
  games().showBoard(ids.world);
  // Asked for in the same frame as the world board, before any answer to the first request.
  games().showBoard(ids.tower);
  frames(3);
  EXPECT_EQ(boards.board(), ids.tower);
  EXPECT_EQ(rows(), (std::vector<Row>{{"1", "Bob", "9", false}, {"2", "LocalPlayer", "7", true}}));
  boards.show(ids.world);
  boards.show(ids.tower);
  frames(3);
  // The tower has two rows and the world board three, so a late world answer would change the
  // count.
  EXPECT_EQ(rows().size(), 2u);
}

TEST_F(LeaderboardPanelTest, AnEmptyBoardAndAFailedLoadSaySo) {
  // The setup reports no score to this board.
  games().showBoard(ids.pvp);
  frames(3);
  EXPECT_EQ(status(), "No scores yet.");
  EXPECT_TRUE(rows().empty());

  // Set before the board is shown, so that its load is the one that fails.
  test::faultyGames(t.game->services()).failNext(test::GameServicesCall::LoadScores);
  games().showBoard(ids.world);
  frames(3);
  EXPECT_EQ(status(), "The scores could not be loaded.");
  EXPECT_TRUE(rows().empty());
}

// Each board's title is its name as the player reads it, also when the
// services use other ids; a board the panel was not told of is plainly a
// leaderboard.
TEST_F(LeaderboardPanelTest, TheTitleNamesTheBoardAndNeverShowsItsId) {
  LeaderboardIds custom{"w-1", "t-2", "p-3"};
  LeaderboardPanel named{t.game->screen(), t.game->scheduler(), games(), *t.game->services().games, custom};
  boards.close();
  const struct {
    const char* board;
    const char* title;
  } cases[] = {{"w-1", "World board"}, {"t-2", "Tower board"}, {"p-3", "PVP board"}, {"board-x", "Leaderboard"}};
  for (const auto& c : cases) {
    // The title is read without stepping a frame, so `show` has to set it at once, also when it
    // replaces a board already open.
    named.show(c.board);
    EXPECT_EQ(named.panel()->find("Dialog/Title")->text()->text(), c.title) << c.board;
  }
  named.close();
}

TEST_F(LeaderboardPanelTest, ANameTheServiceCannotGiveShowsAsTheId) {
  test::faultyGames(t.game->services()).failNext(test::GameServicesCall::LoadProfiles);
  games().showBoard(ids.tower);
  frames(3);
  // The scores, their order and the mark on the player's row do not depend on the names.
  EXPECT_EQ(rows(), (std::vector<Row>{{"1", "local-0003", "9", false}, {"2", "local-0001", "7", true}}));
}

}  // namespace
}  // namespace fw
