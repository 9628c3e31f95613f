// Two local accounts meet: the first uploads its record and posts its score
// from the PVP board button, the second refreshes its opponents, picks the
// first, fights the duel to its end and sees its new score posted and on
// its card. The same refresh also runs over HTTP against the local store.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "battle/BattleTestKit.h"
#include "duels/PvpKit.h"
#include "platform/files/DiskFileStore.h"
#include "platform/services/LocalPvpServer.h"
#include "platform/services/ServicesTestSupport.h"
#include "support/RunUntilIdle.h"
#include "support/TempFolder.h"

namespace fw {
namespace {

// A battle-ready game with the whole scene, signed in as one account.
class PvpDuelOnline : public test::BattleFixture {
 public:
  PvpDuelOnline() : test::BattleFixture(true) {
    g.random->thenSeeded(11);
    armedHero(60);
    g.game->gameController().ascendCount = 1;
  }
  void settle() { test::runUntilIdle(g.game->dispatcher()); }
  void signInAs(const std::string& name) {
    OnlineServices& s = g.game->services();
    FileValue<PlayerProfile> p = s.localGames->createProfile(name);
    ASSERT_TRUE(p) << p.error();
    s.auth->signOut();
    g.game->googleController().SignIn();
    settle();
    ASSERT_TRUE(s.auth->currentUser());
  }
  std::string slotText(int32_t s) { return pvp().pvpSlots[s]->child(1)->text()->text(); }
  std::string cardText() { return pvp().pvpMySlots->child(1)->text()->text(); }
  PVPController& pvp() { return g.game->pvpController(); }
  GoogleController& google() { return g.game->googleController(); }
};

TEST_F(PvpDuelOnline, TheSecondAccountFightsTheFirstsUploadedRecordAndPostsItsNewScore) {
  // The first account: a weak hero, uploaded and ranked from the PVP board
  // button.
  signInAs("Alice");
  hero.mHP = 30;
  google().showLeaderboard(2);
  settle();
  ASSERT_TRUE(shownText("New PVP Score (0) posted!"));
  test::clearFloatingTexts(*g.game);

  // The second account refreshes its opponents and finds the first.
  signInAs("Bram");
  hero.mHP = 100;
  pvp().getPVPPlayerData();
  settle();
  g.game->advance(1, 1.0f / 60);
  ASSERT_EQ(google().leaderboardName.lengthOrZero(), 1);
  EXPECT_TRUE(slotText(0).starts_with("Alice\nRank: 1\nScore: 0\nPower: ")) << slotText(0);
  EXPECT_TRUE(pvp().pvpSlots[0]->activeSelf());

  pvp().startPVP(0);
  EXPECT_EQ(test::popupTexts(*g.game).back(), "\nPVP against Alice Next!\n");
  ASSERT_TRUE(battle.pvpSet);
  EXPECT_EQ(stats.pvpStatsDatabase->mHP, 30);
  // The current battle's end makes the request the mode; the next start
  // builds the opponent from the record.
  battle.pvp = battle.pvpSet;
  fightToTheEnd(120);
  settle();

  ASSERT_TRUE(logged("You are victorious in PVP!"));
  EXPECT_TRUE(google().leaderboardFought[0]);
  EXPECT_FALSE(pvp().pvpSlots[0]->activeSelf());
  EXPECT_EQ(stats.pvpStatsSave->pvpScore, 20);
  EXPECT_TRUE(shownText("New PVP Score (20) posted!"));
  EXPECT_TRUE(cardText().starts_with("Bram\nRank: 999999\nScore: 20\nPower: ")) << cardText();
  // The board keeps the new score; the next load ranks Bram first.
  google().pullLeaderBoardData();
  settle();
  ASSERT_EQ(google().leaderboardName.lengthOrZero(), 2);
  EXPECT_EQ(google().leaderboardName[0], "Bram");
  EXPECT_EQ(google().leaderboardScore[0], 20);
}

TEST(PvpOverHttp, TheRefreshAndTheOwnerRuleHoldAgainstTheLocalServer) {
  test::PvpWorld w;
  // The records stay in the world's memory; the server's socket needs a
  // folder on disk.
  test::TempFolder folder;
  DiskFileStore socketFolder(folder.path());
  auto server = std::make_unique<LocalPvpServer>(w.services.pvpStore, socketFolder);
  ASSERT_TRUE(server->start());
  w.services.scriptedRest = nullptr;
  w.services.rest = std::make_unique<CurlRestClient>(w.game.dispatcher(), server->restSettings());

  w.signInAs("Alice");
  w.stats.heroStats->mHP = 77;
  w.gc.ascendCount = 1;
  w.fire.postToDatabase();
  ASSERT_TRUE(w.fire.fireBasePosted);
  w.ownScore(10);
  auto stored = [&](const std::string& name) {
    RestReply r = w.services.pvpStore->handle("GET", "PVP/" + name + ".json", "",
                                              w.services.credentials->issueIdToken("uid-reader"));
    Ref<PvpStats> rec;
    return readJson(r.body, rec) && rec ? rec->mHP : -1.0;
  };
  ASSERT_TRUE(testing::drainUntil(w.game.dispatcher(), [&] { return stored("Alice") == 77; }));

  // Another account cannot replace Alice's record.
  w.signInAs("Mallory");
  w.stats.heroStats->mHP = 666;
  w.google.googleIDcurrent = "Alice";
  w.fire.postToDatabase();
  bool refused = false;
  ASSERT_TRUE(testing::drainUntil(w.game.dispatcher(), [&] {
    for (const LogLine& l : w.t.log->lines()) refused |= l.text.starts_with("PVP record upload: ");
    return refused;
  }));
  EXPECT_EQ(stored("Alice"), 77);

  // Mallory's refresh downloads Alice's record over HTTP, check by check.
  w.pvp.getPVPPlayerData();
  ASSERT_TRUE(testing::drainUntil(w.game.dispatcher(), [&] { return w.google.leaderboardName.lengthOrZero() == 1; }));
  ASSERT_TRUE(testing::drainUntil(w.game.dispatcher(), [&] { return w.google.leaderboardUsable.entryOrZero(0); }));
  w.advance(0.5);
  EXPECT_TRUE(w.slotText(0).starts_with("Alice\nRank: 1\nScore: 10\nPower: ")) << w.slotText(0);
  EXPECT_EQ(w.stats.pvpStatsDatabaseAll[0]->mHP, 77);

  w.services.rest.reset();
  server.reset();
}

}  // namespace
}  // namespace fw
