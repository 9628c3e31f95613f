// Turns the window's events into the screen model's input reports and the
// application's lifecycle notifications. The window feeds it every SDL event
// it polls; tests feed it events they make up, so the same mapping is tested
// without a display.
//
//   left button down / motion / up  -> pointerDown / pointerMove / pointerUp
//   wheel                           -> wheel, at the last pointer position
//   text input                      -> textInput (to the focused field)
//   Backspace, Enter                -> key
//   Escape (and the Android back)   -> backKey
//   close, quit                     -> AppSettings::notifyQuit
//   minimise / restore              -> notifyPause(true / false)
//   focus lost / gained             -> notifyFocus(false / true)
#pragma once

#include <SDL.h>

#include "frontend/Viewport.h"

namespace fw {

class AppSettings;
class Screen;

class InputMapper {
 public:
  // Canvas units one wheel notch scrolls.
  static constexpr float kWheelStep = 120;

  // `viewport` maps the event's window coordinates to the canvas.
  void handle(const SDL_Event& e, const Viewport& viewport, Screen& screen, AppSettings& app);

  bool minimized() const { return minimized_; }
  bool pointerHeld() const { return held_; }

 private:
  void windowEvent(const SDL_WindowEvent& w, Screen& screen, AppSettings& app);

  bool held_ = false;
  bool minimized_ = false;
  Vec2 lastPointer_;
};

}  // namespace fw
