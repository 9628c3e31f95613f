// Helpers shared by the tests of the online-service layers.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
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

// A server in a process of the user `uid`, forked (only the super-user's
// test can become another user), at the Unix-domain socket's name `path`,
// as another user's process puts one there once the socket's folder lets
// them: what is at the name is removed and a socket of the process's own
// is bound there. It takes one connection, keeps the bytes of the
// request's head it is sent, and answers 200 with a record of its own
// making. The child makes no allocation: the test's process has threads.
class ServerAtTheName {
 public:
  static constexpr const char* kMadeUp = R"({"mHP":999999})";

  ServerAtTheName(const std::string& path, uid_t uid) {
    int ready[2], heard[2];
    if (path.size() >= sizeof(sockaddr_un::sun_path) || ::pipe2(ready, O_CLOEXEC) != 0) return;
    if (::pipe2(heard, O_CLOEXEC) != 0) {
      ::close(ready[0]);
      ::close(ready[1]);
      return;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const std::string answer =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(std::strlen(kMadeUp)) +
        "\r\nConnection: close\r\n\r\n" + kMadeUp;
    child_ = ::fork();
    if (child_ == 0) serve(address, uid, ready[1], heard[1], answer);
    ::close(ready[1]);
    ::close(heard[1]);
    heard_ = heard[0];
    char byte = 0;
    listening_ = child_ > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
  }
  ~ServerAtTheName() { received(); }
  ServerAtTheName(const ServerAtTheName&) = delete;
  ServerAtTheName& operator=(const ServerAtTheName&) = delete;

  // Whether its socket listens at the name.
  bool listening() const { return listening_; }
  // What it was sent, once it is done (within a few seconds of the
  // connection, or of its start when none came).
  std::string received() {
    if (child_ > 0) {
      char buffer[4096];
      for (ssize_t n; (n = ::read(heard_, buffer, sizeof buffer)) > 0;)
        received_.append(buffer, static_cast<size_t>(n));
      ::waitpid(child_, nullptr, 0);
      ::close(heard_);
      child_ = -1;
    }
    return received_;
  }

 private:
  [[noreturn]] static void serve(const sockaddr_un& address, uid_t uid, int ready, int heard,
                                 const std::string& answer) {
    if (uid != ::geteuid() &&
        (::syscall(SYS_setresgid, uid, uid, uid) != 0 || ::syscall(SYS_setresuid, uid, uid, uid) != 0))
      ::_exit(2);
    ::unlink(address.sun_path);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 4) != 0)
      ::_exit(3);
    [[maybe_unused]] ssize_t n = ::write(ready, "1", 1);
    pollfd waiting{listener, POLLIN, 0};
    if (::poll(&waiting, 1, 5000) <= 0) ::_exit(0);
    const int fd = ::accept(listener, nullptr, nullptr);
    char head[4096];
    size_t got = 0;
    pollfd reading{fd, POLLIN, 0};
    while (got<sizeof head&& ::poll(&reading, 1, 1000)> 0) {
      const ssize_t r = ::recv(fd, head + got, sizeof head - got, 0);
      if (r <= 0) break;
      got += static_cast<size_t>(r);
      if (::memmem(head, got, "\r\n\r\n", 4)) break;
    }
    n = ::write(heard, head, got);
    n = ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    ::_exit(0);
  }

  pid_t child_ = -1;
  int heard_ = -1;
  bool listening_ = false;
  std::string received_;
};

}  // namespace fw::testing
