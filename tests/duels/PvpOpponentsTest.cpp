// The opponent refresh: the PVP board's rows, one record check per row,
// the slot fill, the duel start and the own card, with answers in any order,
// refreshes that overlap and answers that come too late.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "battle/BattleController.h"
#include "duels/PvpKit.h"

namespace fw {
namespace {

class PvpOpponents : public ::testing::Test {
 protected:
  PvpOpponents() {
    w.rival("Alice", 500, test::rivalRecord(100));
    w.rival("Bob", 400, test::rivalRecord(200, 0));  // no skills: cannot fight
    w.rival("Cara", 300, test::rivalRecord(300));
    w.signInAs("Hero");
    w.ownScore(350);
    // The own record is in the store too, and usable.
    w.gc.ascendCount = 1;
    w.fire.postToDatabase();
    w.fire.fireBasePosted = false;
    w.settle();
  }
  test::PvpWorld w;
};

TEST_F(PvpOpponents, UsableRowsFillTheSlotsInBoardOrderAndTheOwnRowIsNeverOffered) {
  w.rival("Dan", 100, test::rivalRecord(400));
  w.refresh();

  // Board order: Alice 500, Bob 400, Hero 350, Cara 300, Dan 100.
  ASSERT_EQ(w.google.leaderboardName.lengthOrZero(), 5);
  EXPECT_EQ(w.stats.pvpStatsDatabaseAll.lengthOrZero(), 5);
  EXPECT_EQ(w.gets().size(), 5u);
  EXPECT_TRUE(w.google.leaderboardUsable[2]);  // the own record downloads like any other
  EXPECT_FALSE(w.google.leaderboardUsable[1]);
  EXPECT_EQ(w.slotText(0), "Alice\nRank: 1\nScore: 500\nPower: 115.0");
  EXPECT_EQ(w.slotText(1), "Cara\nRank: 4\nScore: 300\nPower: 315.0");
  EXPECT_EQ(w.slotText(2), "Dan\nRank: 5\nScore: 100\nPower: 415.0");
  for (int32_t s = 0; s < 3; ++s) EXPECT_TRUE(w.slotShown(s));
  EXPECT_EQ(w.pvp.pvpSlotsLeaderboardPos[1], 3);
  EXPECT_NE(w.bug().find("0 populated 0 Alice\n1 populated 3 Cara\n2 populated 4 Dan\n"), std::string::npos);
  EXPECT_TRUE(w.cardText().starts_with("Hero\nRank: 3\nScore: 0\nPower: ")) << w.cardText();
  w.expectRecordsAtTheirRows({{"Alice", 100}, {"Bob", 200}, {"Cara", 300}, {"Dan", 400}, {"Hero", 0}});

  // A second fill offers only rows not shown before: none are left.
  w.pvp.populateSlots();
  EXPECT_EQ(w.slotText(0), "Alice\nRank: 1\nScore: 500\nPower: 115.0");
}

TEST_F(PvpOpponents, AnswersOutOfOrderLandAtTheirOwnRows) {
  w.services.scriptedRest->holdAnswers(true);
  w.gc.ascendCount = 1;
  w.pvp.getPVPPlayerData();
  w.settle();
  // Every check goes out 0.25 s after the one before.
  w.advance(0.8);
  ASSERT_EQ(w.gets().size(), 4u);
  ASSERT_EQ(w.services.scriptedRest->heldAnswers(), 4u);
  for (size_t k = 4; k-- > 0;) w.services.scriptedRest->releaseAnswer(k);
  w.advance(0.5);
  EXPECT_EQ(w.slotText(0), "Alice\nRank: 1\nScore: 500\nPower: 115.0");
  EXPECT_EQ(w.slotText(1), "Cara\nRank: 4\nScore: 300\nPower: 315.0");
  EXPECT_FALSE(w.slotShown(2));
  w.expectRecordsAtTheirRows({{"Alice", 100}, {"Cara", 300}, {"Hero", 0}});
}

TEST_F(PvpOpponents, AnAnswerForAReplacedListIsDropped) {
  w.services.scriptedRest->holdAnswers(true);
  w.gc.ascendCount = 1;
  w.pvp.getPVPPlayerData();
  w.settle();
  w.advance(0.8);
  ASSERT_EQ(w.services.scriptedRest->heldAnswers(), 4u);
  // Dan climbs to the top: every row moves down by one.
  w.rival("Dan", 900, test::rivalRecord(400));
  w.pvp.getPVPPlayerData();
  w.settle();
  ASSERT_EQ(w.google.leaderboardName[0], "Dan");
  // The first list's answers arrive now, then the second's.
  for (int k = 0; k < 4; ++k) w.services.scriptedRest->releaseAnswer(0);
  w.services.scriptedRest->holdAnswers(false);
  w.advance(0.1);
  for (int32_t i = 0; i < 5; ++i) EXPECT_FALSE(w.stats.pvpStatsDatabaseAll[i]) << i;
  w.services.scriptedRest->releaseAll();
  w.advance(2);
  w.expectRecordsAtTheirRows({{"Dan", 400}, {"Alice", 100}, {"Cara", 300}, {"Hero", 0}});
  // No slot shows one player and leads to another's record.
  for (int32_t s = 0; s < 3; ++s) {
    if (!w.slotShown(s)) continue;
    const int32_t p = w.pvp.pvpSlotsLeaderboardPos[s];
    EXPECT_TRUE(w.slotText(s).starts_with(w.google.leaderboardName[p] + "\n")) << s;
  }
}

TEST_F(PvpOpponents, ARefreshDuringARefreshOffersEveryOpponentOnce) {
  w.gc.ascendCount = 1;
  w.pvp.getPVPPlayerData();
  w.advance(0.3);
  w.pvp.getPVPPlayerData();
  w.advance(3);
  // Two routines, two fills: Alice and Cara, each in one slot.
  EXPECT_EQ(w.slotText(0), "Alice\nRank: 1\nScore: 500\nPower: 115.0");
  EXPECT_EQ(w.slotText(1), "Cara\nRank: 4\nScore: 300\nPower: 315.0");
  EXPECT_FALSE(w.slotShown(2));
  w.expectRecordsAtTheirRows({{"Alice", 100}, {"Cara", 300}, {"Hero", 0}});
}

TEST_F(PvpOpponents, AFailedBoardLoadEndsTheRefresh) {
  w.refresh();
  const Array<Ref<PvpStats>> before = w.stats.pvpStatsDatabaseAll;
  const size_t gets = w.gets().size();
  test::faultyGames(w.services).failNext(test::GameServicesCall::LoadScores);
  w.refresh();
  EXPECT_TRUE(w.stats.pvpStatsDatabaseAll.sameAs(before));
  EXPECT_EQ(w.gets().size(), gets);
}

TEST_F(PvpOpponents, RowsWithoutANameAndRecordsWithNumbersNotFiniteAreNeverUsable) {
  // A record whose hp is not a number, written as the codec writes one. The
  // local store refuses to keep it; a hosted database may still serve one.
  std::string body = writeJson(test::rivalRecord(100));
  body.replace(body.find("\"mHP\":100"), 9, "\"mHP\":\"NaN\"");
  EXPECT_EQ(
      w.services.pvpStore->handle("PUT", "PVP/Cara.json", body, w.services.credentials->issueIdToken("uid-local-0003"))
          .status,
      400);
  ScriptedRestClient::Handler store = pvpStoreHandler(w.services.pvpStore);
  w.services.scriptedRest->setHandler([&](const RestCall& call) {
    return call.method == "GET" && call.path == "PVP/Cara.json" ? RestReply::ok(body) : store(call);
  });
  w.refresh();
  EXPECT_FALSE(w.google.leaderboardUsable[3]);
  EXPECT_FALSE(w.stats.pvpStatsDatabaseAll[3]);
  EXPECT_FALSE(w.slotShown(1));

  // A profile load that brings nobody back leaves rows without names: none
  // of them is asked for.
  const size_t gets = w.gets().size();
  test::faultyGames(w.services).failNext(test::GameServicesCall::LoadProfiles);
  w.refresh();
  EXPECT_EQ(w.google.leaderboardName.lengthOrZero(), 4);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(w.google.leaderboardName[i], "");
  EXPECT_EQ(w.gets().size(), gets);
}

TEST_F(PvpOpponents, TheDuelStartsOnlyAgainstThePlayerTheSlotShows) {
  w.refresh();
  w.pvp.startPVP(1);
  EXPECT_EQ(w.popups(), std::vector<std::string>{"\nPVP against Cara Next!\n"});
  EXPECT_TRUE(w.game.battleController().pvpSet);
  EXPECT_EQ(w.pvp.currentFight, 3);
  EXPECT_EQ(w.pvp.currentSlot, 1);
  EXPECT_EQ(w.stats.pvpStatsDatabase->mHP, 300);

  struct Case {
    const char* name;
    int32_t slot;
    bool hides;
  };
  // Slot 2 was never filled; 7 is no slot; after Dan's rise slot 0's row
  // holds Dan, not Alice, until the checks reach it.
  w.rival("Dan", 900, test::rivalRecord(400));
  w.gc.ascendCount = 1;
  w.pvp.getPVPPlayerData();
  w.settle();
  const Case cases[] = {{"never filled", 2, true}, {"no such slot", 7, false}, {"row replaced", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w.game.battleController().pvpSet = false;
    const size_t before = w.popups().size();
    w.pvp.startPVP(c.slot);
    ASSERT_EQ(w.popups().size(), before + 1);
    EXPECT_EQ(w.popups().back(), "\nPlayer is unable to fight! Pick another!\n");
    EXPECT_FALSE(w.game.battleController().pvpSet);
    if (c.hides) {
      EXPECT_FALSE(w.slotShown(c.slot));
    }
  }
}

TEST(PvpOpponentsEmpty, AnEmptyBoardLeavesEmptyTablesAndTheSlotsAsTheyWere) {
  test::PvpWorld w;
  w.signInAs("Hero");
  w.gc.ascendCount = 1;
  w.fire.postToDatabase();
  w.settle();
  w.refresh();
  EXPECT_EQ(w.google.leaderboardName.lengthOrZero(), 0);
  EXPECT_EQ(w.google.leaderboardRank.lengthOrZero(), 0);
  EXPECT_EQ(w.google.leaderboardScore.lengthOrZero(), 0);
  EXPECT_EQ(w.google.leaderboardFought.lengthOrZero(), 0);
  EXPECT_EQ(w.google.leaderboardUsable.lengthOrZero(), 0);
  EXPECT_EQ(w.google.leaderboardPresented.lengthOrZero(), 0);
  EXPECT_EQ(w.stats.pvpStatsDatabaseAll.lengthOrZero(), 0);
  EXPECT_TRUE(w.gets().empty());
  for (int32_t s = 0; s < 3; ++s) EXPECT_FALSE(w.slotShown(s));
  // Not on the page: the rank stands at 999999.
  EXPECT_TRUE(w.cardText().starts_with("Hero\nRank: 999999\nScore: 0\nPower: ")) << w.cardText();
}

TEST(PvpOpponentsGate, NothingHappensBeforeTheFirstAscensionOrWhileSignedOut) {
  test::PvpWorld w;
  w.pvp.updateScore();
  EXPECT_EQ(w.cardText(), "Unlocks after Ascending once!");
  w.pvp.getPVPPlayerData();  // not ascended
  w.gc.ascendCount = 1;
  w.pvp.getPVPPlayerData();  // signed out
  w.settle();
  w.advance(1);
  EXPECT_EQ(w.google.leaderboardName.lengthOrZero(), 100);
  EXPECT_TRUE(w.services.scriptedRest->calls().empty());
  // Signed out of Firebase: the card says so.
  w.pvp.updateScore();
  EXPECT_EQ(w.cardText(), "Currently under re-construction!\nPlease comeback later!");

  // The free refresh is used up even while signed out.
  w.pvp.pvpReset = true;
  w.ui.adConfirmOption(4);
  w.ui.adConfirmedOption();
  w.settle();
  EXPECT_FALSE(w.pvp.pvpReset);
  EXPECT_TRUE(w.services.scriptedRest->calls().empty());
}

TEST(PvpOpponentsCard, TheScoreComesFromTheOwnCounters) {
  test::PvpWorld w;
  w.signInAs("Hero");
  w.gc.ascendCount = 1;
  w.fire.postToDatabase();
  w.stats.pvpStatsSave->pvpBattleCount = 7;
  w.stats.pvpStatsSave->pvpWin = 4;
  w.stats.pvpStatsSave->pvpLoss = 3;
  w.pvp.updateScore();
  EXPECT_TRUE(w.cardText().starts_with("Hero\nRank: 999999\nScore: 80\nPower: ")) << w.cardText();
}

}  // namespace
}  // namespace fw
