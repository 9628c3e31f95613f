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
