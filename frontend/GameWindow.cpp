#include "frontend/GameWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/Png.h"
#include "platform/core/App.h"
#include "platform/screen/Screen.h"

namespace fw {

std::unique_ptr<GameWindow> GameWindow::open(const WindowConfig& config, std::string& error) {
  std::unique_ptr<GameWindow> w(new GameWindow());
  // The program watches SIGINT and SIGTERM itself, headless runs too.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("SDL could not start its video: ") + SDL_GetError();
    return nullptr;
  }
  w->videoStarted_ = true;
  w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                config.width, config.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) {
    error = std::string("SDL could not open a window: ") + SDL_GetError();
    return nullptr;
  }
  // A GPU when there is one; the software renderer serves any display.
  w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED);
  if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!w->renderer_) {
    error = std::string("SDL could not make a renderer: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(w->renderer_, SDL_BLENDMODE_BLEND);
  w->painter_ = ImGuiPainter::create(w->renderer_, config.fontPath, w->warning_, error);
  if (!w->painter_) return nullptr;
  SDL_StartTextInput();
  return w;
}

GameWindow::~GameWindow() {
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Viewport GameWindow::inputViewport(const Screen& screen) const {
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return Viewport::letterbox(w, h, screen.cameraPosition());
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
  int w = 0;
  int h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  painter_->paint(drawer_.build(screen, drawViewport(screen), time), w, h);
}

bool GameWindow::saveScreenshot(const std::string& path, std::string& error) {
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

void GameWindow::present() { SDL_RenderPresent(renderer_); }

}  // namespace fw
