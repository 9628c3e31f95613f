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

bool SignalWatch::receivedEvery(int32_t frames) {
  if (received_) return true;
  if (untilAsked_ > 0) {
    --untilAsked_;
    return false;
  }
  untilAsked_ = frames - 1;
  return received();
}

}  // namespace fw
