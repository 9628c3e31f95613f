// SIGINT and SIGTERM end the game as closing the window does. The signals
// are blocked while a watch lives and polled once a frame, so no handler and
// no process-wide flag are needed, and threads started afterwards (which
// inherit the mask) never take them.
#pragma once

#include <csignal>

namespace fw {

class SignalWatch {
 public:
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // True once SIGINT or SIGTERM has arrived.
  bool received();

 private:
  sigset_t watched_;
  sigset_t previous_;
  bool received_ = false;
};

}  // namespace fw
