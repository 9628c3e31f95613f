// Game services: the player's sign-in, leaderboards and saved games.
//
// Contents
//   Types ................... profiles, scores, saved-game handles
//   GameServices ............ the interface
//   LocalGameServices ....... the desktop layer: a local profile, files under localcloud/
//   UnavailableGameServices . the browser build: never signed in
//
// Every completion runs on the main thread from a dispatcher drain, never
// inside the call that started it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/files/FileStore.h"
#include "platform/services/ServicesBase.h"

namespace fw {

class Log;
class LocalCredentials;

// ---------------------------------------------------------------------------
// Types

struct PlayerProfile {
  std::string id;
  std::string name;
  friend bool operator==(const PlayerProfile&, const PlayerProfile&) = default;
};

enum class SignInMode : uint8_t {
  Silent,       // only an account the device already has; never asks
  Interactive,  // may ask the player to pick or make an account
};

// Where a page of scores starts: at rank 1, or around the player's own.
enum class ScoreStart : uint8_t { TopScores, PlayerCentered };
// The game reads public, all-time boards only.
enum class ScoreCollection : uint8_t { Public };
enum class ScoreTimeSpan : uint8_t { AllTime };

struct LeaderboardScore {
  std::string userId;
  int32_t rank = 0;
  int64_t value = 0;
  friend bool operator==(const LeaderboardScore&, const LeaderboardScore&) = default;
};

struct LeaderboardScores {
  ServiceStatus status = ServiceStatus::Success;
  std::vector<LeaderboardScore> scores;    // best first
  std::optional<LeaderboardScore> player;  // the signed-in player's entry, wherever it ranks
};

// A saved game as the service hands it out. An open returns it open; read
// and commit take only an open handle of the signed-in player, and a commit
// closes it.
struct SavedGameMeta {
  std::string name;
  std::string owner;  // player id
  TimeSpan playedTime;
  std::string description;
  uint64_t length = 0;
  bool open = false;
};

struct SavedGameUpdate {
  TimeSpan playedTime;
  std::string description;
};

// ---------------------------------------------------------------------------
// GameServices

class GameServices {
 public:
  using Done = std::function<void(bool ok)>;
  using ScoresDone = std::function<void(const LeaderboardScores&)>;
  using ProfilesDone = std::function<void(const std::vector<PlayerProfile>&)>;
  using SavedGameDone = std::function<void(ServiceStatus, const SavedGameMeta&)>;
  using SavedBytesDone = std::function<void(ServiceStatus, const Bytes&)>;

  virtual ~GameServices() = default;

  // Main thread, all of them.
  virtual bool isSignedIn() const = 0;
  virtual void signIn(SignInMode mode, Done done) = 0;
  virtual void signOut() = 0;
  // "" while signed out.
  virtual std::string userName() const = 0;
  virtual std::string userId() const = 0;
  // A fresh one-time code for the signed-in player, which the
  // authentication service redeems; "" while signed out.
  virtual std::string serverAuthCode() = 0;

  // Keeps the player's best score of the board; a lower score still
  // succeeds and changes nothing.
  virtual void reportScore(const std::string& board, int64_t score, Done done) = 0;
  // Up to `count` scores, best first, ranked from 1 (equal scores share a
  // rank). PlayerCentered puts the player's row as near the middle of the
  // page as the board allows; without one it gives the top.
  virtual void loadScores(const std::string& board, ScoreStart start, int count, ScoreCollection collection,
                          ScoreTimeSpan span, ScoresDone done) = 0;
  // The profiles of the ids the service knows, in the order asked.
  virtual void loadProfiles(const std::vector<std::string>& ids, ProfilesDone done) = 0;
  // Asks the front-end to show the board's screen.
  virtual void showBoard(const std::string& board) = 0;

  // Opens (or starts) the saved game of that name for the signed-in player.
  // Two versions in conflict are resolved by keeping the one with the longer
  // played time. Names are 1 to 100 letters, digits, '-', '_' or '.', not
  // starting with '.'.
  virtual void openSavedGame(const std::string& name, SavedGameDone done) = 0;
  // The bytes of an open game: empty for one never committed.
  virtual void readSavedGame(const SavedGameMeta& game, SavedBytesDone done) = 0;
  virtual void commitSavedGame(const SavedGameMeta& game, const SavedGameUpdate& update, const Bytes& bytes,
                               SavedGameDone done) = 0;
};

// ---------------------------------------------------------------------------
// LocalGameServices

// The desktop layer. Its state lives in the file store:
//   localcloud/profile.json              the local accounts and the current one
//   localcloud/leaderboards.json         per board, each player's best score
//   localcloud/savedgames/<id>/<name>.save  one file per saved game: a JSON
//                                        line of metadata, then the bytes
// Without a profile the player is signed out; an interactive sign-in then
// makes the default profile, as picking the device's account would.
class LocalGameServices final : public GameServices {
 public:
  static constexpr const char* kDefaultPlayerName = "LocalPlayer";
  static constexpr const char* kDefaultPlayerId = "local-0001";
  static constexpr size_t kMaxSavedGameBytes = 16u << 20;

