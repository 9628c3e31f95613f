// Window frames of a fixed length, for a window played on a clock of its
// own (tests, scripted window runs): each frame steps the game by the same
// seconds and is drawn at the time they add up to, as a window drawing
// 1 / seconds frames a second would.
#pragma once

#ifdef FW_WITH_WINDOW
#include "app/WindowFrame.h"

namespace fw::test {

class FixedFrameClock : public FrameClock {
 public:
  explicit FixedFrameClock(float seconds) : seconds_(seconds) {}
  FrameTimes tick() override {
    time_ += seconds_;
    return {seconds_, time_};
  }

 private:
  float seconds_;
  double time_ = 0;
};

}  // namespace fw::test
#endif  // FW_WITH_WINDOW
