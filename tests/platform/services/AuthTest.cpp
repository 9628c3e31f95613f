/*
 * Checks the sign-in path of LocalAuth: a code from LocalCredentials is turned into a credential,
 * the result is made on a worker and posted to the Dispatcher, and the next drain on the main
 * thread sets the current user and runs the callback. Tests therefore look at the state both
 * before and after a drain. Further tests cover scripted failures through ScriptedAuth, work done
 * inline, destruction with a result still queued, and UnavailableAuth, which refuses but keeps the
 * same deferred delivery.
 */
#include "platform/services/Auth.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

#include "platform/core/Log.h"
#include "platform/services/ServicesTestSupport.h"
#include "support/RunUntilIdle.h"
#include "support/TestServices.h"

namespace fw {
namespace {

// The order of the members matters: auth is built from the three above it, and as the last one
// declared it is destroyed first, while they still exist.
struct AuthFixture : ::testing::Test {
  Dispatcher dispatcher;
  Log log = Log::capture();
  std::shared_ptr<LocalCredentials> credentials = std::make_shared<LocalCredentials>();
  LocalAuth auth{dispatcher, credentials, &log};

  // Signs in with the credential and returns the result once delivered.
  std::optional<AuthResult> signIn(const std::string& code) { return signIn(code, auth); }
  // The callback writes into a local variable, so the queue is drained before returning. An empty
  // optional means that no result had come when the wait ended.
  std::optional<AuthResult> signIn(const std::string& code, Auth& through) {
    std::optional<AuthResult> result;
    through.signInWithCredential(through.credentialFromAuthCode(code), [&](const AuthResult& r) { result = r; });
    testing::drainUntil(dispatcher, [&] { return result.has_value(); });
    return result;
  }
};

TEST_F(AuthFixture, ResultIsMadeOnAWorkerAndDeliveredOnTheMainThreadAtTheNextDrain) {
  std::string code = credentials->issueAuthCode({"local-0001", "LocalPlayer"});
  std::optional<AuthResult> result;
  std::thread::id ranOn;
  auth.signInWithCredential(auth.credentialFromAuthCode(code), [&](const AuthResult& r) {
    result = r;
    ranOn = std::this_thread::get_id();
  });
  // Nothing happens inside the call or before the worker has posted.
  EXPECT_FALSE(result);
  ASSERT_TRUE(testing::waitForPosts(dispatcher));
  // The worker is done, but neither the callback nor the current user has
  // reached the game: that waits for the main thread's drain.
  EXPECT_FALSE(result);
  EXPECT_FALSE(auth.currentUser());
  // Exactly one task runs, so the current user and the callback are both served by the same posted
  // completion.
  EXPECT_EQ(dispatcher.drain(), 1u);
  ASSERT_TRUE(result);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(result->outcome, AuthOutcome::Completed);
  ASSERT_TRUE(result->user);
  EXPECT_EQ(result->user->uid, "uid-local-0001");
  EXPECT_EQ(result->user->displayName, "LocalPlayer");
  EXPECT_EQ(result->user->idToken.size(), 64u);
  // The token can be looked up because auth issues it from the same LocalCredentials object that
  // the fixture holds.
  EXPECT_EQ(credentials->uidForToken(result->user->idToken), "uid-local-0001");
  ASSERT_TRUE(auth.currentUser());
  EXPECT_EQ(auth.currentUser()->uid, "uid-local-0001");

  auth.signOut();
  EXPECT_FALSE(auth.currentUser());
}

TEST_F(AuthFixture, CodesAreGoodOnceAndUnknownOrEmptyCodesFault) {
  std::string code = credentials->issueAuthCode({"local-0002", "Other"});
  EXPECT_EQ(signIn(code)->outcome, AuthOutcome::Completed);
  // Without this the user of the first sign-in would still be there, and the check after the loop
  // could not show that the bad codes sign nobody in.
  auth.signOut();

  // The first entry is the code already redeemed above, which shows that a code's second use
  // faults just as a made-up one does.
  for (const std::string& bad : {code, std::string("code-made-up"), std::string()}) {
    std::optional<AuthResult> r = signIn(bad);
    ASSERT_TRUE(r) << bad;
    EXPECT_EQ(r->outcome, AuthOutcome::Faulted) << bad;
    EXPECT_FALSE(r->error.empty());
    EXPECT_FALSE(r->user);
  }
  EXPECT_FALSE(auth.currentUser());
  EXPECT_TRUE(log.contains("Local sign-in failed", LogLevel::Warning));
}

TEST_F(AuthFixture, ScriptedCancelAndFaultComeInOrderAndLeaveTheUserAlone) {
  std::string first = credentials->issueAuthCode({"local-0001", "LocalPlayer"});
  ASSERT_EQ(signIn(first)->outcome, AuthOutcome::Completed);
  std::optional<AuthUser> before = auth.currentUser();

  test::ScriptedAuth scripted(auth, dispatcher);
  scripted.cancelNextSignIn();
  scripted.faultNextSignIn("network down");
  // Both codes are fresh and valid, so the cancel and the fault can come from nowhere but the
  // script.
  std::optional<AuthResult> cancelled = signIn(credentials->issueAuthCode({"local-0002", "Other"}), scripted);
  std::optional<AuthResult> faulted = signIn(credentials->issueAuthCode({"local-0002", "Other"}), scripted);
  EXPECT_EQ(cancelled->outcome, AuthOutcome::Cancelled);
  EXPECT_EQ(faulted->outcome, AuthOutcome::Faulted);
  EXPECT_EQ(faulted->error, "network down");
  // Still the user of the first sign-in, uid-local-0001, though both scripted attempts carried
  // codes for local-0002.
  EXPECT_EQ(auth.currentUser()->uid, before->uid);

  // The script is used up: the next sign-in is real again.
  EXPECT_EQ(signIn(credentials->issueAuthCode({"local-0002", "Other"}), scripted)->outcome, AuthOutcome::Completed);
  EXPECT_EQ(auth.currentUser()->uid, "uid-local-0002");
}

TEST(LocalAuth, InlineWorkStillWaitsForTheDrain) {
  Dispatcher dispatcher;
  auto credentials = std::make_shared<LocalCredentials>();
  LocalAuth auth(dispatcher, credentials, nullptr, LocalAuth::Threading::Inline);
  bool done = false;
  auth.signInWithCredential({credentials->issueAuthCode({"local-0001", "P"})}, [&](const AuthResult&) { done = true; });
  EXPECT_FALSE(done);
  EXPECT_FALSE(auth.currentUser());
  // No wait is needed before this check: inline work has posted its completion by the time the
  // call returns, but the callback still belongs to the drain.
  EXPECT_EQ(dispatcher.pending(), 1u);
  dispatcher.drain();
  EXPECT_TRUE(done);
  EXPECT_TRUE(auth.currentUser());
}

TEST(LocalAuth, ADestroyedLayerDeliversNothing) {
  Dispatcher dispatcher;
  auto credentials = std::make_shared<LocalCredentials>();
  // Declared outside the block because the completion outlives auth in the queue. A callback
  // wrongly run by the later drain would then still write to a live variable.
  bool called = false;
  {
    LocalAuth auth(dispatcher, credentials);
    auth.signInWithCredential({credentials->issueAuthCode({"local-0001", "P"})},
                              [&](const AuthResult&) { called = true; });
  }
  // The destructor waited for the worker, whose completion is now dropped.
  EXPECT_EQ(dispatcher.pending(), 1u);
  test::runUntilIdle(dispatcher);
  EXPECT_FALSE(called);
}

TEST(UnavailableAuth, NeverHasAUserAndFaultsUnavailable) {
  Dispatcher dispatcher;
  UnavailableAuth auth(dispatcher);
  std::optional<AuthResult> result;
  auth.signInWithCredential({"code"}, [&](const AuthResult& r) { result = r; });
  // Even a refusal known from the start is not delivered inside the call, so callers can rely on
  // one order of events for every kind of Auth tested here.
  EXPECT_FALSE(result);
  test::runUntilIdle(dispatcher);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->outcome, AuthOutcome::Faulted);
  EXPECT_EQ(result->error, "unavailable");
  EXPECT_FALSE(auth.currentUser());
}

}  // namespace
}  // namespace fw
