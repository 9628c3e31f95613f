#include "app/Run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <ostream>
#include <thread>

#include "app/Signals.h"
#include "platform/core/App.h"
#include "platform/core/Platform.h"
#include "platform/routines/Scheduler.h"
#include "platform/screen/Screen.h"
#include "platform/services/Services.h"
#include "scene/AdvertPanel.h"
#include "scene/DemoScene.h"
#include "scene/LeaderboardPanel.h"
#include "scene/TitleScene.h"
#include "shell/Game.h"

#ifdef FW_WITH_WINDOW
#include "frontend/GameWindow.h"
#endif

namespace fw {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

std::unique_ptr<Game> makeGame(const Options& o) {
  Platform::DesktopOptions desktop;
  desktop.dataDir = o.dataDir;
  desktop.seed = o.seed;
  return std::make_unique<Game>(Platform::forDesktop(desktop));
}

// The screen a run shows, with its work once a frame, and the panels that
// stand in for the online services' own screens.
class RunScene {
 public:
  RunScene(Game& game, bool demo) : scheduler_(game.scheduler()) {
    OnlineServices& services = game.services();
    if (services.localAdverts) {
      services.localAdverts->setPresenter(std::make_shared<AdvertPanel>(game.screen(), game.scheduler()));
    }
    if (services.localGames) {
      boards_ = std::make_unique<LeaderboardPanel>(game.screen(), game.scheduler(), *services.localGames);
    }
    if (!demo) {
      buildTitleScene(game.screen());
      return;
    }
    demo_ = std::make_unique<DemoScene>(game.screen());
    scheduler_.onUpdate(demo_.get(), [d = demo_.get()](float dt) { d->update(dt); });
  }
  ~RunScene() {
    if (demo_) scheduler_.removeCallbacks(demo_.get());
  }
  RunScene(const RunScene&) = delete;
  RunScene& operator=(const RunScene&) = delete;

 private:
  Scheduler& scheduler_;
  std::unique_ptr<DemoScene> demo_;
  std::unique_ptr<LeaderboardPanel> boards_;
};

int runHeadless(const Options& o, SignalWatch& signals, std::ostream& out) {
  std::unique_ptr<Game> game = makeGame(o);
  RunScene scene(*game, o.demoScene);
  Clock::time_point start = Clock::now();
  const double target = o.headlessSeconds();
  HeadlessSummary s;
  s.speed = o.speed;
  // Whole frames: the run stops at the frame nearest the asked time.
  while (game->scheduler().timeExact() + kHeadlessFrameSeconds * 0.5 < target) {
    if (signals.received()) game->app().notifyQuit();
    if (game->app().quitRequested()) break;
    game->step(kHeadlessFrameSeconds);
    ++s.frames;
  }
  game->app().notifyQuit();
  s.gameSeconds = game->scheduler().timeExact();
  s.wallSeconds = secondsSince(start);
  printSummary(out, s);
  return 0;
}

#ifdef FW_WITH_WINDOW
int runWindow(const Options& o, GameWindow& window, SignalWatch& signals, std::ostream& err) {
  std::unique_ptr<Game> game = makeGame(o);
  RunScene scene(*game, o.demoScene);
  AppSettings& app = game->app();
  Clock::time_point start = Clock::now();
  Clock::time_point last = start;
  Clock::time_point next = start;
  int frames = 0;
  int status = 0;
  const int refresh = window.refreshRate();
  for (;;) {
    // A minimised window sleeps in the event wait, as a phone app in the
    // background gets no frames; the game heard of the pause.
    window.pollEvents(game->screen(), app, window.minimized() ? 0.1 : 0);
    if (signals.received()) app.notifyQuit();
    if (app.quitRequested()) break;
    Clock::time_point now = Clock::now();
    float dt = frameDelta(std::chrono::duration<double>(now - last).count());
    last = now;
    if (window.minimized()) continue;

    game->step(dt);
    window.render(game->screen(), std::chrono::duration<double>(now - start).count());
    ++frames;
    if (!o.screenshot.empty() && frames >= o.screenshotFrames) {
      std::string error;
      if (!window.saveScreenshot(o.screenshot, error)) {
        err << "ferrowind: the screenshot failed: " << error << "\n";
        status = 1;
      }
      window.present();
      break;
    }
    window.present();

    next += std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(windowFrameInterval(app.targetFrameRate(), refresh)));
    // Behind by more than a frame: start counting again from now rather
    // than racing to catch up.
    if (next < Clock::now()) next = Clock::now();
    std::this_thread::sleep_until(next);
  }
  app.notifyQuit();
  return status;
}
#endif

int runChosen(const std::vector<std::string>& args, const Environment& env, SignalWatch& signals, std::ostream& out,
              std::ostream& err) {
  ParsedOptions parsed = parseOptions(args);
  if (!parsed.ok()) {
    err << "ferrowind: " << parsed.error << "\n\n" << usageText();
    return 2;
  }
  const Options& o = parsed.options;
  if (o.help) {
    out << usageText();
    return 0;
  }
  if (o.headless) return runHeadless(o, signals, out);

  std::string why;
#ifdef FW_WITH_WINDOW
  if (env.hasDisplay) {
    std::unique_ptr<GameWindow> window = GameWindow::open(WindowConfig{}, why);
    if (window) {
      if (!window->warning().empty()) err << "ferrowind: " << window->warning() << "\n";
      return runWindow(o, *window, signals, err);
    }
  } else {
    why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
  }
#else
  (void)env;
  why = "this build has no window";
#endif
  if (!o.screenshot.empty()) {
    err << "ferrowind: --screenshot needs a window, but " << why << "\n";
    return 1;
  }
  char note[64];
  std::snprintf(note, sizeof note, "%g", o.headlessSeconds());
  out << "No window (" << why << "): running headless for " << note << " game seconds.\n";
  return runHeadless(o, signals, out);
}

}  // namespace

Environment Environment::fromProcess() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  return Environment{set("DISPLAY") || set("WAYLAND_DISPLAY")};
}

float frameDelta(double realSeconds) {
  if (!(realSeconds > 0)) return 0;
  return static_cast<float>(std::min(realSeconds, kMaxFrameSeconds));
}

double frameInterval(int targetFrameRate) {
  return 1.0 / (targetFrameRate > 0 ? targetFrameRate : AppSettings::kDefaultFrameRate);
}

double windowFrameInterval(int targetFrameRate, int refreshRate) {
  const int display = refreshRate > 0 ? refreshRate : AppSettings::kDefaultFrameRate;
  return std::max(frameInterval(targetFrameRate), 1.0 / display);
}

void printSummary(std::ostream& out, const HeadlessSummary& s) {
  char line[160];
  std::snprintf(line, sizeof line,
                "Headless run finished\n"
                "  game seconds  %.3f\n"
                "  frames        %lld\n"
                "  wall time     %.3f s\n"
                "  game speed    %g\n",
                s.gameSeconds, static_cast<long long>(s.frames), s.wallSeconds, s.speed);
  out << line;
}

int runProgram(const std::vector<std::string>& args, const Environment& env, std::ostream& out, std::ostream& err) {
  // Before anything can start a thread, so that every thread blocks them.
  SignalWatch signals;
  try {
    return runChosen(args, env, signals, out, err);
  } catch (const std::exception& e) {
    // A data folder that cannot be made, and the like: said plainly.
    err << "ferrowind: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace fw
