/*
 * Simulates adverts on the desktop and reports each outcome through a dispatcher. show() settles
 * on a result, or leaves that to a presenter, and posts it rather than calling Done directly, so
 * the caller's code does not run inside show(). The banner calls only log.
 */
#include "platform/services/Adverts.h"

#include <utility>

#include "platform/core/Log.h"

namespace fw {

const char* adResultName(AdResult result) {
  switch (result) {
    case AdResult::Finished: return "Finished";
    case AdResult::Skipped: return "Skipped";
    case AdResult::Failed: return "Failed";
  }
  // Reached only by a value that is none of the enumerators, such as one made by a cast.
  return "Unknown";
}

LocalAdverts::LocalAdverts(Dispatcher& dispatcher, Log* log) : log_(log), poster_(dispatcher) {}

void LocalAdverts::initialize(const std::string& gameId, bool testMode) {
  initialized_ = true;
  gameId_ = gameId;
  testMode_ = testMode;
  if (log_) log_->info("Adverts: simulated adverts for game " + gameId + (testMode ? " (test mode)" : ""));
}

// Any non-empty placement name counts as ready once initialize() has run.
bool LocalAdverts::isReady(const std::string& placement) const { return initialized_ && !placement.empty(); }

bool LocalAdverts::hasShowableAdvert(const std::string& placement) const { return isReady(placement); }

void LocalAdverts::show(const std::string& placement, Done done) {
  auto post = poster_.detached();
  if (!isReady(placement)) {
    post([done = std::move(done)] {
      if (done) done(AdResult::Failed);
    });
    return;
  }
  // Recorded before the outcome is known, so a request that then fails for want of a presenter is
  // listed too.
  shown_.push_back(placement);
  if (automatic_ || !presenter_) {
    if (!automatic_ && log_) log_->warning("Adverts: nothing can show a simulated advert, so it fails.");
    // A preset result wins even when a presenter exists; with neither, the advert fails.
    AdResult result = automatic_.value_or(AdResult::Failed);
    post([result, done = std::move(done)] {
      if (done) done(result);
    });
    return;
  }
  // The presenter may answer at once, later or (by mistake) twice; the game
  // hears the first answer, on a later drain.
  auto answered = std::make_shared<bool>(false);
  // std::function copies its callable, so the flag and Done are shared: an answer through one copy
  // silences the others.
  auto shared = std::make_shared<Done>(std::move(done));
  presenter_->present(placement, [answered, shared, post](AdResult result) {
    if (*answered) return;
    *answered = true;
    post([shared, result] {
      if (*shared) (*shared)(result);
    });
  });
}

void LocalAdverts::initializeMobileAds(const std::string& appId) {
  if (log_) log_->info("Adverts: no banner network on the desktop (app " + appId + ").");
}

void LocalAdverts::requestBanner(const std::string& unitId, const std::string&) {
  if (log_) log_->info("Adverts: banner " + unitId + " requested; the desktop shows none.");
}

bool LocalAdverts::loadRewardedAdvert(const std::string& unitId, const std::string&) {
  if (log_) log_->info("Adverts: rewarded advert " + unitId + " requested; the desktop has none.");
  return false;
}

void LocalAdverts::showRewardedAdvert() {}

void UnavailableAdverts::show(const std::string&, Done done) {
  // Posted like the results of LocalAdverts, so callers meet the same timing.
  poster_.post([done = std::move(done)] {
    if (done) done(AdResult::Failed);
  });
}

}  // namespace fw
