/*
 * Runs the program from its arguments to its exit status. runProgram takes charge of signals and
 * exceptions; runChosen parses the options, raises the open-file limit, makes the game and picks
 * the window or the headless loop. Both loops build a RunScene first, may then play a slot through
 * playSlot, and finish by telling the app to quit. The headless run also takes readings before and
 * after its frames, and their differences fill the HeadlessSummary that printSummary writes out.
 * The statuses are 0 for success, 1 for a failed run and 2 for wrong arguments.
 */
#include "app/Run.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/OpenFiles.h"
#include "app/Signals.h"
#include "battle/BattleController.h"
#include "economy/SupplyController.h"
#include "economy/TownBag.h"
#include "equipment/EquipController.h"
#include "maps/InventoryController.h"
#include "maps/MapController.h"
#include "maps/PetController.h"
#include "maps/PetSlot.h"
#include "persistence/GoogleController.h"
#include "persistence/SaveLoadController.h"
#include "persistence/SlotFiles.h"
#include "platform/core/App.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/core/Platform.h"
#include "platform/files/DiskFileStore.h"
#include "platform/routines/Scheduler.h"
#include "platform/screen/Screen.h"
#include "platform/services/Services.h"
#include "progression/AscendController.h"
#include "progression/QuestController.h"
#include "records/Rebirth.h"
#include "records/Resources.h"
#include "scene/AdvertPanel.h"
#include "scene/DemoScene.h"
#include "scene/GameScene.h"
#include "scene/LeaderboardPanel.h"
#include "scene/TitleScene.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PlayerSteps.h"
#include "shell/UIController.h"
#include "shell/WorldController.h"
#include "stats/StatsController.h"

#ifdef FW_WITH_WINDOW
#include "app/WindowFrame.h"
#include "frontend/GameWindow.h"
#endif

namespace fw {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Copies the options the platform needs and hands it the two results of the limit split: the
// store's share, and the soft limit meant for child programs. An exception thrown in here ends up
// in runProgram.
std::unique_ptr<Game> makeGame(const Options& o, const OpenFiles& files) {
  Platform::DesktopOptions desktop;
  desktop.pvpConnectionLimit = files.pvpConnections;
  desktop.childOpenFileLimit = files.given;
  desktop.dataDir = o.dataDir;
  desktop.seed = o.seed;
  desktop.pvpDatabase = o.pvpDatabase;
  desktop.verbose = o.verbose;
  return std::make_unique<Game>(Platform::forDesktop(desktop));
}

// The screen a run shows, with its work once a frame, and the panels that
// stand in for the online services' own screens.
class RunScene {
 public:
  // One of three screens is built: title, game or demo, with the title winning if both scene flags
  // are set. Only the game screen runs the controller's Start() here, and startedUp_ records that,
  // so playSlot knows whether it still has to do it.
  RunScene(Game& game, const Options& o) : scheduler_(game.scheduler()) {
    OnlineServices& services = game.services();
    if (services.localAdverts) {
      services.localAdverts->setPresenter(std::make_shared<AdvertPanel>(game.screen(), game.scheduler()));
    }
    if (services.localGames) {
      boards_ =
          std::make_unique<LeaderboardPanel>(game.screen(), game.scheduler(), *services.localGames, *services.games);
    }
    if (o.titleScene) {
      buildTitleScene(game.screen());
      return;
    }
    if (!o.demoScene) {
      // The game screen under the login screen, where the start-up leaves
      // the player.
      buildGameScene(game);
      game.gameController().Start();
      startedUp_ = true;
      return;
    }
    demo_ = std::make_unique<DemoScene>(game.screen());
    // The callback is registered under the demo's address and captures the same raw pointer, so it
    // must not outlive demo_.
    scheduler_.onUpdate(demo_.get(), [d = demo_.get()](float dt) { d->update(dt); });
  }
  // Takes the callback away while demo_ still exists; otherwise the scheduler would keep a pointer
  // to a destroyed scene. Nothing was registered when there is no demo.
  ~RunScene() {
    if (demo_) scheduler_.removeCallbacks(demo_.get());
  }
  RunScene(const RunScene&) = delete;
  RunScene& operator=(const RunScene&) = delete;

