// What every online-service layer shares: the status of a finished call and
// the hand-over of completions to the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/routines/Dispatcher.h"

namespace fw {

// How a game-services call ended. The names go into the debug log.
enum class ServiceStatus : uint8_t {
  Success,
  NotSignedIn,   // no player is signed in, or the handle belongs to another one
  BadInput,      // a name, board or handle the service does not know
  StorageError,  // the stored state could not be read or written
  Unavailable,   // the build has no online services
};

const char* serviceStatusName(ServiceStatus status);

// The text every call of the browser build's layers completes with.
inline constexpr const char* kServicesUnavailable = "unavailable";

// Posts a layer's completions to the dispatcher. Completions still queued
// when the layer is destroyed are dropped, so a callback never runs into a
// game that has torn its services down.
class CompletionPoster {
 public:
  explicit CompletionPoster(Dispatcher& dispatcher)
      : dispatcher_(dispatcher), alive_(std::make_shared<std::atomic<bool>>(true)) {}
  ~CompletionPoster() { alive_->store(false); }
  CompletionPoster(const CompletionPoster&) = delete;
  CompletionPoster& operator=(const CompletionPoster&) = delete;

  // Any thread.
  void post(std::function<void()> work) const {
    if (!work) return;
    dispatcher_.post([alive = alive_, work = std::move(work)] {
      if (alive->load()) work();
    });
  }
  // A post function that outer code (a presenter) may keep: once this
  // poster is gone it posts nothing.
  std::function<void(std::function<void()>)> detached() const {
    return [dispatcher = &dispatcher_, alive = alive_](std::function<void()> work) {
      if (!work || !alive->load()) return;
      dispatcher->post([alive, work = std::move(work)] {
        if (alive->load()) work();
      });
    };
  }

 private:
  Dispatcher& dispatcher_;
  std::shared_ptr<std::atomic<bool>> alive_;
};

}  // namespace fw
