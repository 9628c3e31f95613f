// The online services of a test's game: the scratch set, with doubles in
// front of its game services and its authentication that make a call fail
// when a test says so.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/Auth.h"
#include "platform/services/GameServices.h"
#include "platform/services/Services.h"

namespace fw::test {

// The calls whose next completion a test can make fail.
enum class GameServicesCall : uint8_t {
  SignIn,
  ReportScore,
  LoadScores,
  LoadProfiles,
  OpenSaved,
  ReadSaved,
  CommitSaved
};

// Game services whose next completion of a call fails, as a service that
// cannot reach its storage answers: without asking the services behind it,
// on a later drain. Every other call is theirs.
class FaultyGameServices final : public GameServices {
 public:
  FaultyGameServices(GameServices& inner, Dispatcher& dispatcher);
  FaultyGameServices(std::unique_ptr<GameServices> inner, Dispatcher& dispatcher);

  // Failures of one call strike in turn, each once.
  void failNext(GameServicesCall call);

  bool isSignedIn() const override { return inner_.isSignedIn(); }
  void signIn(SignInMode mode, Done done) override;
  void signOut() override { inner_.signOut(); }
  std::string userName() const override { return inner_.userName(); }
  std::string userId() const override { return inner_.userId(); }
  std::string serverAuthCode() override { return inner_.serverAuthCode(); }
  void reportScore(const std::string& board, int64_t score, Done done) override;
  void loadScores(const std::string& board, ScoreStart start, int count, ScoreCollection collection, ScoreTimeSpan span,
                  ScoresDone done) override;
  void loadProfiles(const std::vector<std::string>& ids, ProfilesDone done) override;
  void showBoard(const std::string& board) override { inner_.showBoard(board); }
  void openSavedGame(const std::string& name, SavedGameDone done) override;
  void readSavedGame(const SavedGameMeta& game, SavedBytesDone done) override;
  void commitSavedGame(const SavedGameMeta& game, const SavedGameUpdate& update, const Bytes& bytes,
                       SavedGameDone done) override;

 private:
  bool takeFailure(GameServicesCall call);

  std::unique_ptr<GameServices> owned_;
  GameServices& inner_;
  std::vector<GameServicesCall> failures_;
  CompletionPoster poster_;
};

// Authentication whose next sign-ins end cancelled or faulted, in the
// order scripted, without reaching the authentication behind it (the code
// stays unredeemed and the user as it was); the rest is its.
class ScriptedAuth final : public Auth {
 public:
  ScriptedAuth(Auth& inner, Dispatcher& dispatcher);
  ScriptedAuth(std::unique_ptr<Auth> inner, Dispatcher& dispatcher);

  void cancelNextSignIn();
  // Ends faulted with the text.
  void faultNextSignIn(std::string error);

  std::optional<AuthUser> currentUser() const override { return inner_.currentUser(); }
  void signInWithCredential(const AuthCredential& credential, std::function<void(const AuthResult&)> done) override;
  void signOut() override { inner_.signOut(); }

 private:
  std::unique_ptr<Auth> owned_;
  Auth& inner_;
  std::vector<AuthResult> scripts_;
  CompletionPoster poster_;
};

// The scratch set (makeScratchServices) with the doubles in front of its
// local game services and authentication.
using TestServicesOptions = ScratchServicesOptions;
OnlineServices makeTestServices(Dispatcher& dispatcher, Log* log = nullptr, TestServicesOptions options = {});
// Puts the doubles in front of a set's local game services and
// authentication; the browser set, which has neither, is left alone.
void addTestDoubles(OnlineServices& services, Dispatcher& dispatcher);

// The doubles of a set given them (the test fails when it was not).
FaultyGameServices& faultyGames(OnlineServices& services);
ScriptedAuth& scriptedAuth(OnlineServices& services);

}  // namespace fw::test
