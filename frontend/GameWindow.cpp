#include "frontend/GameWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/Png.h"
#include "platform/core/App.h"
#include "platform/core/Caseless.h"
#include "platform/screen/Screen.h"

namespace fw {

bool videoDriverShowsWindow(std::string_view driver, std::string_view requested) {
  if (!sameCaseless(driver, "offscreen") && !sameCaseless(driver, "dummy")) return true;
  for (size_t start = 0; start <= requested.size();) {
    size_t comma = requested.find(',', start);
    if (comma == std::string_view::npos) comma = requested.size();
    std::string_view name = requested.substr(start, comma - start);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (sameCaseless(name, driver)) return true;
    start = comma + 1;
  }
  return false;
}

std::unique_ptr<GameWindow> GameWindow::open(const WindowConfig& config, std::string& error) {
  std::unique_ptr<GameWindow> w(new GameWindow());
  // The program watches SIGINT and SIGTERM itself, headless runs too.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("SDL could not start its video: ") + SDL_GetError();
    return nullptr;
  }
  w->videoStarted_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (!videoDriverShowsWindow(driver ? driver : "", requested ? requested : "")) {
    error = std::string("the display does not answer (SDL could only start its \"") + (driver ? driver : "") +
            "\" video driver, which shows nothing)";
    return nullptr;
  }
  w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                config.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) {
    error = std::string("SDL could not open a window: ") + SDL_GetError();
    return nullptr;
  }
  // A GPU when there is one, presenting in step with the display's refresh;
  // the software renderer serves any display.
  w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED);
  if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  SDL_RendererInfo info;
  if (w->renderer_ && SDL_GetRendererInfo(w->renderer_, &info) == 0)
    w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  if (!w->renderer_) {
    error = std::string("SDL could not make a renderer: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(w->renderer_, SDL_BLENDMODE_BLEND);
  w->painter_ = ImGuiPainter::create(w->renderer_, config.fontPath, w->warning_, error);
  if (!w->painter_) return nullptr;
  w->drawer_.setFont(&w->painter_->font());
  SDL_StartTextInput();
  return w;
}

GameWindow::~GameWindow() {
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Viewport GameWindow::inputViewport(const Screen&) const {
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  // Taps find the nodes where they lie: the camera moves only the field's
  // figures, which take no taps, and those for a few frames.
  return Viewport::letterbox(w, h);
}

Viewport GameWindow::drawViewport(const Screen& screen) const {
  int w = 0;
  int h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return Viewport::letterbox(w, h, screen.cameraPosition());
}

void GameWindow::pollEvents(Screen& screen, AppSettings& app, double waitSeconds) {
  SDL_Event e;
  int waitMs = static_cast<int>(std::lround(std::clamp(waitSeconds, 0.0, 1.0) * 1000));
  bool got = waitMs > 0 ? SDL_WaitEventTimeout(&e, waitMs) != 0 : SDL_PollEvent(&e) != 0;
  while (got) {
    // Per event: a resize in the middle of the queue changes the mapping.
    input_.handle(e, inputViewport(screen), screen, app);
    redraw_ = true;  // exposed, resized, or something the model shows
    got = SDL_PollEvent(&e) != 0;
  }
  if (!input_.minimized()) {
    // The game is told the size of the canvas it draws on, not the window's,
    // so the ratios it computes stay the portrait canvas's.
    Viewport v = drawViewport(screen);
    app.setScreenSize(v.pixelWidth(), v.pixelHeight());
    screen.setScreenSize(v.pixelWidth(), v.pixelHeight());
  }
}

void GameWindow::render(const Screen& screen, double time) {
  std::vector<DrawCommand> frame = drawer_.build(screen, drawViewport(screen), time);
  skipped_ = !redraw_ && frame == shown_;
  if (skipped_) return;
  redraw_ = false;
  shown_ = std::move(frame);
  paintShown();
}

void GameWindow::paintShown() {
  int w = 0;
  int h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  painter_->paint(shown_, w, h);
}

int GameWindow::refreshRate() const {
  SDL_DisplayMode mode;
  if (SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
  return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

bool GameWindow::saveScreenshot(const std::string& path, std::string& error) {
  // After a present the back buffer holds nothing certain.
  if (skipped_) {
    paintShown();
    skipped_ = false;
  }
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
    error = std::string("the window has no picture: ") + SDL_GetError();
    return false;
  }
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
    error = std::string("could not read the window's picture: ") + SDL_GetError();
    return false;
  }
  // The window's own pixels are opaque whatever the renderer left in alpha.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return writePng(path, w, h, pixels.data(), w * 4, error);
}

void GameWindow::present() {
  if (!skipped_) SDL_RenderPresent(renderer_);
}

}  // namespace fw