  // The game screen was built and the start-up ran on it.
  bool startedUp() const { return startedUp_; }

 private:
  bool startedUp_ = false;
  // Belongs to the game and is used by the destructor, so the game has to outlive the scene.
  Scheduler& scheduler_;
  std::unique_ptr<DemoScene> demo_;
  std::unique_ptr<LeaderboardPanel> boards_;
};

// An empty list becomes the word "none", so callers can print the result without testing for it.
std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}

// Claims are a difference against the total read before the first frame, while the counts are the
// trackers as they stand at the end. Without any quests, or without a Rebirth record, the
// summary's own default stays.
void summarisePerKillQuests(Game& game, float claimsBefore, HeadlessSummary& s) {
  const QuestController& quests = game.questController();
  std::string counts;
  for (int32_t k = 0; k < quests.perKillQuestCount(); ++k)
    counts += (k ? " " : "") + intText(quests.questTrackerPer[k]);
  if (!counts.empty()) s.perKillCounts = counts;
  if (const Rebirth* r = game.ascendController().rebirth.get())
    s.perKillClaims = static_cast<int64_t>(r->questTotal - claimsBefore);
}

void summariseWorlds(Game& game, const BattleTally& tally, HeadlessSummary& s) {
  const WorldController& worlds = game.worldController();
  // The controller counts worlds from 0 and the player from 1, so index 0 is printed as world 1.
  s.world = worlds.currentWorld + 1;
  // Takes the larger of the two, so the highest world is never printed below the current one.
  s.highestWorld = std::max(worlds.maxWorld, worlds.currentWorld) + 1;
  for (const Ref<World>& w : worlds.world) {
    if (!w) continue;
    s.bossKills += w->totalBossKill;
    // The top boss level is one past the kills: a world with 4 boss kills counts as level 5, and
    // the best world wins.
    s.topBossLevel = std::max(s.topBossLevel, w->currentBossKill + 1);
  }
  // Indexed by the same number as tally.byMode, so the order here has to match the tally's; a mode
  // added or moved there needs the same change here.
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
  // A control that does not exist or is switched off leaves its mode out of the list.
  for (const auto& [node, name] : controls)
    if (*node && (*node)->activeSelf()) open.emplace_back(name);
  s.modesOpen = joined(open);
}

// The stocks the loot adds to, to tell what a run gained.
struct LootStocks {
  double ores = 0, essence = 0, souls = 0, astatine = 0;
  int64_t uniqueItems = 0;
  double mapsDropped = 0, mapsCompleted = 0;
  int64_t mapsSmelted = 0;

  // Takes one reading; the headless run takes two and subtracts them field by field. Without a
  // Resources record the four stocks stay 0 instead of failing.
  static LootStocks of(Game& game) {
    LootStocks t;
    if (const Resources* r = game.supplyController().resources.get()) {
      t.ores = r->coin;
      t.essence = r->essence;
      t.souls = r->soul;
      // Both parts are added, so astatine that moves between locked and unlocked does not look
      // like a gain.
      t.astatine = r->astatine + r->astatinelocked;
    }
    for (const Ref<Inventory>& item : game.inventoryController().inventoryUnlocked)
      if (item) t.uniqueItems += item->itemCount;
    t.mapsDropped = game.gameController().maxMapDropped;
    t.mapsCompleted = game.gameController().maxMapCompleted;
    t.mapsSmelted = game.mapController().mapsSmelted;
    return t;
  }
};

