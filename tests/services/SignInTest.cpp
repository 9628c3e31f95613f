// The Play Games sign-in at start-up, the Firebase sign-in that follows it
// with its one retry, the ids recorded once per character and the two
// Firebase status controls.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "duels/FireBaseController.h"
#include "persistence/GoogleController.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/routines/Dispatcher.h"
#include "platform/services/Services.h"
#include "platform/services/ServicesTestSupport.h"
#include "scene/GameScene.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "support/RunUntilIdle.h"
#include "support/ShellScreen.h"
#include "support/TestGame.h"
#include "support/TestPlatform.h"

namespace fw {
namespace {

const std::string kWelcome = "Welcome LocalPlayer!";
const std::string kUser = "FireBase: LocalPlayer uid-local-0001\n";
const std::string kPlayFailed = "\nFailed to sign in to Google Play Services\n";

class SignIn : public ::testing::Test {
 protected:
  SignIn() : g(false, true) {
    // The battle log starts with the first frame and keeps lines only while
    // its page is open.
    game.step(1.0f / 60);
    ui.combatLogOpen();
    ui.combatLogPanel();
  }
  std::string bug() const { return firstText(ui.bugText)->text(); }
  std::string date() const { return generalDateTime(g.clock->Now()); }
  std::vector<std::string> battleLog() const {
    std::vector<std::string> out;
    for (const test::LogLine& l : test::combatLog(game)) out.push_back(l.text);
    return out;
  }
  void settle() { test::runUntilIdle(game.dispatcher()); }

