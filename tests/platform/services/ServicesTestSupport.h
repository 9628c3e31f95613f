// Helpers shared by the tests of the online-service layers.
#pragma once

#include <chrono>
#include <cstddef>
#include <thread>

#include "platform/routines/Dispatcher.h"

namespace fw::testing {

// Waits (up to the limit) until worker threads have posted at least n
// pieces of work; true when they did.
inline bool waitForPosts(const Dispatcher& dispatcher, size_t n = 1,
                         std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (dispatcher.pending() < n) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Drains until `done` holds or the limit passes, for answers that come
// from other threads at their own pace.
template <class Pred>
bool drainUntil(Dispatcher& dispatcher, Pred done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    if (dispatcher.drain() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace fw::testing

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace fw::testing {

// A fresh folder under the system's temporary folder, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fw-services-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace fw::testing
