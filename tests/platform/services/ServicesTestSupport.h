// Helpers shared by the tests of the online-service layers.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "platform/routines/Dispatcher.h"

namespace fw::testing {

// Asks `ready` each millisecond until it holds or the limit passes, for a
// state that tells no waiter when it changes; true when it held.
template <class Pred>
bool pollUntil(Pred ready, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (ready()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Waits (up to the limit) until worker threads have posted at least n
// pieces of work; true when they did. The dispatcher tells no waiter of a
// post (the game drains once a frame and never waits for one).
inline bool waitForPosts(const Dispatcher& dispatcher, size_t n = 1,
                         std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  return pollUntil([&] { return dispatcher.pending() >= n; }, limit);
}

// Drains until `done` holds or the limit passes, for answers that other
// threads post at their own pace: between drains it waits for the next post.
template <class Pred>
bool drainUntil(Dispatcher& dispatcher, Pred done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (dispatcher.drain() > 0) continue;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !waitForPosts(dispatcher, 1, left)) return done();
  }
  return true;
}

}  // namespace fw::testing

#include "support/TempFolder.h"

namespace fw::testing {

// A fresh folder under the system's temporary folder, removed afterwards.
using ScratchFolder = test::TempFolder;

}  // namespace fw::testing

namespace fw::testing {

// A connection to the Unix-domain socket at `path`, as another local
// process of the user makes one: its descriptor, or -1 when it could not
// be made.
inline int connectToSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un to{};
  to.sun_family = AF_UNIX;
  if (path.size() >= sizeof to.sun_path) {
    ::close(fd);
    return -1;
  }
  std::memcpy(to.sun_path, path.c_str(), path.size() + 1);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace fw::testing