// The pets captured, wherever their cells are.
int32_t capturedPets(Game& game) {
  int32_t n = 0;
  for (const Ref<Node>& cell : game.petController().petList) {
    const PetSlot* pet = cell ? cell->getBehaviourInChildren<PetSlot>(true) : nullptr;
    n += pet && pet->petitem && pet->petitem->enabled ? 1 : 0;
  }
  return n;
}

// A run that plays a slot: chosen on the character screen, the loading
// waited out, the welcome closed and the first skill card slotted, as a
// player would.
bool playSlot(Game& game, const RunScene& scene, int32_t slot) {
  // The game scene's start-up has run; any other scene's run starts up now.
  if (!scene.startedUp()) game.gameController().Start();
  // Slots are 1 to 3 on the command line and 0 to 2 in the controllers, hence the minus one. When
  // the slot cannot be played the first steps are left out and the caller decides what to report.
  if (!chooseSlot(game, slot - 1, kHeadlessFrameSeconds)) return false;
  takeFirstSteps(game);
  return true;
}

// The data folder as the player can find it again (a whole path).
std::string dataFolderOf(Game& game) {
  // Only a store on disk has a folder. For another kind the text is empty, which printFiles shows
  // as "none (in memory)" and refuseSlot takes as a reason to leave --data-dir out of its command.
  const auto* disk = dynamic_cast<const DiskFileStore*>(&game.files());
  return disk ? disk->folder().string() : "";
}

// A path as one word of a shell command the player can paste.
std::string shellWord(const std::string& text) {
  // Empty text is quoted as well, since bare it would vanish from the command. A path such as
  // "/data/My Games" is quoted for its space, while "/data/games" is printed as it is. The cast
  // matters because isalnum is undefined for negative char values, which bytes outside ASCII can
  // be.
  const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("/._-+:@%,=").find(c) != std::string_view::npos;
  });
  return plain ? text : shellQuoted(text);
}

// The welcome-back report of a loaded slot, taken with its control as a
// player would once the loading is done.
void takeOfflineRewards(Game& game, HeadlessSummary& s) {
  GameController& gc = game.gameController();
  UIController& ui = game.uiController();
  // Does nothing unless a credit is owed and its control can be found, so the summary's offline
  // line then reads "none".
  if (!gc.offlineCreditOwed() || !ui.rewardPanel) return;
  Ref<Node> take = ui.rewardPanel->findChild("TakeRewards");
  if (!take) return;
  Resources& r = *game.supplyController().resources;
  const Ref<UnitStats> hero = game.statsController().heroStats;
  // Read before the tap, because the credit is told only by the difference: 100 ores before and
  // 150 after make offlineOres 50.
  const double ores = r.coin, gold = r.gold, exp = hero ? hero->cEXP : 0;
  game.screen().tap(*take);
  // The tap is followed by one frame, and only then is the debt looked at again. If it is still
  // owed, the reward was not taken and offlineTaken stays false.
  game.step(kHeadlessFrameSeconds);
  if (gc.offlineCreditOwed()) return;
  s.offlineTaken = true;
  s.offlineSeconds = gc.secondsOffline;
  s.offlineBattles = gc.offlineInterationCount;
  s.offlineOres = r.coin - ores;
  s.offlineGold = r.gold - gold;
  s.offlineExp = (hero ? hero->cEXP : 0) - exp;
}

