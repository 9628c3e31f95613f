/*
 * Puts doubles in front of the game services and the authentication. A test queues a failure; the
 * next matching call takes it and posts a failed completion through poster_ instead of reaching
 * the inner service, and with nothing queued the call and its callback pass straight on.
 * addTestDoubles installs the doubles in a service set, and faultyGames and scriptedAuth find them
 * there again to be scripted.
 */
#include "support/TestServices.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace fw::test {

// Borrows the inner services: owned_ stays null, and `inner` must outlive this object.
FaultyGameServices::FaultyGameServices(GameServices& inner, Dispatcher& dispatcher)
    : inner_(inner), poster_(dispatcher) {}

// owned_ is declared before inner_ and so is initialised first; swapping the two fields would bind
// inner_ through a pointer not yet set. The pointer passed in must not be null.
FaultyGameServices::FaultyGameServices(std::unique_ptr<GameServices> inner, Dispatcher& dispatcher)
    : owned_(std::move(inner)), inner_(*owned_), poster_(dispatcher) {}

void FaultyGameServices::failNext(GameServicesCall call) { failures_.push_back(call); }

// Removes only the first match and leaves the other calls' failures in place: with OpenSaved,
// ReadSaved, OpenSaved queued, one openSavedGame leaves ReadSaved, OpenSaved.
bool FaultyGameServices::takeFailure(GameServicesCall call) {
  auto it = std::find(failures_.begin(), failures_.end(), call);
  if (it == failures_.end()) return false;
  failures_.erase(it);
  return true;
}

// The failure is used up even when `done` is empty; the posted task then does nothing. The other
// calls below do the same.
void FaultyGameServices::signIn(SignInMode mode, Done done) {
  if (!takeFailure(GameServicesCall::SignIn)) return inner_.signIn(mode, std::move(done));
  poster_.post([done = std::move(done)] {
    if (done) done(false);
  });
}

void FaultyGameServices::reportScore(const std::string& board, int64_t score, Done done) {
  if (!takeFailure(GameServicesCall::ReportScore)) return inner_.reportScore(board, score, std::move(done));
  poster_.post([done = std::move(done)] {
    if (done) done(false);
  });
}

void FaultyGameServices::loadScores(const std::string& board, ScoreStart start, int count, ScoreCollection collection,
                                    ScoreTimeSpan span, ScoresDone done) {
  if (!takeFailure(GameServicesCall::LoadScores))
    return inner_.loadScores(board, start, count, collection, span, std::move(done));
  poster_.post([done = std::move(done)] {
    LeaderboardScores page;
    page.status = ServiceStatus::StorageError;
    if (done) done(page);
  });
}

void FaultyGameServices::loadProfiles(const std::vector<std::string>& ids, ProfilesDone done) {
  if (!takeFailure(GameServicesCall::LoadProfiles)) return inner_.loadProfiles(ids, std::move(done));
  // This callback has no status, so a failure shows only as an empty list.
  poster_.post([done = std::move(done)] {
    if (done) done({});
  });
}

void FaultyGameServices::openSavedGame(const std::string& name, SavedGameDone done) {
  if (!takeFailure(GameServicesCall::OpenSaved)) return inner_.openSavedGame(name, std::move(done));
  // The failed open hands back a meta with nothing but the name filled in.
  SavedGameMeta meta;
  meta.name = name;
  poster_.post([meta = std::move(meta), done = std::move(done)] {
    if (done) done(ServiceStatus::StorageError, meta);
  });
}

void FaultyGameServices::readSavedGame(const SavedGameMeta& game, SavedBytesDone done) {
  if (!takeFailure(GameServicesCall::ReadSaved)) return inner_.readSavedGame(game, std::move(done));
  poster_.post([done = std::move(done)] {
    if (done) done(ServiceStatus::StorageError, {});
  });
}

void FaultyGameServices::commitSavedGame(const SavedGameMeta& game, const SavedGameUpdate& update, const Bytes& bytes,
                                         SavedGameDone done) {
  if (!takeFailure(GameServicesCall::CommitSaved)) return inner_.commitSavedGame(game, update, bytes, std::move(done));
  // The meta is copied into the task, since the caller's reference may be gone by the time it
  // runs. The update and the bytes are dropped, so nothing is committed.
  poster_.post([game, done = std::move(done)] {
    if (done) done(ServiceStatus::StorageError, game);
  });
}

ScriptedAuth::ScriptedAuth(Auth& inner, Dispatcher& dispatcher) : inner_(inner), poster_(dispatcher) {}

ScriptedAuth::ScriptedAuth(std::unique_ptr<Auth> inner, Dispatcher& dispatcher)
    : owned_(std::move(inner)), inner_(*owned_), poster_(dispatcher) {}

void ScriptedAuth::cancelNextSignIn() { scripts_.push_back({AuthOutcome::Cancelled, {}, std::nullopt}); }

void ScriptedAuth::faultNextSignIn(std::string error) {
  scripts_.push_back({AuthOutcome::Faulted, std::move(error), std::nullopt});
}

// Scripts are used from the front, one for each sign-in, whatever the credential: after
// cancelNextSignIn and then faultNextSignIn("x"), the first sign-in ends Cancelled, the second
// Faulted with "x", and the third goes to the inner authentication.
void ScriptedAuth::signInWithCredential(const AuthCredential& credential, std::function<void(const AuthResult&)> done) {
  if (scripts_.empty()) return inner_.signInWithCredential(credential, std::move(done));
  AuthResult result = std::move(scripts_.front());
  scripts_.erase(scripts_.begin());
  poster_.post([result = std::move(result), done = std::move(done)] {
    if (done) done(result);
  });
}

OnlineServices makeTestServices(Dispatcher& dispatcher, Log* log, TestServicesOptions options) {
  OnlineServices s = makeScratchServices(dispatcher, log, std::move(options));
  addTestDoubles(s, dispatcher);
  return s;
}

// Each double takes over the service it wraps, so the set still owns the whole chain. Call it once
// for a set: a second call would wrap the doubles again, and failures would then be queued on the
// outer one.
void addTestDoubles(OnlineServices& s, Dispatcher& dispatcher) {
  if (s.localGames) s.games = std::make_unique<FaultyGameServices>(std::move(s.games), dispatcher);
  if (s.localAuth) s.auth = std::make_unique<ScriptedAuth>(std::move(s.auth), dispatcher);
}

namespace {

template <class Double, class Service>
Double& doubleOf(const std::unique_ptr<Service>& service, const char* what) {
  // The cast gives null both for a missing service and for one without a double, so either case
  // throws.
  auto* found = dynamic_cast<Double*>(service.get());
  if (!found) throw std::logic_error(std::string("the services have no ") + what + " (test::addTestDoubles)");
  return *found;
}

}  // namespace

FaultyGameServices& faultyGames(OnlineServices& s) {
  return doubleOf<FaultyGameServices>(s.games, "faulty game services");
}

ScriptedAuth& scriptedAuth(OnlineServices& s) { return doubleOf<ScriptedAuth>(s.auth, "scripted authentication"); }

}  // namespace fw::test
