// The desktop window: an SDL window and renderer that draw one game's screen
// model and feed the player's input back into it. One window per process
// (SDL's video state is the process's).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/DrawList.h"
#include "frontend/ImGuiPainter.h"
#include "frontend/InputMapper.h"
#include "frontend/Viewport.h"

namespace fw {

class AppSettings;
class Screen;

struct WindowConfig {
  int width = 540;
  int height = 960;
  std::string title = "Ferrowind";
  std::string fontPath = kTextFontPath;
};

// Whether SDL's video driver shows a window to anyone. When the display
// that DISPLAY names does not answer, SDL falls back to a driver that draws
// nowhere ("offscreen", "dummy"); that is no display, unless `requested` (the
// SDL_VIDEODRIVER setting, maybe a comma-separated list) asked for it.
bool videoDriverShowsWindow(std::string_view driver, std::string_view requested);

// What a window shows its frames on and takes its events from: SDL's window
// and renderer here (GameWindow::open), or a stand-in that makes them up.
class WindowDisplay {
 public:
  virtual ~WindowDisplay() = default;
  // The next pending event, waiting up to `waitSeconds` for one; false when
  // none came.
  virtual bool nextEvent(SDL_Event& e, double waitSeconds) = 0;
  // The window's size, in the coordinates its events give.
  virtual void windowSize(int& width, int& height) const = 0;
  // The canvas drawn on, in pixels.
  virtual void canvasSize(int& width, int& height) const = 0;
  // The font texts are drawn in, or null: every text keeps its size.
  virtual const ImFont* font() const = 0;
  // Paints a frame into the back buffer, over black.
  virtual void paint(const std::vector<DrawCommand>& frame) = 0;
  // Writes the back buffer as a PNG.
  virtual bool saveScreenshot(const std::string& path, std::string& error) = 0;
  // Shows the back buffer.
  virtual void present() = 0;
  // The display's refresh rate in frames a second, 0 when unknown.
  virtual int refreshRate() const = 0;
};

class GameWindow {
 public:
  // Null, with the reason in `error`, when there is no display or SDL cannot
  // make a window and a renderer. A missing font only gives a warning().
  static std::unique_ptr<GameWindow> open(const WindowConfig& config, std::string& error);
  explicit GameWindow(std::unique_ptr<WindowDisplay> display);
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  const std::string& warning() const { return warning_; }

  // Hands every pending event to the model (waiting up to `waitSeconds` for
  // the first one), and tells the screen and the app the canvas's size in
  // pixels.
  void pollEvents(Screen& screen, AppSettings& app, double waitSeconds = 0);
  bool minimized() const { return input_.minimized(); }

  // Draws the model into the back buffer; `time` moves the animations. A
  // frame that would look as the last one did, with no event in between, is
  // neither drawn nor presented: an idle window costs next to nothing.
  void render(const Screen& screen, double time);
  // Writes the back buffer as a PNG: call it between render and present.
  bool saveScreenshot(const std::string& path, std::string& error);
  void present();

  // The display's refresh rate in frames a second, 0 when unknown.
  int refreshRate() const { return display_->refreshRate(); }

 private:
  Viewport inputViewport() const;
  Viewport drawViewport(const Screen& screen) const;

  std::unique_ptr<WindowDisplay> display_;
  InputMapper input_;
  SceneDrawer drawer_;
  std::string warning_;
  std::vector<DrawCommand> shown_;  // what the last drawn frame showed
  bool redraw_ = true;              // an event since: draw even an unchanged frame
  bool skipped_ = false;            // the last render drew nothing
};

}  // namespace fw
