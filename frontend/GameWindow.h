// The desktop window: an SDL window and renderer that draw one game's screen
// model and feed the player's input back into it. One window per process
// (SDL's video state is the process's).
#pragma once

#include <memory>
#include <string>

#include "frontend/DrawList.h"
#include "frontend/ImGuiPainter.h"
#include "frontend/InputMapper.h"
#include "frontend/Viewport.h"

struct SDL_Window;
struct SDL_Renderer;

namespace fw {

class AppSettings;
class Screen;

struct WindowConfig {
  int width = 540;
  int height = 960;
  std::string title = "Ferrowind";
  std::string fontPath = kTextFontPath;
};

class GameWindow {
 public:
  // Null, with the reason in `error`, when there is no display or SDL cannot
  // make a window and a renderer. A missing font only gives a warning().
  static std::unique_ptr<GameWindow> open(const WindowConfig& config, std::string& error);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  const std::string& warning() const { return warning_; }

  // Hands every pending event to the model (waiting up to `waitSeconds` for
  // the first one), and tells the screen and the app the canvas's size in
  // pixels.
  void pollEvents(Screen& screen, AppSettings& app, double waitSeconds = 0);
  bool minimized() const { return input_.minimized(); }

  // Draws the model into the back buffer; `time` moves the animations.
  void render(const Screen& screen, double time);
  // Writes the back buffer as a PNG: call it between render and present.
  bool saveScreenshot(const std::string& path, std::string& error);
  void present();

 private:
  GameWindow() = default;
  Viewport inputViewport(const Screen& screen) const;
  Viewport drawViewport(const Screen& screen) const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<ImGuiPainter> painter_;
  InputMapper input_;
  SceneDrawer drawer_;
  std::string warning_;
  bool videoStarted_ = false;
};

}  // namespace fw