  test::TestGame g;
  Game& game = *g.game;
  UIController& ui = game.uiController();
  GoogleController& google = game.googleController();
  FireBaseController& fire = game.fireBaseController();
  OnlineServices& services = game.services();
};

TEST_F(SignIn, EachOutcomeLeavesItsLinesPopupsAndIds) {
  enum Script { None, FailPlay, Cancel, Fault, FaultTwice, FaultThenFailPlay };
  struct Case {
    const char* name;
    Script script;
    std::vector<std::string> bugLines;  // after "Fire start <date>\n"; empty: no Firebase sign-in
    int welcomes;
    std::vector<std::string> popups;
    bool firebaseIds;
  };
  const std::string cancelled = "SignInWithCredentialAsync was canceled ";
  const std::string faulted = "SignInWithCredentialAsync encountered an error: no network\n";
  const Case cases[] = {
      {"completed", None, {kUser}, 1, {}, true},
      {"play games failed", FailPlay, {}, 0, {kPlayFailed}, false},
      {"cancelled: no retry", Cancel, {cancelled}, 1, {}, false},
      {"faulted, the retry completes", Fault, {faulted, kUser}, 2, {}, true},
      {"faulted twice", FaultTwice, {faulted, faulted}, 2, {"\nFailed to reach the database.\n"}, false},
      {"faulted, the retry's sign-in fails", FaultThenFailPlay, {faulted}, 1, {kPlayFailed}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestGame t(false, true);
    Game& game = *t.game;
    UIController& ui = game.uiController();
    game.step(1.0f / 60);
    ui.combatLogOpen();
    ui.combatLogPanel();
    OnlineServices& s = game.services();
    if (c.script == FailPlay) test::faultyGames(s).failNext(test::GameServicesCall::SignIn);
    if (c.script == Cancel) test::scriptedAuth(s).cancelNextSignIn();
    if (c.script == Fault || c.script == FaultTwice || c.script == FaultThenFailPlay)
      test::scriptedAuth(s).faultNextSignIn("no network");
    if (c.script == FaultTwice) test::scriptedAuth(s).faultNextSignIn("no network");
    GoogleController& google = game.googleController();
    google.SignIn();
    // The failure must meet the retry's sign-in, not the first one: the
    // first completes (and starts Firebase) on this drain.
    game.dispatcher().drain();
    if (c.script == FaultThenFailPlay) test::faultyGames(s).failNext(test::GameServicesCall::SignIn);
    test::runUntilIdle(game.dispatcher());

    std::string wantBug;
    if (!c.bugLines.empty()) wantBug = "Fire start " + generalDateTime(t.clock->Now()) + "\n";
    for (const std::string& line : c.bugLines)
      wantBug += line == cancelled ? line + generalDateTime(t.clock->Now()) + "\n" : line;
    EXPECT_EQ(firstText(ui.bugText)->text(), wantBug);
    std::vector<std::string> lines;
    for (const test::LogLine& l : test::combatLog(game)) lines.push_back(l.text);
    std::vector<std::string> wantLines(static_cast<size_t>(c.welcomes), kWelcome);
    if (!c.popups.empty() && c.popups[0] == kPlayFailed)
      wantLines.push_back("Failed to sign in to Google Play Services");
    EXPECT_EQ(lines, wantLines);
    EXPECT_EQ(test::popupTexts(game), c.popups);
    FireBaseController& fire = game.fireBaseController();
    EXPECT_EQ(fire.firebaseFirstTime, c.firebaseIds);
    EXPECT_EQ(fire.firebaseID, c.firebaseIds ? "LocalPlayer" : "");
    EXPECT_EQ(fire.firebaseUID, c.firebaseIds ? "uid-local-0001" : "");
    // The Play Games ids are recorded by the first sign-in that succeeds.
    const bool played = c.script != FailPlay;
    EXPECT_EQ(google.googleFirstTime, played);
    EXPECT_EQ(google.googleID, played ? "LocalPlayer" : "");
    EXPECT_EQ(google.googleUID, played ? "local-0001" : "");
    EXPECT_EQ(google.googleIDcurrent, played ? "LocalPlayer" : "");
  }
}

TEST_F(SignIn, AlreadySignedInRecordsTheIdsWithoutWelcomeOrFirebase) {
  services.games->signIn(SignInMode::Interactive, [](bool) {});
  settle();
  google.googleID = "Saved";  // what the character had when created
  google.SignIn();
  EXPECT_EQ(google.googleIDcurrent, "LocalPlayer");
  // Recorded only when not yet recorded.
  EXPECT_TRUE(google.googleFirstTime);
  EXPECT_EQ(google.googleID, "LocalPlayer");
  EXPECT_EQ(google.googleUID, "local-0001");
  settle();
  EXPECT_TRUE(battleLog().empty());
  EXPECT_EQ(bug(), "");
  EXPECT_FALSE(services.auth->currentUser());
}

TEST_F(SignIn, TheIdsAreRecordedOncePerCharacter) {
  google.SignIn();
  settle();
  ASSERT_EQ(google.googleID, "LocalPlayer");
  // Another account later: only the current name follows it.
  FileValue<PlayerProfile> second = services.localGames->createProfile("Second");
  ASSERT_TRUE(second);
  ASSERT_TRUE(services.localGames->switchProfile(second->id));
  services.auth->signOut();
  google.SignIn();
  settle();
  EXPECT_EQ(google.googleIDcurrent, "Second");
  EXPECT_EQ(google.googleID, "LocalPlayer");
  EXPECT_EQ(google.googleUID, "local-0001");
  EXPECT_EQ(fire.firebaseID, "LocalPlayer");
  EXPECT_EQ(fire.firebaseUID, "uid-local-0001");
  ASSERT_TRUE(services.auth->currentUser());
  EXPECT_EQ(services.auth->currentUser()->displayName, "Second");
}

TEST_F(SignIn, AtStartUpTheCurrentNameFirstTakesTheRecordedOne) {
  google.googleID = "Recorded";
  google.SignIn();
  // The sign-in completes later; until then the recorded name stands.
  EXPECT_EQ(google.googleIDcurrent, "Recorded");
  settle();
  EXPECT_EQ(google.googleIDcurrent, "LocalPlayer");
}

TEST_F(SignIn, TheFirebaseControlsReportTheUserAndSignOut) {
  google.fireBaseUser();
  EXPECT_EQ(bug(), "User is null\n");
  google.SignIn();
  settle();
  // With a user, a Firebase sign-in only reports it.
  google.fireBaseAuth();
  EXPECT_EQ(bug(), "Fire start " + date() + "\n" + kUser + kUser);
  firstText(ui.bugText)->setText("");
  google.fireBaseUser();
  google.fireBaseSignOut();
  google.fireBaseUser();
  EXPECT_EQ(bug(), kUser + "SigningOut\nSigningOut success\nUser is null\n");
  // Play Games stays signed in.
  EXPECT_TRUE(services.games->isSignedIn());
  // Without a user the text is replaced and the sign-in returns before it
  // completes.
  google.fireBaseAuth();
  EXPECT_EQ(bug(), "Fire start " + date() + "\n");
  EXPECT_FALSE(services.auth->currentUser());
  settle();
  EXPECT_TRUE(services.auth->currentUser());
}

TEST(SignInStartUp, OnlyABuildWithOnlineServicesSignsInAtStartUp) {
  for (bool browser : {false, true}) {
    SCOPED_TRACE(browser ? "browser" : "desktop");
    test::TestGame t(browser, true);
    t.game->gameController().Start();
    test::runUntilIdle(t.game->dispatcher());
    GoogleController& google = t.game->googleController();
    EXPECT_EQ(t.game->services().games->isSignedIn(), !browser);
    EXPECT_EQ(google.googleIDcurrent, browser ? "" : "LocalPlayer");
    EXPECT_EQ(t.game->fireBaseController().firebaseFirstTime, !browser);
    EXPECT_TRUE(test::popupTexts(*t.game).empty());
  }
}

// The authentication's own thread, as on the desktop: the outcome reaches
// the game on the main thread through the frame's drain.
TEST(SignInWorker, TheFirebaseResultIsTakenOverOnTheMainThread) {
  Platform p = test::testPlatform();
  OnlineServices& s = *p.services;
  auto worker = std::make_unique<LocalAuth>(*p.dispatcher, s.credentials, p.log.get(), LocalAuth::Threading::Worker);
  s.localAuth = worker.get();
  s.auth = std::make_unique<test::ScriptedAuth>(std::move(worker), *p.dispatcher);
  Game game(std::move(p));
  buildGameScene(game);
  test::scriptedAuth(game.services()).faultNextSignIn("slow network");
  game.googleController().SignIn();
  FireBaseController& fire = game.fireBaseController();
  // Each frame after the worker's next post takes it over.
  while (!fire.firebaseFirstTime && testing::waitForPosts(game.dispatcher())) game.step(1.0f / 60);
  ASSERT_TRUE(fire.firebaseFirstTime);
  EXPECT_EQ(fire.firebaseUID, "uid-local-0001");
  const std::string bug = firstText(game.uiController().bugText)->text();
  EXPECT_NE(bug.find("SignInWithCredentialAsync encountered an error: slow network\n"), std::string::npos) << bug;
  EXPECT_NE(bug.find(kUser), std::string::npos) << bug;
}

}  // namespace
}  // namespace fw
