// The record store: the upload and its current-user step, the downloads of
// the four reads, and the local store's rule that a record belongs to the
// player who first put it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "battle/BattleController.h"
#include "duels/PvpKit.h"
#include "platform/core/Log.h"
#include "platform/services/PvpStore.h"

namespace fw {
namespace {

bool logged(test::PvpWorld& w, const std::string& text) {
  for (const LogLine& l : w.t.log->lines())
    if (l.text == text) return true;
  return false;
}

TEST(FireBaseStore, TheUploadNeedsAUserAndANameTheDatabaseCanKey) {
  {
    SCOPED_TRACE("no user");
    test::PvpWorld w;
    w.fire.fireBasePosted = true;
    w.fire.postToDatabase();
    EXPECT_FALSE(w.fire.fireBasePosted);
    EXPECT_EQ(w.popups(), std::vector<std::string>{"\nFailed to reach the database.\n"});
    EXPECT_TRUE(w.bug().starts_with("Fire start "));  // the one sign-in attempt
    EXPECT_EQ(w.puts(), 0);
  }
  {
    SCOPED_TRACE("signed in: sent, whatever the answer");
    test::PvpWorld w;
    w.signInAs("Hero");
    w.services.scriptedRest->setHandler([](const RestCall&) { return RestReply::fail(RestFailureKind::Timeout); });
    w.fire.postToDatabase();
    EXPECT_TRUE(w.fire.fireBasePosted);
    w.settle();
    const RestCall& put = w.services.scriptedRest->calls().back();
    EXPECT_EQ(put.method, "PUT");
    EXPECT_EQ(put.path, "PVP/Hero.json");
    EXPECT_EQ(put.token, w.services.auth->currentUser()->idToken);
    EXPECT_EQ(put.body, writeJson(w.stats.pvpStats));
    EXPECT_TRUE(w.popups().empty());
  }
  {
    SCOPED_TRACE("a name the database refuses");
    test::PvpWorld w;
    w.signInAs("Hero");
    w.google.googleIDcurrent = "Hero.alt";
    w.fire.postToDatabase();
    EXPECT_FALSE(w.fire.fireBasePosted);
    EXPECT_EQ(w.puts(), 0);
  }
}

TEST(FireBaseStore, ARecordBelongsToThePlayerWhoFirstPutIt) {
  test::PvpWorld w;
  w.signInAs("Hero");
  w.stats.heroStats->mHP = 111;
  w.fire.postToDatabase();
  w.settle();
  // Another account tries to put its record under Hero's name.
  w.signInAs("Mallory");
  w.stats.heroStats->mHP = 666;
  w.google.googleIDcurrent = "Hero";
  w.fire.postToDatabase();
  w.settle();
  const std::string malloryToken = w.services.auth->currentUser()->idToken;
  RestReply read = w.services.pvpStore->handle("GET", "PVP/Hero.json", "", malloryToken);
  Ref<PvpStats> stored;
  ASSERT_TRUE(readJson(read.body, stored));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->mHP, 111);
  EXPECT_EQ(w.services.pvpStore->handle("PUT", "PVP/Hero.json", "{}", malloryToken).status, 403);
  // Its own name is its own; Hero may still replace Hero's.
  EXPECT_EQ(w.services.pvpStore->handle("PUT", "PVP/Mallory.json", "{}", malloryToken).status, 200);
  w.signInAs("Hero");
  EXPECT_EQ(w.services.pvpStore->handle("PUT", "PVP/Hero.json", "{}", w.services.auth->currentUser()->idToken).status,
            200);
}

TEST(FireBaseStore, TheOtherReadsTakeTheirRecordsAsThePartsOfThePanelNeedThem) {
  test::PvpWorld w;
  w.rival("Vaskor111", 10, test::rivalRecord(1, 0));
  w.rival("Quenby1", 20, test::rivalRecord(2));
  w.rival("Straw Dummy", 5, test::rivalRecord(3, 0));
  w.rival("Sparring Golem", 4, test::rivalRecord(4));
  w.signInAs("Hero");

  // The two fixed records: the last answer stays, nothing is asked for.
  w.fire.pullDatabase();
  w.settle();
  EXPECT_TRUE(logged(w, "Triggered"));
  EXPECT_TRUE(logged(w, " Vaskor111 zero"));
  EXPECT_TRUE(logged(w, " Quenby greater than zero"));
  EXPECT_EQ(w.stats.pvpStatsDatabase->mHP, 2);
  EXPECT_FALSE(w.game.battleController().pvpSet);

  // A duel straight from a board row, usable or not.
  w.google.pullLeaderBoardData();
  w.settle();
  ASSERT_EQ(w.google.leaderboardName[1], "Vaskor111");
  w.fire.pullFromDatabase(1);
  w.settle();
  EXPECT_EQ(w.stats.pvpStatsDatabase->mHP, 1);
  EXPECT_EQ(w.popups().back(), "\nPVP against Vaskor111 Next!\n");
  EXPECT_TRUE(w.game.battleController().pvpSet);

  // The fixed-list fill: the unusable one is named in the bug report.
  w.pvp.getPvpPlayerData();
  w.settle();
  w.advance(1);
  EXPECT_NE(w.bug().find("Straw Dummy is no good\n"), std::string::npos);
  EXPECT_EQ(w.stats.pvpStatsDatabaseAll.lengthOrZero(), 3);
  EXPECT_FALSE(w.stats.pvpStatsDatabaseAll[0]);
  ASSERT_TRUE(w.stats.pvpStatsDatabaseAll[1]);
  EXPECT_EQ(w.stats.pvpStatsDatabaseAll[1]->mHP, 4);
  EXPECT_EQ(w.slotText(1), "Sparring Golem\n");
  EXPECT_TRUE(w.slotShown(2));  // a name is shown whether or not it has a record
}

// Records come from any player: one that does not read whole, or holds a
// number that is not finite, is refused with one log line and its row is
// skipped by the refresh, whatever else the record holds.
TEST(FireBaseStore, ARecordThatDoesNotReadWholeIsNamedOnceAndSkipped) {
  const std::string real = writeJson(test::rivalRecord(200));
  ASSERT_TRUE(real.starts_with("{\"mHP\":200,")) << real;
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = real;
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
  };
  auto entries = [](const std::string& entry, size_t n) {
    std::string s = "[";
    s.reserve(n * (entry.size() + 1) + 2);
    for (size_t i = 0; i < n; ++i) (s += i ? "," : "") += entry;
    return s + "]";
  };
  struct Case {
    const char* what;
    std::string body;
    std::string why;  // in the log line
    std::optional<RestFailureKind> failure = std::nullopt;
  };
  const std::string huge = replaced("\"dmgtype\":null", "\"dmgtype\":" + entries("0", 10'000'000));
  const std::vector<Case> cases = {
      {"wrong type", replaced("\"mHP\":200", "\"mHP\":\"200\""), "PvpStats.mHP: expected a number, found a string"},
      {"wrong type inside a skill", replaced("\"name\":null", "\"name\":7"),
       "PvpStats.SkillActive[0].name: expected a string or null, found an integer"},
      {"huge array", huge,
       std::to_string(huge.size()) + " bytes, over the " + std::to_string(PvpRecordStore::kMaxRecordBytes)},
      {"deep nesting", replaced("{", "{\"extra\":" + std::string(100000, '[') + std::string(100000, ']') + ","),
       "PvpStats: nested deeper than 64 levels"},
      {"NaN literal", replaced("\"mHP\":200", "\"mHP\":NaN"), "not valid JSON"},
      {"Infinity literal", replaced("\"mHP\":200", "\"mHP\":-Infinity"), "not valid JSON"},
      {"NaN as the writer spells it", replaced("\"mHP\":200", "\"mHP\":\"NaN\""), "a number that is not finite"},
      {"a number past the double range", replaced("\"mHP\":200", "\"mHP\":1e999"), "number overflow"},
      {"duplicate key", replaced("\"mHP\":200", "\"mHP\":200,\"mHP\":9"), "PvpStats.mHP: the key appears twice"},
      {"truncated body", real.substr(0, real.size() / 2), "not valid JSON"},
      {"no JSON at all", "<html>502 Bad Gateway</html>", "not valid JSON"},
      {"more than the client takes", "", "TooLarge", RestFailureKind::TooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::PvpWorld w;
    w.rival("Good", 500, test::rivalRecord(100));
    w.rival("Bad", 400, test::rivalRecord(200));
    w.signInAs("Hero");
    ScriptedRestClient::Handler store = pvpStoreHandler(w.services.pvpStore);
    w.services.scriptedRest->setHandler([&](const RestCall& call) {
      if (call.method != "GET" || call.path != "PVP/Bad.json") return store(call);
      return c.failure ? RestReply::fail(*c.failure) : RestReply::ok(c.body);
    });
    w.refresh();

    ASSERT_EQ(w.google.leaderboardName.lengthOrZero(), 2);
    ASSERT_EQ(w.google.leaderboardName[1], "Bad");
    EXPECT_TRUE(w.google.leaderboardUsable[0]);
    EXPECT_FALSE(w.google.leaderboardUsable[1]);
    EXPECT_FALSE(w.stats.pvpStatsDatabaseAll[1]);
    EXPECT_TRUE(w.slotText(0).starts_with("Good\n")) << w.slotText(0);
    EXPECT_FALSE(w.slotShown(1));
    std::vector<std::string> refusals;
    for (const LogLine& l : w.t.log->lines())
      if (l.text.find("PVP record") != std::string::npos) refusals.push_back(l.text);
    ASSERT_EQ(refusals.size(), 1u) << (refusals.empty() ? "" : refusals.back());
    EXPECT_TRUE(refusals[0].starts_with("PVP record of Bad refused: ")) << refusals[0];
    EXPECT_NE(refusals[0].find(c.why), std::string::npos) << refusals[0];
    EXPECT_LT(refusals[0].size(), 400u);  // the body is not copied into the log
    EXPECT_TRUE(w.popups().empty());
  }
}

}  // namespace
}  // namespace fw