// A slot the run could not play: why, and for a damaged one where its
// files are now and how one is put back.
int refuseSlot(Game& game, int32_t slot, std::ostream& err) {
  // Tells three cases apart, in this order: symbolic links in the slot's place, damaged save
  // files, and a first battle that never started. Each one returns 1, so callers can pass the
  // result on as the exit status.
  SaveLoadController& saves = game.saveLoadController();
  if (const std::vector<std::string>& links = saves.slotLinks(slot - 1); !links.empty()) {
    std::vector<std::string> paths;
    for (const std::string& name : links) paths.push_back(game.files().pathOf(name));
    err << "ferrowind: slot " << slot << " was not played: " << joined(paths)
        << (links.size() == 1 ? " is a symbolic link" : " are symbolic links")
        << ", which the game does not read, and no new character was made there.\n"
        << "  Put the file itself in the link's place to play the slot.\n";
    return 1;
  }
  if (!saves.slotDamaged(slot - 1)) {
    err << "ferrowind: the first battle of slot " << slot << " did not start\n";
    return 1;
  }
  FileStore& files = game.files();
  err << "ferrowind: slot " << slot << " was not played: none of its save files reads, and no new character was made "
      << "there.\n";
  std::vector<std::string> kept;
  for (const std::string& name : saves.keptFiles(slot - 1)) kept.push_back(files.pathOf(name));
  // The last copy file is listed with the others but marked, so the player can tell it from the
  // slot's own files.
  if (!saves.keptCopyFile().empty()) kept.push_back(files.pathOf(saves.keptCopyFile()) + " (the last copy file)");
  if (kept.empty()) err << "  Its files could not be kept aside.\n";
  else err << "  Kept as " << joined(kept) << ".\n";
  const std::string folder = dataFolderOf(game);
  // Builds a command the player can paste. The folder goes through shellWord, so a space in it
  // does not split the argument.
  err << "  Once this game has ended, `ferrowind-save restore FILE --slot " << slot
      << (folder.empty() ? "" : " --data-dir " + shellWord(folder))
      << "` puts a kept file back as the slot's character (it refuses one that does not load); or load the slot "
         "from the cloud in the options.\n";
  return 1;
}

