// A whole game screen played as the window plays it, for tests without a
// display: the window's own frame (app/WindowFrame.h) over a stand-in
// display that hands it the SDL events a test makes up, at frames of a
// fixed length, and keeps the draw list of the frame painted.
#pragma once

#ifdef FW_WITH_WINDOW
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/WindowFrame.h"
#include "frontend/DrawList.h"
#include "frontend/GameWindow.h"
#include "frontend/Viewport.h"
#include "shell/Game.h"
#include "shell/UIController.h"
#include "support/FixedFrameClock.h"
#include "support/TestGame.h"

namespace fw::test {

// A window of the program's size on no display.
class MadeUpDisplay : public WindowDisplay {
 public:
  static constexpr int kWidth = 540;
  static constexpr int kHeight = 960;

  bool nextEvent(SDL_Event& e, double) override {
    if (events.empty()) return false;
    e = events.front();
    events.pop_front();
    return true;
  }
  void windowSize(int& width, int& height) const override {
    width = kWidth;
    height = kHeight;
  }
  void canvasSize(int& width, int& height) const override { windowSize(width, height); }
  const ImFont* font() const override { return nullptr; }
  void paint(const std::vector<DrawCommand>& frame) override { painted = frame; }
  bool saveScreenshot(const std::string&, std::string& error) override {
    error = "no display";
    return false;
  }
  void present() override {}
  int refreshRate() const override { return 0; }

  std::deque<SDL_Event> events;      // the next frame's
  std::vector<DrawCommand> painted;  // what the window painted last
};

struct WindowLoop {
  explicit WindowLoop(float frameSeconds = 1.0f / 60) : clock(frameSeconds) { g.random->thenSeeded(5); }

  // One turn of the window loop, with these events.
  void frame(const std::vector<SDL_Event>& events = {}) {
    display.events.assign(events.begin(), events.end());
    runFrame(game, window, clock, 1, nullptr);
  }

  TestGame g{false, true};
  Game& game = *g.game;
  UIController& ui = game.uiController();
  // Where the window maps its events.
  const Viewport vp = Viewport::letterbox(MadeUpDisplay::kWidth, MadeUpDisplay::kHeight);
  std::unique_ptr<MadeUpDisplay> made = std::make_unique<MadeUpDisplay>();
  MadeUpDisplay& display = *made;
  GameWindow window{std::move(made)};
  FixedFrameClock clock;
  // The frame drawn last.
  const std::vector<DrawCommand>& drawn = display.painted;
};

}  // namespace fw::test
#endif  // FW_WITH_WINDOW
