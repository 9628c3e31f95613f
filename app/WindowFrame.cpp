#include "app/WindowFrame.h"

#ifdef FW_WITH_WINDOW
#include "app/Signals.h"
#include "frontend/GameWindow.h"
#include "platform/core/App.h"
#include "shell/Game.h"

namespace fw {

FrameEnd runFrame(Game& game, GameWindow& window, FrameClock& clock, int32_t steps, SignalWatch* signals) {
  AppSettings& app = game.app();
  // A minimised window sleeps in the event wait, as a phone app in the
  // background gets no frames; the game heard of the pause.
  window.pollEvents(game.screen(), app, window.minimized() ? 0.1 : 0);
  if (signals && signals->receivedEvery(kWindowSignalFrames)) app.notifyQuit();
  if (app.quitRequested()) return FrameEnd::Quit;
  const FrameTimes t = clock.tick();
  if (window.minimized()) return FrameEnd::Minimized;
  for (int32_t i = 0; i < steps && !app.quitRequested(); ++i) game.step(t.step);
  window.render(game.screen(), t.draw);
  return FrameEnd::Drawn;
}

}  // namespace fw
#endif  // FW_WITH_WINDOW