int runHeadless(Game& game, const Options& o, SignalWatch& signals, std::ostream& out, std::ostream& err) {
  RunScene scene(game, o);
  // The wall time starts before the slot is loaded, whereas the game time starts at `begin`, after
  // the loading and the rewards. The two therefore cover different stretches of the run.
  Clock::time_point start = Clock::now();
  HeadlessSummary s;
  s.slot = o.slot.value_or(1);
  if (!playSlot(game, scene, s.slot)) return refuseSlot(game, s.slot, err);
  // What happened, not what the account file said: the start-up itself
  // may have made the character new.
  const SaveLoadController& saves = game.saveLoadController();
  s.newAccount = saves.madeNew(s.slot - 1);
  // Set only together with newAccount, which is why printSummary can test this one first and still
  // fall through to the plain new account.
  s.overUsedSlot = s.newAccount && saves.accountCalledUsed(s.slot - 1);
  takeOfflineRewards(game, s);
  s.speed = game.battleController().gameSpeed;
  BattleTally tally;
  // This and the readings below come after the offline rewards, so what was credited there is not
  // counted again as loot. They have to stay ahead of the frame loop, or its first gains would be
  // missed.
  const LootStocks before = LootStocks::of(game);
  const Rebirth* tallies = game.ascendController().rebirth.get();
  // Without a Rebirth record the starting totals are 0, so whatever a later record holds counts in
  // full.
  const float claimsBefore = tallies ? tallies->questTotal : 0;
  const int64_t piecesBefore = game.petController().piecesDropped;
  const int32_t capturedBefore = capturedPets(game);
  const double killsBefore = tallies ? tallies->killsTotal : 0;
  const int32_t deathsBefore = game.gameController().currentPlayerDeath;
  // The asked time is played from the first battle on. Not paced: the
  // frames follow each other as fast as they run, whatever --speed asks.
  const double begin = game.scheduler().timeExact();
  // s.frames goes up only after a whole pass, so a frame cut off by a quit is not counted. Asking
  // for 0 seconds plays no frame and still prints a summary.
  for (const int64_t frames = headlessFrames(o.headlessSeconds()); s.frames < frames; ++s.frames) {
    // A signal becomes a quit request like one from the game itself, and the next line leaves the
    // loop for both. An interrupted run thus still reaches its summary.
    if (signals.receivedEvery(kHeadlessSignalFrames)) game.app().notifyQuit();
    if (game.app().quitRequested()) break;
    game.step(kHeadlessFrameSeconds);
    tally.observe(game);
  }
  // Comes before the list of written files and the save failures are read below, so they take in
  // whatever quitting writes.
  game.app().notifyQuit();
  s.gameSeconds = game.scheduler().timeExact() - begin;
  s.wallSeconds = secondsSince(start);
  s.fought = tally.fought;
  s.won = tally.won;
  s.lost = tally.lost;
  s.timedOut = tally.timedOut;
  // The record is fetched again instead of using the pointer from before the frames, so nothing
  // here depends on that object still being in place.
  if (const Rebirth* r = game.ascendController().rebirth.get()) s.kills = r->killsTotal - killsBefore;
  s.deaths = game.gameController().currentPlayerDeath - deathsBefore;
  s.heroLevel = game.statsController().heroStats ? game.statsController().heroStats->LVL : 0;
  // The tally sees only this run's frames; the controller's own maximum is taken in as well, and
  // the higher of the two is shown.
  s.topEnemyLevel = std::max(tally.topEnemyLevel, game.gameController().MaxEnemyLevel);
  summariseWorlds(game, tally, s);
  s.gearBag = game.inventoryController().equipInv.countOrZero();
  s.jewelBag = game.inventoryController().jewelInv.countOrZero();
  s.piecesSmelted = game.equipController().piecesSmelted;
  s.partsGained = game.equipController().partsGained;
  for (const Ref<EquipItem>& worn : game.equipController().equipActive) s.piecesWorn += worn ? 1 : 0;
  s.wornRating = game.equipController().equipAdditive->rating;
  // The second reading, for the differences that follow. They are net changes, so a stock that was
  // also spent shows only what is left of its gain.
  const LootStocks after = LootStocks::of(game);
  s.oresGained = after.ores - before.ores;
  s.essenceGained = after.essence - before.essence;
  s.soulsGained = after.souls - before.souls;
  s.astatineGained = after.astatine - before.astatine;
  s.uniqueItemsDropped = after.uniqueItems - before.uniqueItems;
  s.mapsDropped = static_cast<int64_t>(after.mapsDropped - before.mapsDropped);
  s.mapsSmelted = after.mapsSmelted - before.mapsSmelted;
  s.mapsCompleted = static_cast<int64_t>(after.mapsCompleted - before.mapsCompleted);
  s.petPiecesDropped = game.petController().piecesDropped - piecesBefore;
  s.petsCaptured = capturedPets(game) - capturedBefore;
  for (bool open : game.battleController().titanUnlocked) s.titansUnlocked += open ? 1 : 0;
  s.stocks = nonZeroStocks(*game.supplyController().resources);
  summarisePerKillQuests(game, claimsBefore, s);
  s.dataFolder = dataFolderOf(game);
  s.filesWritten = game.saveLoadController().filesWritten();
  s.logWritten = !game.log().fileFailed();
  if (!game.log().filePath().empty()) s.logFile = game.log().filePath().filename().string();
  if (!game.log().lastRunPath().empty()) s.lastRunLog = game.log().lastRunPath().filename().string();
  // The name is filled in only while signed in; an empty one is printed as "none (signed out)".
  if (const GameServices* services = game.googleController().platform; services && services->isSignedIn())
    s.player = services->userName();
  for (const SaveLoadController::SaveFailure& f : game.saveLoadController().lastSaveFailures())
    s.notSaved.push_back(f.message);
  printSummary(out, s);
  // Checked after the summary is printed, so the player gets the figures even when a save failed,
  // and a script sees the failure in the exit status.
  if (!s.notSaved.empty()) {
    err << "ferrowind: a save failed: the files under \"not saved\" hold an older game, or none\n";
    return 1;
  }
  return 0;
}

