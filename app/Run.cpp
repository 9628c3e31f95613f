#include "app/Run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <ostream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/Signals.h"
#include "platform/core/App.h"
#include "platform/core/NumberText.h"
#include "platform/core/Platform.h"
#include "platform/routines/Scheduler.h"
#include "platform/screen/Screen.h"
#include "platform/services/Services.h"
#include "scene/AdvertPanel.h"
#include "scene/DemoScene.h"
#include "scene/GameScene.h"
#include "scene/LeaderboardPanel.h"
#include "scene/TitleScene.h"
#include "battle/BattleController.h"
#include "equipment/EquipController.h"
#include "maps/InventoryController.h"
#include "progression/AscendController.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/NewHeroStart.h"
#include "shell/UIController.h"
#include "shell/WorldController.h"
#include "stats/StatsController.h"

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
  RunScene(Game& game, const Options& o) : scheduler_(game.scheduler()) {
    OnlineServices& services = game.services();
    if (services.localAdverts) {
      services.localAdverts->setPresenter(std::make_shared<AdvertPanel>(game.screen(), game.scheduler()));
    }
    if (services.localGames) {
      boards_ = std::make_unique<LeaderboardPanel>(game.screen(), game.scheduler(), *services.localGames);
    }
    if (o.titleScene) {
      buildTitleScene(game.screen());
      return;
    }
    if (!o.demoScene) {
      // Until the login and loading screens exist, a run goes straight to
      // the game screen and its first battle.
      buildGameScene(game);
      startFirstBattle(game);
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

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}

void summariseWorlds(Game& game, const BattleTally& tally, HeadlessSummary& s) {
  const WorldController& worlds = game.worldController();
  s.world = worlds.currentWorld + 1;
  s.highestWorld = std::max(worlds.maxWorld, worlds.currentWorld) + 1;
  for (const Ref<World>& w : worlds.world) {
    if (!w) continue;
    s.bossKills += w->totalBossKill;
    s.topBossLevel = std::max(s.topBossLevel, w->currentBossKill + 1);
  }
  const char* modeNames[] = {"normal", "raid", "titan", "tower", "dungeon", "mirror", "pvp", "boss"};
  std::vector<std::string> fought;
  for (size_t m = 0; m < std::size(modeNames); ++m)
    if (tally.byMode[m] > 0) fought.emplace_back(modeNames[m]);
  s.modesFought = joined(fought);
  // What the screen offers the player by now.
  const UIController& ui = game.uiController();
  std::vector<std::string> open;
  const std::pair<const Ref<Node>*, const char*> controls[] = {{&ui.surrenderButtonObj, "surrender"},
                                                               {&ui.raidButtonObj, "raid"},
                                                               {&ui.DungeonButtonObj, "dungeon"},
                                                               {&ui.titanButtonObj, "titan"}};
  for (const auto& [node, name] : controls)
    if (*node && (*node)->activeSelf()) open.emplace_back(name);
  s.modesOpen = joined(open);
}

int runHeadless(const Options& o, SignalWatch& signals, std::ostream& out) {
  std::unique_ptr<Game> game = makeGame(o);
  RunScene scene(*game, o);
  Clock::time_point start = Clock::now();
  const double target = o.headlessSeconds();
  HeadlessSummary s;
  s.speed = o.speed;
  startNewHeroBattles(*game, static_cast<float>(o.speed));
  BattleTally tally;
  // Whole frames: the run stops at the frame nearest the asked time.
  while (game->scheduler().timeExact() + kHeadlessFrameSeconds * 0.5 < target) {
    if (signals.received()) game->app().notifyQuit();
    if (game->app().quitRequested()) break;
    game->step(kHeadlessFrameSeconds);
    tally.observe(*game);
    ++s.frames;
  }
  game->app().notifyQuit();
  s.gameSeconds = game->scheduler().timeExact();
  s.wallSeconds = secondsSince(start);
  s.fought = tally.fought;
  s.won = tally.won;
  s.lost = tally.lost;
  s.timedOut = tally.timedOut;
  s.kills = game->ascendController().rebirth ? game->ascendController().rebirth->killsTotal : 0;
  s.deaths = game->gameController().currentPlayerDeath;
  s.heroLevel = game->statsController().heroStats ? game->statsController().heroStats->LVL : 0;
  s.topEnemyLevel = std::max(tally.topEnemyLevel, game->gameController().MaxEnemyLevel);
  summariseWorlds(*game, tally, s);
  s.gearBag = game->inventoryController().equipInv.countOrZero();
  s.jewelBag = game->inventoryController().jewelInv.countOrZero();
  s.piecesSmelted = game->equipController().piecesSmelted;
  s.partsGained = game->equipController().partsGained;
  printSummary(out, s);
  return 0;
}

#ifdef FW_WITH_WINDOW
int runWindow(const Options& o, GameWindow& window, SignalWatch& signals, std::ostream& err) {
  std::unique_ptr<Game> game = makeGame(o);
  RunScene scene(*game, o);
  AppSettings& app = game->app();
  Clock::time_point start = Clock::now();
  Clock::time_point last = start;
  Clock::time_point next = start;
  int frames = 0;
  int status = 0;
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
        std::chrono::duration<double>(frameInterval(app.targetFrameRate())));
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
  out << "  battles       " << intText(s.fought) << " fought, " << intText(s.won) << " won, " << intText(s.lost)
      << " lost, " << intText(s.timedOut) << " timed out\n"
      << "  kills         " << intText(static_cast<int64_t>(s.kills)) << "\n"
      << "  deaths        " << intText(static_cast<int64_t>(s.deaths)) << "\n"
      << "  hero level    " << intText(s.heroLevel) << "\n"
      << "  top enemy     level " << intText(s.topEnemyLevel) << "\n"
      << "  world         " << intText(s.world) << " (highest " << intText(s.highestWorld) << ")\n"
      << "  bosses        " << intText(s.bossKills) << " killed, top boss level " << intText(s.topBossLevel) << "\n"
      << "  modes fought  " << s.modesFought << "\n"
      << "  modes open    " << s.modesOpen << "\n"
      << "  bags          " << intText(s.gearBag) << " gear, " << intText(s.jewelBag) << " jewels\n"
      << "  smelted       " << intText(s.piecesSmelted) << " pieces for " << f0(s.partsGained) << " parts\n";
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
