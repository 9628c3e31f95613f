// SIGINT and SIGTERM end the game as closing the window does. The signals
// are blocked while a watch lives and asked for by the loops, so no handler
// and no process-wide flag are needed, and threads started afterwards (which
// inherit the mask) never take them. Asking is a system call: a loop asks
// once every few frames, not every frame.
#pragma once

#include <csignal>
#include <cstdint>

namespace fw {

class SignalWatch {
 public:
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // True once SIGINT or SIGTERM has arrived. Asks the system.
  bool received();
  // The same for a loop that calls it once a frame: asks the system on the
  // first call and then on every `frames`-th, so that a signal is noticed
  // within `frames` frames.
  bool receivedEvery(int32_t frames);

 private:
  sigset_t watched_;
  sigset_t previous_;
  bool received_ = false;
  int32_t untilAsked_ = 0;
};

}  // namespace fw