#ifdef FW_WITH_WINDOW
// The real time that passed since the last frame, clamped after a stall.
class RealFrameClock : public FrameClock {
 public:
  // Lets the pacing in runWindow start from the same moment as the clock's own total.
  Clock::time_point start() const { return start_; }
  FrameTimes tick() override {
    // One reading serves both results, so no time is lost between them. Only the delta goes
    // through frameDelta: after a stall of 10 seconds the total grows by the full 10, while the
    // delta is held at kMaxFrameSeconds or below.
    const Clock::time_point now = Clock::now();
    const float dt = frameDelta(std::chrono::duration<double>(now - last_).count());
    last_ = now;
    return {dt, std::chrono::duration<double>(now - start_).count()};
  }

 private:
  // Has to be declared before last_, which copies it: members are initialised in the order of
  // their declaration.
  Clock::time_point start_ = Clock::now();
  Clock::time_point last_ = start_;
};

// Draws and paces frames until the player quits, a signal arrives or the screenshot is done. The
// status is 0 unless the slot was refused or the screenshot failed.
int runWindow(const Options& o, Game& game, GameWindow& window, SignalWatch& signals, std::ostream& err) {
  RunScene scene(game, o);
  // A damaged slot's question, and the message of a slot of links, stay on
  // the screen for the player to read.
  if (o.slot && scene.startedUp() && !playSlot(game, scene, *o.slot) &&
      !game.saveLoadController().slotDamaged(*o.slot - 1) && game.saveLoadController().slotLinks(*o.slot - 1).empty())
    return refuseSlot(game, *o.slot, err);
  AppSettings& app = game.app();
  RealFrameClock clock;
  Clock::time_point next = clock.start();
  int frames = 0;
  int status = 0;
  const int refresh = window.refreshRate();
  for (;;) {
    const FrameEnd end = runFrame(game, window, clock, o.speed, &signals);
    if (end == FrameEnd::Quit) break;
    // A minimized pass is not counted towards the screenshot, presented or paced. `next` falls
    // behind meanwhile, and the check at the bottom of the loop brings it back to now.
    if (end == FrameEnd::Minimized) continue;
    ++frames;
    // The picture is taken of the frame just drawn, before it is presented. The run ends after it
    // either way; a failed write only changes the status to 1.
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

    // The deadline grows from the previous deadline, not from the present time, so the time spent
    // on drawing comes out of the wait. With an interval of 16.7 ms and 5 ms of work, the sleep is
    // about 11.7 ms and the rate does not drift.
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
  // Wrong arguments and --help both end here, before the limit is touched or a game is made, so
  // neither opens a data folder.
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
  // The local PVP store's connections must leave the saves descriptors
  // to write with.
  const OpenFiles files = raiseOpenFileLimit();
  // A low limit is only reported; the game goes on with fewer store connections.
  if (!files.warning.empty()) err << "ferrowind: " << files.warning << "\n";
  // Before any window opens: a data folder that another game holds is
  // refused first.
  std::unique_ptr<Game> game = makeGame(o, files);
  if (o.headless) return runHeadless(*game, o, signals, out, err);

  // Collects the reason there is no window, from a failed open, a missing display or the build,
  // for the two messages at the end.
  std::string why;
#ifdef FW_WITH_WINDOW
  if (env.hasDisplay) {
    // Lives in this inner scope, so the window is destroyed before the game it shows.
    std::unique_ptr<GameWindow> window = GameWindow::open(WindowConfig{}, why);
    if (window) {
      if (!window->warning().empty()) err << "ferrowind: " << window->warning() << "\n";
      return runWindow(o, *game, *window, signals, err);
    }
  } else {
    why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
  }
#else
  (void)env;
  why = "this build has no window";
#endif
  // A screenshot cannot be made without a window, so this is an error, while any other run falls
  // back to headless play and says why.
  if (!o.screenshot.empty()) {
    err << "ferrowind: --screenshot needs a window, but " << why << "\n";
    return 1;
  }
  out << "No window (" << why << "): running headless for " << general(o.headlessSeconds()) << " game seconds.\n";
  return runHeadless(*game, o, signals, out, err);
}

}  // namespace

