/*
 * Implements the desktop sign-in as a chain: an auth code is looked up and used up, an id token is
 * issued for its player, and the result is posted to the main thread. The code and token maps are
 * shared between threads and guarded by one mutex. The worker list and the current user are
 * touched only on the main thread, so they need no lock.
 */
#include "platform/services/Auth.h"

#include <random>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"

namespace fw {

// Draws four 32-bit words and takes eight digits from each, lowest four bits first: the word
// 0x1234ABCD becomes "dcba4321".
std::string randomHexToken() {
  static const char digits[] = "0123456789abcdef";
  std::random_device source;
  std::string token;
  token.reserve(32);
  for (int i = 0; i < 4; ++i) {
    uint32_t word = source();
    for (int j = 0; j < 8; ++j) {
      token.push_back(digits[word & 0xF]);
      word >>= 4;
    }
  }
  return token;
}

std::string LocalCredentials::issueAuthCode(const Player& player) {
  std::string code = "code-" + randomHexToken();
  std::lock_guard lock(mutex_);
  codes_[code] = player;
  return code;
}

// Looking up and erasing happen under one lock, so when two threads bring the same code only one
// of them gets the player.
std::optional<LocalCredentials::Player> LocalCredentials::redeemAuthCode(const std::string& code) {
  std::lock_guard lock(mutex_);
  auto it = codes_.find(code);
  if (it == codes_.end()) return std::nullopt;
  Player player = std::move(it->second);
  codes_.erase(it);
  return player;
}

std::string LocalCredentials::issueIdToken(const std::string& uid) {
  std::string token = randomHexToken() + randomHexToken();
  std::lock_guard lock(mutex_);
  tokens_[token] = uid;
  return token;
}

std::optional<std::string> LocalCredentials::uidForToken(const std::string& token) const {
  std::lock_guard lock(mutex_);
  auto it = tokens_.find(token);
  if (it == tokens_.end()) return std::nullopt;
  return it->second;
}

// ---------------------------------------------------------------------------
// LocalAuth

LocalAuth::LocalAuth(Dispatcher& dispatcher, std::shared_ptr<LocalCredentials> credentials, Log* log,
                     Threading threading)
    : credentials_(std::move(credentials)), log_(log), threading_(threading), poster_(dispatcher) {
  if (!credentials_) credentials_ = std::make_shared<LocalCredentials>();
}

// The threads use this object's members, so all must end before those are destroyed. With Inline
// the list is empty.
LocalAuth::~LocalAuth() {
  for (Worker& worker : workers_) worker.thread.join();
}

std::optional<AuthUser> LocalAuth::currentUser() const { return current_; }

void LocalAuth::signOut() { current_.reset(); }

void LocalAuth::signInWithCredential(const AuthCredential& credential, std::function<void(const AuthResult&)> done) {
  struct Pending {
    std::string code;
    std::function<void(const AuthResult&)> done;
  };
  // Shared rather than moved into the work, because the handler for a failed thread start still
  // needs the completion.
  auto pending = std::make_shared<Pending>(Pending{credential.authCode, std::move(done)});
  // Threads of earlier sign-ins that have ended are joined here, so that a
  // long session does not collect them.
  std::erase_if(workers_, [](Worker& w) {
    // The flag is the last thing a worker sets, so this join waits only for the thread to wind
    // down.
    if (!w.finished->load()) return false;
    w.thread.join();
    return true;
  });

  auto finished = std::make_shared<std::atomic<bool>>(false);
  auto work = [this, pending, finished] {
    AuthResult result;
    if (std::optional<LocalCredentials::Player> player = credentials_->redeemAuthCode(pending->code)) {
      std::string uid = "uid-" + player->id;
      result.outcome = AuthOutcome::Completed;
      result.user = AuthUser{uid, player->name, credentials_->issueIdToken(uid)};
    } else {
      result.outcome = AuthOutcome::Faulted;
      result.error =
          pending->code.empty() ? "No sign-in code was given." : "The sign-in code is unknown or was already used.";
    }
    if (log_ && result.outcome == AuthOutcome::Faulted) log_->warning("Local sign-in failed: " + result.error);
    // The worker hands over only the result; the current user is written inside the posted
    // function, which keeps that write on the main thread.
    poster_.post([this, pending, result = std::move(result)] {
      if (result.outcome == AuthOutcome::Completed) current_ = result.user;
      if (pending->done) pending->done(result);
    });
    finished->store(true);
  };
  if (threading_ == Threading::Inline) {
    work();
    return;
  }
  try {
    workers_.push_back(Worker{std::thread(work), finished});
  } catch (const std::system_error& e) {
    // Without a thread the sign-in still ends, as a fault, on the main thread.
    std::string error = std::string("The sign-in could not start: ") + e.what();
    poster_.post([pending, error] {
      if (pending->done) pending->done(AuthResult{AuthOutcome::Faulted, error, std::nullopt});
    });
  }
}

void UnavailableAuth::signInWithCredential(const AuthCredential&, std::function<void(const AuthResult&)> done) {
  poster_.post([done = std::move(done)] {
    if (done) done(AuthResult{AuthOutcome::Faulted, kServicesUnavailable, std::nullopt});
  });
}

}  // namespace fw
