// Authentication: the game trades the game-services player's server auth
// code for a user of the database's identity service, whose id token signs
// every database request.
//
// Contents
//   AuthUser, AuthResult ... the signed-in user and how a sign-in ended
//   Auth ................... the interface
//   LocalCredentials ....... the auth codes and id tokens of the local layers
//   LocalAuth .............. the desktop layer (worker thread)
//   UnavailableAuth ........ the browser build: never a user
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/ServicesBase.h"

namespace fw {

class Log;

struct AuthUser {
  std::string uid;
  std::string displayName;
  // Proves the user to the database; never written to a log.
  std::string idToken;
};

enum class AuthOutcome : uint8_t { Completed, Cancelled, Faulted };

struct AuthResult {
  AuthOutcome outcome = AuthOutcome::Faulted;
  std::string error;             // Faulted: the text the game shows
  std::optional<AuthUser> user;  // Completed: the user, now the current one
};

// What a sign-in is made with: a server auth code of the game services.
struct AuthCredential {
  std::string authCode;
};

class Auth {
 public:
  virtual ~Auth() = default;

  // Main thread.
  virtual std::optional<AuthUser> currentUser() const = 0;
  AuthCredential credentialFromAuthCode(std::string code) const { return AuthCredential{std::move(code)}; }
  // Runs off the main thread and returns at once. The completion runs on the
  // main thread, from a dispatcher drain, never inside this call. A
  // completed sign-in makes its user the current user just before the
  // completion runs, so code that reads currentUser() right after starting a
  // sign-in still finds the old state.
  virtual void signInWithCredential(const AuthCredential& credential, std::function<void(const AuthResult&)> done) = 0;
  virtual void signOut() = 0;
};

// The local layers' identities. The game services mint a one-time auth code
// for the signed-in player; the local authentication redeems it for an id
// token; the local PVP store accepts only tokens issued here. Any thread.
class LocalCredentials {
 public:
  struct Player {
    std::string id;
    std::string name;
  };

  std::string issueAuthCode(const Player& player);
  // The code's player; a code is good once.
  std::optional<Player> redeemAuthCode(const std::string& code);
  std::string issueIdToken(const std::string& uid);
  // The user id a token was issued to.
  std::optional<std::string> uidForToken(const std::string& token) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Player> codes_;
  std::map<std::string, std::string> tokens_;
};

// 32 hexadecimal digits from the system's random source.
std::string randomHexToken();

// The desktop authentication. Each sign-in runs on a thread of its own, as
// the real service's task does, and hands its result to the main thread.
// The user id is "uid-" + the game-services player id.
//
// Tests of game flows choose Inline: the work is done inside the call and
// only the completion waits for a drain, so one drain always delivers it.
class LocalAuth final : public Auth {
 public:
  enum class Threading : uint8_t { Worker, Inline };

  LocalAuth(Dispatcher& dispatcher, std::shared_ptr<LocalCredentials> credentials, Log* log = nullptr,
            Threading threading = Threading::Worker);
  // Waits for running sign-ins; their completions are dropped.
  ~LocalAuth() override;

  std::optional<AuthUser> currentUser() const override;
  void signInWithCredential(const AuthCredential& credential, std::function<void(const AuthResult&)> done) override;
  void signOut() override;

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };

  std::shared_ptr<LocalCredentials> credentials_;
  Log* log_;
  Threading threading_;
  std::optional<AuthUser> current_;
  std::vector<Worker> workers_;
  CompletionPoster poster_;
};

class UnavailableAuth final : public Auth {
 public:
  explicit UnavailableAuth(Dispatcher& dispatcher) : poster_(dispatcher) {}
  std::optional<AuthUser> currentUser() const override { return std::nullopt; }
  // Completes faulted with "unavailable".
  void signInWithCredential(const AuthCredential& credential, std::function<void(const AuthResult&)> done) override;
  void signOut() override {}

 private:
  CompletionPoster poster_;
};

}  // namespace fw