// A way into the headless run for a caller that has already made its game; option parsing, the
// limit and the window choice are all skipped.
int runHeadlessGame(Game& game, const Options& o, SignalWatch& signals, std::ostream& out, std::ostream& err) {
  return runHeadless(game, o, signals, out, err);
}

Environment Environment::fromProcess() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as no display.
    return v && *v;
  };
  return Environment{set("DISPLAY") || set("WAYLAND_DISPLAY")};
}

float frameDelta(double realSeconds) {
  // Written as a negated comparison so that NaN gives 0 as well, along with zero and negative
  // times.
  if (!(realSeconds > 0)) return 0;
  return static_cast<float>(std::min(realSeconds, kMaxFrameSeconds));
}

// Rounds to the nearest whole frame: 1.51 seconds is 90.6 frames and plays 91.
int64_t headlessFrames(double seconds) {
  const double frames = std::round(seconds * 60);
  // Converting a double that does not fit an int64_t is undefined, so anything from just below
  // that type's maximum is capped instead.
  return frames >= 9.2e18 ? INT64_MAX : static_cast<int64_t>(frames);
}

double frameInterval(int targetFrameRate) {
  // Zero or a negative rate means none was set; the default also keeps the division away from
  // zero.
  return 1.0 / (targetFrameRate > 0 ? targetFrameRate : AppSettings::kDefaultFrameRate);
}

double windowFrameInterval(int targetFrameRate, int refreshRate) {
  const int display = refreshRate > 0 ? refreshRate : AppSettings::kDefaultFrameRate;
  // The longer interval wins, which is the slower of the two rates: a target of 144 on a 60 Hz
  // display waits 1/60 s, and a target of 30 on the same display waits 1/30 s.
  return std::max(frameInterval(targetFrameRate), 1.0 / display);
}

namespace {

// Where the run left its files.
void printFiles(std::ostream& out, const HeadlessSummary& s) {
  out << "  data folder   " << (s.dataFolder.empty() ? std::string("none (in memory)") : s.dataFolder) << "\n";
  out << "  files written ";
  if (s.filesWritten.empty()) out << "none";
  for (size_t i = 0; i < s.filesWritten.size(); ++i) out << (i ? ", " : "") << s.filesWritten[i];
  out << "\n";
  for (const std::string& why : s.notSaved) out << "  not saved     " << why << "\n";
  // With no recorded path the standard names are used, so the lines below have something to print
  // even when no log was opened.
  const std::string file = s.logFile.empty() ? Platform::kLogFileName : s.logFile;
  const std::string lastRun = s.lastRunLog.empty() ? Platform::kPreviousLogFileName : s.lastRunLog;
  if (!s.logWritten) {
    out << "  log           none (" << file << " could not be written)\n";
    return;
  }
  out << "  log           " << file << " (";
  // Three outcomes for the last run's log: its lines are still in the same file, it was moved to
  // its usual name, or it lies under another name because the move failed.
  if (lastRun == file)
    out << "after the last run's lines, which could not be moved to " << Platform::kPreviousLogFileName;
  else if (lastRun == Platform::kPreviousLogFileName) out << "the last run's: " << lastRun;
  else out << lastRun << " could not be moved to " << Platform::kPreviousLogFileName << " and is not written";
  out << ")\n";
}

// A lost battle with no reaper about in the normal world or the tower calls
// the reaper and costs no death, so the deaths may be fewer than the losses.
std::string reaperCalls(const HeadlessSummary& s) {
  // With 5 battles lost and 2 deaths, the other 3 called the reaper. No difference, or a negative
  // one, adds no text.
  const int64_t calls = s.lost - s.deaths;
  return calls > 0 ? " (the other " + intText(calls) + " lost battles called the reaper instead)" : "";
}

}  // namespace

