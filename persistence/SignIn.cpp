// The Play Games sign-in, the Firebase sign-in that follows it with its one
// retry, and the two Firebase status controls.
#include <string>

#include "duels/FireBaseController.h"
#include "persistence/BugText.h"
#include "persistence/GoogleController.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"
#include "shell/Game.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr Vec2 kFailurePopup{1000, 325};

}  // namespace

// Takes effect once: googleFirstTime, once true, means the ids are already held, so a later
// sign-in under another account leaves googleID and googleUID as they were and changes only
// googleIDcurrent.
void GoogleController::recordGoogleIds() {
  if (googleFirstTime) return;
  googleFirstTime = true;
  googleID = platform->userName();
  googleUID = platform->userId();
}

void GoogleController::SignIn() {
  // Until a sign-in succeeds, and after one that fails, the current name is the recorded one.
  googleIDcurrent = googleID;
  if (!platform->isSignedIn()) {
    // The result comes through the callback, and only this path goes on to Firebase, by way of
    // signInCompleted; a player already signed in just has the ids and the code refreshed below.
    platform->signIn(SignInMode::Interactive, [this](bool ok) { signInCompleted(ok); });
    return;
  }
  recordGoogleIds();
  googleIDcurrent = platform->userName();
  authCode = platform->serverAuthCode();
}

// Shared by the first sign-in and the retry. Nothing is asked again from here, so a refused
// sign-in ends the chain.
void GoogleController::signInFailed() {
  game.log().error("Failed to sign in");
  UIController& ui = game.uiController();
  ui.LogText("Failed to sign in to Google Play Services", Color::white);
  ui.newPopUP("\nFailed to sign in to Google Play Services\n", kFailurePopup);
}

void GoogleController::signInCompleted(bool success) {
  if (!success) {
    signInFailed();
    return;
  }
  recordGoogleIds();
  const std::string name = platform->userName();
  game.log().error("Signed in as: " + name);
  googleIDcurrent = name;
  game.uiController().LogText("Welcome " + name + "!", Color::white);
  authCode = platform->serverAuthCode();
  fireBaseAuth();
}

// Sets the auth pointer that fireBaseUser and fireBaseSignOut go through. A user Firebase already
// holds ends it early: no credential is exchanged, and firebaseCompleted does not run.
void GoogleController::fireBaseAuth() {
  auth = game.services().auth.get();
  if (std::optional<AuthUser> user = auth->currentUser()) {
    appendBugLine(game, "FireBase: " + user->displayName + " " + user->uid + "\n");
    return;
  }
  // The old text is read into the new one before the replacement, so "abc" becomes "Fire start
  // abc" and nothing is lost.
  replaceBugText(game, "Fire start " + bugTextNow(game) + "\n");
  authCode = platform->serverAuthCode();
  auth->signInWithCredential(auth->credentialFromAuthCode(authCode),
                             [this](const AuthResult& r) { firebaseCompleted(r, false); });
}

// Passes true for retry to firebaseCompleted, which is what keeps a second fault from starting a
// third attempt.
void GoogleController::retrySignInCompleted(bool success) {
  if (!success) {
    signInFailed();
    return;
  }
  const std::string name = platform->userName();
  googleIDcurrent = name;
  game.log().error("Signed in as: " + name);
  game.uiController().LogText("Welcome " + name + "!", Color::white);
  // A server auth code is good for one exchange, so the retry needs a new one rather than the code
  // the failed attempt used.
  authCode = platform->serverAuthCode();
  auth = game.services().auth.get();
  auth->signInWithCredential(auth->credentialFromAuthCode(authCode),
                             [this](const AuthResult& r) { firebaseCompleted(r, true); });
}

// The outcome arrives here on the main thread, whichever thread ran the
// sign-in, so the texts, popups and ids are only touched from there.
void GoogleController::firebaseCompleted(const AuthResult& result, bool retry) {
  Log& log = game.log();
  switch (result.outcome) {
    case AuthOutcome::Cancelled:
      log.error("SignInWithCredentialAsync was canceled.");
      appendBugLine(game, "SignInWithCredentialAsync was canceled " + bugTextNow(game) + "\n");
      return;
    case AuthOutcome::Faulted: {
      const std::string line = "SignInWithCredentialAsync encountered an error: " + result.error;
      log.failure(line);
      appendBugLine(game, line + "\n");
      // Must come before the sign-out and sign-in below, or a lasting fault would loop through
      // them without end.
      if (retry) {
        game.uiController().newPopUP("\nFailed to reach the database.\n", kFailurePopup);
        return;
      }
      // One retry, through a fresh Play Games sign-in.
      platform->signOut();
      platform->signIn(SignInMode::Interactive, [this](bool ok) { retrySignInCompleted(ok); });
      return;
    }
    case AuthOutcome::Completed: {
      if (!result.user) {
        // A completion without its user is a failure of the service.
        log.failure("SignInWithCredentialAsync completed without a user");
        return;
      }
      const AuthUser& user = *result.user;
      log.error("User signed in successfully: " + user.displayName + " (" + user.uid + ")");
      const std::string line = "FireBase: " + user.displayName + " " + user.uid;
      appendBugLine(game, line + "\n");
      log.error(line);
      FireBaseController& fire = game.fireBaseController();
      // The first Firebase user is the one recorded; later sign-ins are logged but leave these ids
      // alone.
      if (!fire.firebaseFirstTime) {
        fire.firebaseFirstTime = true;
        fire.firebaseID = user.displayName;
        fire.firebaseUID = user.uid;
      }
      return;
    }
  }
}

void GoogleController::fireBaseUser() {
  if (std::optional<AuthUser> user = auth->currentUser())
    appendBugLine(game, "FireBase: " + user->displayName + " " + user->uid + "\n");
  else appendBugLine(game, "User is null\n");
}

// Ends the Firebase session only: the Play Games sign-in and the recorded ids stay.
void GoogleController::fireBaseSignOut() {
  appendBugLine(game, "SigningOut\n");
  auth->signOut();
  appendBugLine(game, "SigningOut success\n");
}

}  // namespace fw
