/*
 * Translates SDL events into calls on the screen and the application settings. Two flags carry
 * state between events: one pairs presses with releases, the other pairs pauses with resumes. The
 * last pointer position is kept in canvas units, for events that bring no position of their own.
 */
#include "frontend/InputMapper.h"

#include "platform/core/App.h"
#include "platform/screen/Screen.h"

namespace fw {

void InputMapper::handle(const SDL_Event& e, const Viewport& vp, Screen& screen, AppSettings& app) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT) return;
      lastPointer_ = vp.toCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      held_ = true;
      screen.pointerDown(lastPointer_.x, lastPointer_.y);
      return;
    case SDL_MOUSEMOTION:
      lastPointer_ = vp.toCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      // Motion is reported whether or not the button is held.
      screen.pointerMove(lastPointer_.x, lastPointer_.y);
      return;
    case SDL_MOUSEBUTTONUP:
      // An up without our down began outside the window.
      if (e.button.button != SDL_BUTTON_LEFT || !held_) return;
      lastPointer_ = vp.toCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      held_ = false;
      screen.pointerUp(lastPointer_.x, lastPointer_.y);
      return;
    case SDL_MOUSEWHEEL: {
      float notches = e.wheel.preciseY;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      // Fractional notches count: 1.5 notches scroll 180 units. A purely sideways scroll has none
      // and is dropped.
      if (notches != 0) screen.wheel(lastPointer_.x, lastPointer_.y, notches * kWheelStep);
      return;
    }
    case SDL_TEXTINPUT: screen.textInput(e.text.text); return;
    case SDL_KEYDOWN:
      switch (e.key.keysym.sym) {
        // Held down, Backspace repeats as it does in any text box.
        case SDLK_BACKSPACE: screen.key(Key::Backspace); return;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          // Auto-repeat is ignored, so holding the key submits once.
          if (!e.key.repeat) screen.key(Key::Enter);
          return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
          if (!e.key.repeat) screen.backKey();
          return;
        default: return;
      }
    case SDL_WINDOWEVENT: windowEvent(e.window, screen, app); return;
    case SDL_QUIT: app.notifyQuit(); return;
    default: return;
  }
}

void InputMapper::windowEvent(const SDL_WindowEvent& w, Screen& screen, AppSettings& app) {
  switch (w.event) {
    // SDL also sends SDL_QUIT when the last window closes, so one close can call notifyQuit twice.
    case SDL_WINDOWEVENT_CLOSE: app.notifyQuit(); return;
    case SDL_WINDOWEVENT_MINIMIZED:
      if (!minimized_) {
        minimized_ = true;
        app.notifyPause(true);
      }
      return;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      // Several of these events can follow one restore, and SHOWN also comes at start-up; the flag
      // lets through one resume per pause.
      if (minimized_) {
        minimized_ = false;
        app.notifyPause(false);
      }
      return;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // The release may go to another window: end the press where it was,
      // or the model would hold it for ever.
      if (held_) {
        held_ = false;
        screen.pointerUp(lastPointer_.x, lastPointer_.y);
      }
      // Sent after the release above, so the screen sees the press end before focus goes.
      app.notifyFocus(false);
      return;
    case SDL_WINDOWEVENT_FOCUS_GAINED: app.notifyFocus(true); return;
    default: return;
  }
}

}  // namespace fw
