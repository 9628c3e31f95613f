// One frame of the window loop, the same wherever a window is played: the
// program's own (app/Run.cpp) and any that stands its display in with
// made-up events. The window's events go through its mapping, the game
// steps (the back key is stepped back in the update that follows the
// input), and the frame is drawn: a box that a battle opens in the frame
// of a press is drawn in it, and the press went to what the picture before
// showed. The loop around it paces the frames and takes the pictures.
#pragma once

#ifdef FW_WITH_WINDOW
#include <cstdint>

namespace fw {

class Game;
class GameWindow;
class SignalWatch;

// The times of a frame, read once its events are in (the window waits for
// events while it is minimised).
struct FrameTimes {
  float step = 0;   // the game time each of the frame's steps advances
  double draw = 0;  // the time the drawing's animations are at
};
class FrameClock {
 public:
  virtual ~FrameClock() = default;
  virtual FrameTimes tick() = 0;
};

enum class FrameEnd : uint8_t {
  Quit,       // the game is to end: nothing was stepped or drawn
  Minimized,  // nothing was stepped or drawn
  Drawn,      // stepped and rendered (an unchanged frame left as it was): to present
};

// How often the window's loop asks for SIGINT and SIGTERM: every tenth of
// a second at 60 frames a second.
inline constexpr int32_t kWindowSignalFrames = 6;

// `steps` steps of the frame's length (--speed: more frames, never longer
// ones). `signals`, when the run watches them, are asked every
// kWindowSignalFrames frames and end it as closing the window does.
FrameEnd runFrame(Game& game, GameWindow& window, FrameClock& clock, int32_t steps, SignalWatch* signals);

}  // namespace fw
#endif  // FW_WITH_WINDOW
