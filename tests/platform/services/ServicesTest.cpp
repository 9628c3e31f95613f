/*
 * Exercises the bundle of online services as the game uses it: local services kept in a data
 * folder, scripted ones held in memory, and the browser build in which sign-in, records and
 * adverts are refused. A call hands over a callback, and its answer arrives through a Dispatcher,
 * so each test starts its calls, drains, and only then looks at the results. signInAll yields the
 * token that the record requests carry, and Exchange turns REST answers and failures into one list
 * of strings in order of arrival. The thread counts show that the local database costs nothing
 * until a first request needs it.
 */
#include "platform/services/Services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/App.h"
#include "platform/core/Log.h"
#include "platform/files/DiskFileStore.h"
#include "platform/services/LocalPvpServer.h"
#include "platform/services/PvpHttpServer.h"
#include "platform/services/ServicesTestSupport.h"
#include "records/PvpStats.h"
#include "support/RunUntilIdle.h"

namespace fw {
namespace {

// The game's sign-in chain, as the persistence code will run it: game
// services, then the authentication with the server auth code. Returns the
// user's token.
std::string signInAll(OnlineServices& s, Dispatcher& dispatcher) {
  // Empty means no answer yet, so a refused sign-in (false) ends the wait at once and fails on its
  // value instead of running into the limit.
  std::optional<bool> signedIn;
  s.games->signIn(SignInMode::Interactive, [&](bool ok) { signedIn = ok; });
  EXPECT_TRUE(testing::drainUntil(dispatcher, [&] { return signedIn.has_value(); }));
  EXPECT_TRUE(signedIn.value_or(false));
  std::optional<AuthResult> auth;
  s.auth->signInWithCredential(s.auth->credentialFromAuthCode(s.games->serverAuthCode()),
                               [&](const AuthResult& r) { auth = r; });
  // Nothing has been drained since the call, so there must be no user yet: the sign-in takes
  // effect through the dispatcher and not inside the call.
  EXPECT_FALSE(s.auth->currentUser());
  EXPECT_TRUE(testing::drainUntil(dispatcher, [&] { return auth.has_value(); }));
  EXPECT_EQ(auth->outcome, AuthOutcome::Completed) << auth->error;
  // Without a user the token is empty, so a caller can test for that instead of reading through a
  // missing user.
  return s.auth->currentUser() ? s.auth->currentUser()->idToken : std::string();
}

// This process's threads.
size_t threadCount() {
  // Linux keeps one entry here for each live thread, the main one included. The result is a
  // snapshot: a thread that is just ending may still be counted.
  size_t n = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// Writes an answer as "200 null" and a failure as "BadAddress 0", its kind and HTTP status. The
// callbacks hold `this`, so an Exchange must outlive every drain that can still deliver to it.
struct Exchange {
  std::vector<std::string> answers;
  RestAnswer answer() {
    return [this](int status, const std::string& body) { answers.push_back(std::to_string(status) + " " + body); };
  }
  RestFailed failed() {
    return [this](const RestFailure& f) {
      answers.push_back(std::string(restFailureKindName(f.kind)) + " " + std::to_string(f.httpStatus));
    };
  }
};

TEST(DesktopServices, EveryFlowRunsEndToEndOnTheDataFolder) {
  // The folder, store, dispatcher and log are declared before the services, so they are destroyed
  // after them.
  testing::ScratchFolder folder;
  DiskFileStore files(folder.path());
  Dispatcher dispatcher;
  Log log = Log::capture();
  const size_t threadsBefore = threadCount();
  OnlineServices s = makeDesktopServices(ServicesSettings{}, files, dispatcher, log);
  ASSERT_FALSE(s.browserBuild);
  ASSERT_TRUE(s.localGames && s.localAuth && s.localAdverts);
  s.pvpStore->readRecordsAs(PvpStats::classInfo());

  std::string token = signInAll(s, dispatcher);
  ASSERT_FALSE(token.empty());
  EXPECT_EQ(s.auth->currentUser()->uid, "uid-local-0001");
  // Nothing of the PVP store runs before the first database call.
  ASSERT_TRUE(s.pvpServer);
  EXPECT_FALSE(s.pvpServer->running());
  // A sign-in's worker ends on its own after it posted its answer, which may
  // already have been drained: the count settles within the limit.
  const auto settled = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (threadCount() > threadsBefore + 1 && std::chrono::steady_clock::now() < settled) std::this_thread::yield();
  // Taken after the wait, so that the bound further down measures what the database call adds and
  // not what the sign-in left behind.
  const size_t threadsIdle = threadCount();

  Exchange x;
  std::string path = *pvpRecordPath(s.games->userName());
  s.rest->put(path, R"({"SkillActive":[]})", token, x.answer(), x.failed());
  // The first request starts the server before put returns; no drain has run in between.
  EXPECT_TRUE(s.pvpServer->running());
  // The server's accepting thread, its workers and the store's threads,
  // and the client's thread.
  EXPECT_LE(threadCount(), threadsIdle + 2 + PvpHttpServer::kWorkerThreads + PvpHttpServer::kStoreThreads);
  EXPECT_LE(threadsIdle, threadsBefore + 1);  // at most the sign-in worker
  ASSERT_TRUE(testing::drainUntil(dispatcher, [&] { return x.answers.size() == 1; }));
  s.rest->get(path, token, x.answer(), x.failed());
  // A name without a record is no error: it reads as status 200 with the body null.
  s.rest->get(*pvpRecordPath("Nobody"), token, x.answer(), x.failed());
  ASSERT_TRUE(testing::drainUntil(dispatcher, [&] { return x.answers.size() == 3; }));
  // The two reads may be answered in either order. Sorting from the second entry keeps the put's
  // answer in front and places "200 null" before "200 {", since 'n' sorts before '{'.
  std::sort(x.answers.begin() + 1, x.answers.end());
  EXPECT_EQ(x.answers,
            (std::vector<std::string>{R"(200 {"SkillActive":[]})", "200 null", R"(200 {"SkillActive":[]})"}));

  std::optional<bool> posted;
  s.games->reportScore(LeaderboardIds{}.pvp, 120, [&](bool ok) { posted = ok; });
  s.analytics->tutorialStep(1);
  test::runUntilIdle(dispatcher);
  EXPECT_TRUE(posted.value());

  namespace fs = std::filesystem;
  for (const char* file : {"localcloud/profile.json", "localcloud/leaderboards.json", "localcloud/pvp/LocalPlayer.json",
                           "localcloud/analytics.jsonl"}) {
    EXPECT_TRUE(fs::exists(folder.path() / file)) << file;
  }
}

TEST(DesktopServices, ARemoteDatabaseStartsNoLocalStoreAndMustBeHttps) {
  testing::ScratchFolder folder;
  DiskFileStore files(folder.path());
  Dispatcher dispatcher;
  Log log = Log::capture();
  ServicesSettings settings;
  settings.databaseUrl = "http://db.example.org";
  OnlineServices s = makeDesktopServices(settings, files, dispatcher, log);
  EXPECT_FALSE(s.pvpServer);
  Exchange x;
  // The address is plain http, so the request ends as BadAddress, with status 0 in place of one
  // from a server.
  s.rest->get("PVP/a.json", "secret", x.answer(), x.failed());
  test::runUntilIdle(dispatcher);
  EXPECT_EQ(x.answers, std::vector<std::string>{"BadAddress 0"});
}

TEST(TestServices, FlowsCompleteDrainByDrainWithoutThreadsOrSockets) {
  Dispatcher dispatcher;
  OnlineServices s = makeScratchServices(dispatcher);
  ASSERT_TRUE(s.scriptedRest && s.recordedAnalytics && s.localGames && s.ownedFiles);
  EXPECT_FALSE(s.pvpServer);
  s.pvpStore->readRecordsAs(PvpStats::classInfo());

  std::string token = signInAll(s, dispatcher);
  Exchange x;
  // Held answers let the test choose the order of delivery. Requests count from 0, so
  // releaseAnswer(2) lets the read without a token out first, and releaseAll then delivers the put
  // and the other read in the order they were made.
  s.scriptedRest->holdAnswers(true);
  s.rest->put("PVP/LocalPlayer.json", R"({"pvpWin":1})", token, x.answer(), x.failed());
  s.rest->get("PVP/Quenby1.json", token, x.answer(), x.failed());
  s.rest->get("PVP/Vaskor111.json", "", x.answer(), x.failed());
  s.scriptedRest->releaseAnswer(2);
  s.scriptedRest->releaseAll();
  test::runUntilIdle(dispatcher);
  // The 401 leads the list although its request was made last.
  EXPECT_EQ(x.answers, (std::vector<std::string>{"HttpStatus 401", R"(200 {"pvpWin":1})", "200 null"}));
  EXPECT_TRUE(s.ownedFiles->exists("localcloud/pvp/LocalPlayer.json").there());

  std::optional<AdResult> ad;
  s.adverts->initialize("game", true);
  s.adverts->show("rewardedVideo", [&](AdResult r) { ad = r; });
  test::runUntilIdle(dispatcher);
  EXPECT_EQ(ad, AdResult::Finished);

  s.analytics->gameStart();
  EXPECT_EQ(s.recordedAnalytics->events().size(), 1u);

  // A second game's services share nothing with the first.
  OnlineServices other = makeScratchServices(dispatcher);
  EXPECT_TRUE(other.localGames->profiles().empty());
}

TEST(TestServices, TheBrowserSwitchTurnsEveryOnlineServiceOff) {
  AppSettings app;
  app.setBrowserBuild(true);
  ASSERT_TRUE(ServicesSettings::forApp(app).browserBuild);

  testing::ScratchFolder folder;
  DiskFileStore files(folder.path());
  Dispatcher dispatcher;
  Log log = Log::capture();
  OnlineServices desktop = makeDesktopServices(ServicesSettings::forApp(app), files, dispatcher, log);
  ScratchServicesOptions options;
  options.browserBuild = true;
  OnlineServices scripted = makeScratchServices(dispatcher, nullptr, options);

  for (OnlineServices* s : {&desktop, &scripted}) {
    EXPECT_TRUE(s->browserBuild);
    EXPECT_FALSE(s->localGames || s->localAuth || s->localAdverts || s->pvpServer);
    std::vector<std::string> seen;
    s->games->signIn(SignInMode::Interactive, [&](bool ok) { seen.push_back(ok ? "in" : "out"); });
    s->auth->signInWithCredential({"x"}, [&](const AuthResult& r) { seen.push_back(r.error); });
    // No answer callback is passed, because a request in this build ends in the failure callback.
    s->rest->get("PVP/a.json", "", nullptr, [&](const RestFailure& f) { seen.push_back(restFailureKindName(f.kind)); });
    s->adverts->show("rewardedVideo", [&](AdResult r) { seen.push_back(adResultName(r)); });
    test::runUntilIdle(dispatcher);
    // Each refused service still calls back, so a caller waiting for an answer is not left
    // hanging. The entries stand in the order of the four calls.
    EXPECT_EQ(seen, (std::vector<std::string>{"out", "unavailable", "Unavailable", "Failed"}));
    EXPECT_FALSE(s->games->isSignedIn());
    s->analytics->gameStart();  // analytics still works in the browser
  }
  // One gameStart reached each bundle: the scripted one recorded it in memory, the desktop one
  // wrote it to its file.
  EXPECT_EQ(scripted.recordedAnalytics->events().size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "localcloud/analytics.jsonl"));
}

}  // namespace
}  // namespace fw