// Only formats what the summary already holds and asks the game nothing, so every figure has to be
// filled in beforehand.
void printSummary(std::ostream& out, const HeadlessSummary& s) {
  out << "Headless run finished (counts are of this run, from its first battle)\n"
      << "  game time     " << fixed(s.gameSeconds, 3) << " s from the first battle, " << intText(s.frames)
      << " frames of 1/60 s\n"
      << "  wall time     " << fixed(s.wallSeconds, 3) << " s\n"
      << "  game speed    " << general(s.speed) << " (the game's own, boosts included)\n"
      << "  battles       " << intText(s.fought) << " fought, " << intText(s.won) << " won, " << intText(s.lost)
      << " lost, " << intText(s.timedOut) << " timed out\n"
      << "  kills         " << f0(s.kills) << "\n"
      << "  deaths        " << intText(s.deaths) << reaperCalls(s) << "\n"
      << "  hero level    " << intText(s.heroLevel) << "\n"
      << "  top enemy     level " << intText(s.topEnemyLevel) << "\n"
      << "  world         " << intText(s.world) << " (highest " << intText(s.highestWorld) << ")\n"
      << "  bosses        " << intText(s.bossKills) << " killed, top boss level " << intText(s.topBossLevel) << "\n"
      << "  modes fought  " << s.modesFought << "\n"
      << "  modes open    " << s.modesOpen << "\n"
      << "  bags          " << intText(s.gearBag) << " gear, " << intText(s.jewelBag) << " jewels\n"
      << "  smelted       " << intText(s.piecesSmelted) << " pieces for " << f0(s.partsGained) << " parts\n"
      << "  worn          " << intText(s.piecesWorn) << " pieces, rating " << f0(s.wornRating) << "\n"
      << "  loot gained   " << f0(s.oresGained) << " ores, " << f0(s.essenceGained) << " essence, " << f0(s.soulsGained)
      << " souls, " << f0(s.astatineGained) << " astatine\n"
      << "  unique items  " << intText(s.uniqueItemsDropped) << " dropped\n"
      << "  maps          " << intText(s.mapsDropped) << " dropped, " << intText(s.mapsSmelted) << " smelted, "
      << intText(s.mapsCompleted) << " completed\n"
      << "  per-kill      counts " << s.perKillCounts << " at the end, " << intText(s.perKillClaims) << " claims\n"
      << "  stocks        " << s.stocks << " (at the end)\n"
      << "  pets          " << intText(s.petPiecesDropped) << " pieces dropped, " << intText(s.petsCaptured)
      << " captured, " << intText(s.titansUnlocked) << " titans unlocked\n"
      << "  slot          " << intText(s.slot)
      << (s.overUsedSlot ? " (a new account, made over a slot the account file called used)"
          : s.newAccount ? " (a new account)"
                         : " (loaded)")
      << "\n";
  out << "  offline       ";
  if (s.offlineTaken)
    out << intText(s.offlineSeconds) << " s away, " << intText(s.offlineBattles) << " battles won; credited "
        << f0(s.offlineOres) << " ores, " << f0(s.offlineGold) << " gold, " << f0(s.offlineExp) << " EXP\n";
  else out << "none\n";
  out << "  player        " << (s.player.empty() ? std::string("none (signed out)") : s.player) << "\n";
  printFiles(out, s);
}

int runProgram(const std::vector<std::string>& args, const Environment& env, std::ostream& out, std::ostream& err) {
  // Before anything can start a thread, so that every thread blocks them.
  SignalWatch signals;
  // By the time a handler runs, the game and the window have been destroyed on the way out, while
  // `signals`, declared outside, is still there. The exception's own text is all the player sees,
  // and the status is 1.
  try {
    return runChosen(args, env, signals, out, err);
  } catch (const std::exception& e) {
    // A data folder that cannot be made, and the like: said plainly.
    err << "ferrowind: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace fw
