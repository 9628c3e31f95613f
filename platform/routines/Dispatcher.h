// Work handed to the main thread. Worker threads (sign-in completions,
// network answers) post; the main loop drains once per frame, so game state
// is only ever touched on the main thread.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace fw {

class Dispatcher {
 public:
  // The main thread is the one that makes the dispatcher.
  Dispatcher() : mainThread_(std::this_thread::get_id()) {}
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // Any thread.
  void post(std::function<void()> work);
  size_t pending() const;

  // Main thread only (std::logic_error elsewhere). Runs, in post order, the
  // work posted before the call; work posted meanwhile waits for the next
  // drain, so one frame's drain always ends. If a piece of work throws, the
  // work after it stays queued for the next drain and the exception passes
  // on. Returns how many ran.
  size_t drain();

  bool onMainThread() const { return std::this_thread::get_id() == mainThread_; }
  // Makes the calling thread the main thread.
  void bindToCurrentThread() { mainThread_ = std::this_thread::get_id(); }

 private:
  std::thread::id mainThread_;
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
};

}  // namespace fw