  // `boards` are the board ids the service knows; others are refused.
  LocalGameServices(FileStore& files, Dispatcher& dispatcher, std::shared_ptr<LocalCredentials> credentials,
                    std::vector<std::string> boards, Log* log = nullptr);

  bool isSignedIn() const override { return signedIn_.has_value(); }
  void signIn(SignInMode mode, Done done) override;
  void signOut() override { signedIn_.reset(); }
  std::string userName() const override { return signedIn_ ? signedIn_->name : std::string(); }
  std::string userId() const override { return signedIn_ ? signedIn_->id : std::string(); }
  std::string serverAuthCode() override;

  void reportScore(const std::string& board, int64_t score, Done done) override;
  void loadScores(const std::string& board, ScoreStart start, int count, ScoreCollection collection, ScoreTimeSpan span,
                  ScoresDone done) override;
  void loadProfiles(const std::vector<std::string>& ids, ProfilesDone done) override;
  void showBoard(const std::string& board) override;

  void openSavedGame(const std::string& name, SavedGameDone done) override;
  void readSavedGame(const SavedGameMeta& game, SavedBytesDone done) override;
  void commitSavedGame(const SavedGameMeta& game, const SavedGameUpdate& update, const Bytes& bytes,
                       SavedGameDone done) override;

  // The local accounts, for the game's settings. A new profile needs a good
  // player name (isValidPlayerName) not used by another profile; making or
  // switching a profile signs the current player out, and the next sign-in
  // is the chosen one's.
  std::vector<PlayerProfile> profiles() const;
  std::optional<PlayerProfile> currentProfile() const;
  FileValue<PlayerProfile> createProfile(const std::string& name);
  FileResult switchProfile(const std::string& id);

  // The boards asked for by showBoard since the last call, oldest first; the
  // front-end shows each as a list.
  std::vector<std::string> takeBoardRequests();

  // Tests: stores a second version of the signed-in player's saved game, in
  // conflict with the current one; the next open resolves the two.
  FileResult injectConflict(const std::string& name, const Bytes& bytes, TimeSpan playedTime,
                            const std::string& description);

  static constexpr const char* kProfileFile = "localcloud/profile.json";
  static constexpr const char* kLeaderboardFile = "localcloud/leaderboards.json";

 private:
  struct Profiles;
  struct StoredGame;

  bool knowsBoard(const std::string& board) const;
  FileValue<Profiles> readProfiles() const;
  FileResult writeProfiles(const Profiles& p);
  std::string savedGameFile(const std::string& owner, const std::string& name, bool conflict) const;
  FileValue<std::optional<StoredGame>> readStoredGame(const std::string& file) const;
  FileResult writeStoredGame(const std::string& file, const StoredGame& game);
  // The checks shared by read and commit: signed in as the owner, open.
  ServiceStatus checkHandle(const SavedGameMeta& game) const;

  FileStore& files_;
  std::shared_ptr<LocalCredentials> credentials_;
  std::vector<std::string> boards_;
  Log* log_;
  std::optional<PlayerProfile> signedIn_;
  std::vector<std::string> boardRequests_;
  CompletionPoster poster_;
};

// Checks a saved-game name: "" when usable.
std::string savedGameNameError(const std::string& name);

// ---------------------------------------------------------------------------

class UnavailableGameServices final : public GameServices {
 public:
  explicit UnavailableGameServices(Dispatcher& dispatcher) : poster_(dispatcher) {}

  bool isSignedIn() const override { return false; }
  void signIn(SignInMode mode, Done done) override;
  void signOut() override {}
  std::string userName() const override { return {}; }
  std::string userId() const override { return {}; }
  std::string serverAuthCode() override { return {}; }
  void reportScore(const std::string& board, int64_t score, Done done) override;
  void loadScores(const std::string& board, ScoreStart start, int count, ScoreCollection collection, ScoreTimeSpan span,
                  ScoresDone done) override;
  void loadProfiles(const std::vector<std::string>& ids, ProfilesDone done) override;
  void showBoard(const std::string&) override {}
  void openSavedGame(const std::string& name, SavedGameDone done) override;
  void readSavedGame(const SavedGameMeta& game, SavedBytesDone done) override;
  void commitSavedGame(const SavedGameMeta& game, const SavedGameUpdate& update, const Bytes& bytes,
                       SavedGameDone done) override;

 private:
  CompletionPoster poster_;
};

}  // namespace fw
