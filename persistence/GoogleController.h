// The online-services controller: the Play Games and Firebase sign-in, the
// leaderboards and the cloud saved games.
//
// Index of the operations and the files that hold them
//   GoogleController.cpp .. creation, the leaderboard posts
//   SignIn.cpp ............ the Play Games sign-in, the Firebase sign-in with
//                           its one retry, the two status controls
//   CloudSaves.cpp ........ opening, writing and reading the cloud saved
//                           game of the selected character
//
// Every completion of the services arrives on the main thread from a
// dispatcher drain; the Firebase sign-in does its work on a worker thread
// and its outcome is taken over on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Ref.h"
#include "platform/services/GameServices.h"

namespace fw {

class Game;
class Auth;
struct AuthResult;

class GoogleController {
 public:
  explicit GoogleController(Game& game);

  Game& game;

  // The game-services client of this game.
  GameServices* platform = nullptr;
  // The Play Games account first seen while this character was played
  // (saved with it) and whether it has been recorded.
  std::string googleID;
  std::string googleUID;
  bool googleFirstTime = false;
  // The signed-in Play Games player's name: the player's PVP name.
  std::string googleIDcurrent;
  // Set while a cloud record is applied: the loaders and the migration then
  // compare the record's own version.
  bool cloudloading = false;
  // The Firebase Authentication instance; the PVP record store reads its
  // current user.
  Auth* auth = nullptr;

  // Per listed player: beaten in PVP.
  Array<bool> leaderboardFought;
  // Reports the duel score when signed in.
  void postToLeaderboardPVP(int32_t newScore);

  // ---- Sign-in (SignIn.cpp).
  // The start-up sign-in: interactive, so a device without an account is
  // given one.
  void SignIn();
  // The Firebase sign-in with a credential from the server auth code. It
  // returns before the sign-in completes.
  void fireBaseAuth();
  // The two status controls: the current Firebase user into the bug-report
  // text, and signing out of Firebase.
  void fireBaseUser();
  void fireBaseSignOut();

  // ---- Cloud saved games (CloudSaves.cpp).
  // Opens the selected character's cloud saved game: with saving 1 the
  // current save is written into it, with 0 it is loaded. Returns at once;
  // `done` hears, later and once, whether the transfer finished. One cloud
  // operation runs at a time: a request while one runs is refused.
  void OpenSave(int32_t saving, std::function<void(bool finished)> done = nullptr);
  // The completions of the open, the commit and the read.
  void SaveGameOpened(ServiceStatus status, const SavedGameMeta& meta);
  void SaveUpdate(ServiceStatus status, const SavedGameMeta& meta);
  void SaveRead(ServiceStatus status, const Bytes& bytes);
  // A cloud operation is running, from its request to its last popup.
  bool cloudBusy() const { return cloudBusy_; }

  // The saved-game name of character slot 0 to 2, or null.
  static const char* cloudSaveName(int32_t slot);

 private:
  // The direction of the last open started: true writes, false reads.
  bool isSaving = false;
  // The last server auth code fetched from the game-services client.
  std::string authCode;

  void signInCompleted(bool success);
  void retrySignInCompleted(bool success);
  void firebaseCompleted(const AuthResult& result, bool retry);
  // Records the signed-in Play Games ids once per character.
  void recordGoogleIds();
  void signInFailed();
  void openSelected();
  // Ends the running cloud operation and tells its caller.
  void finishCloud(bool finished);

  bool cloudBusy_ = false;
  std::function<void(bool)> cloudDone_;
};

}  // namespace fw
