// A whole game screen played as the window plays it, for tests without a
// display: made-up SDL events through the window's own mapping, a step of
// the game, and the frame's draw list.
#pragma once

#ifdef FW_WITH_WINDOW
#include <vector>

#include "frontend/DrawList.h"
#include "frontend/InputMapper.h"
#include "frontend/Viewport.h"
#include "platform/core/App.h"
#include "shell/Game.h"
#include "shell/UIController.h"
#include "support/TestGame.h"

namespace fw::test {

struct WindowLoop {
  // Frames of `frameSeconds` each, as a window drawing 1 / frameSeconds
  // frames a second steps the game.
  explicit WindowLoop(float frameSeconds = 1.0f / 60) : frameSeconds(frameSeconds) { g.random->thenSeeded(5); }

  // One turn of the window loop: the events, the step, the frame drawn.
  void frame(const std::vector<SDL_Event>& events = {}) {
    for (const SDL_Event& e : events) input.handle(e, vp, game.screen(), game.app());
    game.step(frameSeconds);
    time += frameSeconds;
    drawn = drawer.build(game.screen(), vp, time);
  }

  float frameSeconds;
  TestGame g{false, true};
  Game& game = *g.game;
  UIController& ui = game.uiController();
  const Viewport vp = Viewport::letterbox(540, 960);
  InputMapper input;
  SceneDrawer drawer;
  double time = 0;
  std::vector<DrawCommand> drawn;
};

}  // namespace fw::test
#endif  // FW_WITH_WINDOW
