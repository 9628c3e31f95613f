/*
 * Shows a game's screen model in an SDL window and carries the player's events back to it.
 * GameWindow::open starts the SDL display and wraps it; a frame then goes through pollEvents,
 * render, an optional saveScreenshot and present, in that order. render turns the model into draw
 * commands and compares them with the last ones painted, and skipped_ carries the outcome to
 * saveScreenshot and present. Events are mapped in window coordinates, while drawing and the size
 * told to the game use renderer pixels; the two can differ on a high-density display.
 */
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

// Walks the comma-separated request, trims spaces and compares names without regard to case. With
// driver "dummy", the request "x11, dummy" gives "x11", then "dummy", and so true; an empty
// request gives one empty name, which does not match, and so false.
bool videoDriverShowsWindow(std::string_view driver, std::string_view requested) {
  if (!sameCaseless(driver, "offscreen") && !sameCaseless(driver, "dummy")) return true;
  for (size_t start = 0; start <= requested.size();) {
    size_t comma = requested.find(',', start);
    if (comma == std::string_view::npos) comma = requested.size();
    std::string_view name = requested.substr(start, comma - start);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (sameCaseless(name, driver)) return true;
    // After the last name this lands one past the end and stops the loop: for "dummy", comma is 5
    // and start becomes 6.
    start = comma + 1;
  }
  return false;
}

namespace {

// SDL's window and renderer, with the painter that draws into it.
class SdlDisplay : public WindowDisplay {
 public:
  SdlDisplay() = default;
  // The painter draws through the renderer, so it goes first. The checks let a display whose open
  // stopped halfway release just what it had made.
  ~SdlDisplay() override {
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;

  bool open(const WindowConfig& config, std::string& warning, std::string& error);

  bool nextEvent(SDL_Event& e, double waitSeconds) override {
    // Rounds to whole milliseconds and caps the wait at one second: 0.016 gives 16, 5 gives 1000,
    // and 0.0004 gives 0, which polls without waiting.
    const int waitMs = static_cast<int>(std::lround(std::clamp(waitSeconds, 0.0, 1.0) * 1000));
    return waitMs > 0 ? SDL_WaitEventTimeout(&e, waitMs) != 0 : SDL_PollEvent(&e) != 0;
  }
  void windowSize(int& width, int& height) const override { SDL_GetWindowSize(window_, &width, &height); }
  void canvasSize(int& width, int& height) const override { SDL_GetRendererOutputSize(renderer_, &width, &height); }
  const ImFont* font() const override { return &painter_->font(); }
  void paint(const std::vector<DrawCommand>& frame) override {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    painter_->paint(frame, w, h);
  }
  bool saveScreenshot(const std::string& path, std::string& error) override;
  void present() override { SDL_RenderPresent(renderer_); }
  // A failed query and a rate SDL does not know both come out as 0.
  int refreshRate() const override {
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
  }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<ImGuiPainter> painter_;
  bool videoStarted_ = false;
};

// Call it once for each display. A failing step returns at once and leaves what was already made
// to the destructor.
bool SdlDisplay::open(const WindowConfig& config, std::string& warning, std::string& error) {
  // The program watches SIGINT and SIGTERM itself, headless runs too.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("SDL could not start its video: ") + SDL_GetError();
    return false;
  }
  videoStarted_ = true;
  // SDL may have fallen back to another driver during the start above, so the choice can only be
  // checked now.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (!videoDriverShowsWindow(driver ? driver : "", requested ? requested : "")) {
    error = std::string("the display does not answer (SDL could only start its \"") + (driver ? driver : "") +
            "\" video driver, which shows nothing)";
    return false;
  }
  window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                             config.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error = std::string("SDL could not open a window: ") + SDL_GetError();
    return false;
  }
  // A GPU when there is one, presenting in step with the display's refresh;
  // the software renderer serves any display.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // Without vsync, present no longer waits for the display's refresh.
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error = std::string("SDL could not make a renderer: ") + SDL_GetError();
    return false;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  painter_ = ImGuiPainter::create(renderer_, config.fontPath, warning, error);
  if (!painter_) return false;
  // SDL sends typed characters as text events only while text input is on.
  SDL_StartTextInput();
  return true;
}

bool SdlDisplay::saveScreenshot(const std::string& path, std::string& error) {
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
    error = std::string("the window has no picture: ") + SDL_GetError();
    return false;
  }
  // Four bytes a pixel, so 540 by 960 takes 2,073,600; widening before multiplying keeps the
  // product from overflowing an int.
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  // RGBA32 means the byte order R, G, B, A on any machine, which puts alpha at every fourth byte
  // from index 3.
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
    error = std::string("could not read the window's picture: ") + SDL_GetError();
    return false;
  }
  // The window's own pixels are opaque whatever the renderer left in alpha.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return writePng(path, w, h, pixels.data(), w * 4, error);
}

}  // namespace

std::unique_ptr<GameWindow> GameWindow::open(const WindowConfig& config, std::string& error) {
  auto display = std::make_unique<SdlDisplay>();
  std::string warning;
  if (!display->open(config, warning, error)) return nullptr;
  auto w = std::make_unique<GameWindow>(std::move(display));
  w->warning_ = warning;
  return w;
}

// The drawer keeps a bare pointer to the display's font. display_ is declared before drawer_, so
// it is destroyed after it.
GameWindow::GameWindow(std::unique_ptr<WindowDisplay> display) : display_(std::move(display)) {
  drawer_.setFont(display_->font());
}

Viewport GameWindow::inputViewport() const {
  int w = 0;
  int h = 0;
  display_->windowSize(w, h);
  // Taps find the nodes where they lie: the camera moves only the field's
  // figures, which take no taps, and those for a few frames.
  return Viewport::letterbox(w, h);
}

Viewport GameWindow::drawViewport(const Screen& screen) const {
  int w = 0;
  int h = 0;
  display_->canvasSize(w, h);
  return Viewport::letterbox(w, h, screen.cameraPosition());
}

void GameWindow::pollEvents(Screen& screen, AppSettings& app, double waitSeconds) {
  SDL_Event e;
  // Only this first call may wait; the later ones pass 0 and just drain the queue.
  bool got = display_->nextEvent(e, waitSeconds);
  while (got) {
    // Per event: a resize in the middle of the queue changes the mapping.
    input_.handle(e, inputViewport(), screen, app);
    redraw_ = true;  // exposed, resized, or something the model shows
    got = display_->nextEvent(e, 0);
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
  // Exact equality is enough: an animation that changes a colour or position makes the lists
  // differ and is painted. redraw_ starts true, so the first frame is painted whatever it holds.
  skipped_ = !redraw_ && frame == shown_;
  if (skipped_) return;
  redraw_ = false;
  shown_ = std::move(frame);
  display_->paint(shown_);
}

bool GameWindow::saveScreenshot(const std::string& path, std::string& error) {
  // After a present the back buffer holds nothing certain.
  if (skipped_) {
    // Paints the kept commands again, and clearing skipped_ lets the next present show them.
    display_->paint(shown_);
    skipped_ = false;
  }
  return display_->saveScreenshot(path, error);
}

void GameWindow::present() {
  // After a skipped render the back buffer may hold anything, so the picture on display stays.
  // This returns at once, without a vsync wait to pace the caller.
  if (!skipped_) display_->present();
}

}  // namespace fw
