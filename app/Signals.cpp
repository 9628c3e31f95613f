#include "app/Signals.h"

#include <pthread.h>

#include <ctime>

namespace fw {

SignalWatch::SignalWatch() {
  sigemptyset(&watched_);
  sigaddset(&watched_, SIGINT);
  sigaddset(&watched_, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &watched_, &previous_);
}

SignalWatch::~SignalWatch() {
  // A signal still pending from before is consumed here and not delivered
  // after the game has ended properly.
  received();
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

bool SignalWatch::received() {
  timespec now{0, 0};
  while (sigtimedwait(&watched_, nullptr, &now) > 0) received_ = true;
  return received_;
}

}  // namespace fw
