// The online-services controller: the Play Games and Firebase sign-in, the
// leaderboards and the cloud saved games.
//
// Index of the operations and the files that hold them
//   GoogleController.cpp .. creation
//   duels/Leaderboards.cpp  the score posts, the board buttons and the
//                           board loads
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
#include <vector>

#include "platform/core/Ref.h"
#include "platform/services/GameServices.h"
#include "platform/services/Services.h"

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

  // ---- Leaderboards (duels/Leaderboards.cpp).
  // The game-services ids of the world, tower and PVP boards.
  LeaderboardIds boards;
  // The rows of the last PVP board load, by position: the player's name
  // (the key of its PVP record), rank and score; beaten since the load, its
  // record downloaded and usable, shown in an opponent slot. A load
  // replaces all six together, sized to the rows it brought.
  Array<std::string> leaderboardName;
  Array<int32_t> leaderboardRank;
  Array<int64_t> leaderboardScore;
  Array<bool> leaderboardFought;
  Array<bool> leaderboardUsable;
  Array<bool> leaderboardPresented;
  // A new world or tower record: the tower board during the legendary
  // tower, the world board otherwise.
  void postToLeaderboard(int32_t newScore);
  // Reports the duel score when signed in.
  void postToLeaderboardPVP(int32_t newScore);
  // The three board buttons: 0 world, 1 tower, 2 PVP.
  void showLeaderboard(int32_t board);
  // Loads the PVP board's rows into the six arrays. `loaded`, when given,
  // hears once whether the rows arrived and replaced the arrays.
  void pullLeaderBoardData(std::function<void(bool loaded)> loaded = nullptr);
  // Lists the world board's rows in the bug-report text.
  void pullLeaderBoardDataNormal();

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
  // How a board load asks for its page.
  ScoreStart leaderboardStart = ScoreStart::PlayerCentered;
  int32_t scoresToDisplay = 100;
  ScoreCollection leaderboardType = ScoreCollection::Public;
  ScoreTimeSpan leaderboardTimeSpan = ScoreTimeSpan::AllTime;

  // The board steps of a button once signed in; `rows` loads or lists the
  // board's rows after it is shown.
  void boardSteps(int32_t board, bool rows);
  void boardSignInCompleted(int32_t board, bool success);
  // A world or tower record to its board, with the account test.
  void postRecord(bool tower, int32_t newScore);
  // The six PVP row arrays replaced by `n` empty rows.
  void newLeaderboardRows(int32_t n);
  // A PVP board load's rows into the six arrays and the bug-report text.
  void pvpRowsLoaded(const LeaderboardScores& page, const std::vector<PlayerProfile>& profiles);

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
