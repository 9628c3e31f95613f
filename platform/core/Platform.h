// platform/core offers what every other folder stands on: record, array and
// text handles (Ref.h), wrapping integer arithmetic (IntMath.h), number texts
// (NumberText.h), dates, the clock, the random source, the log, the app
// settings, and this bundle of one game's services. It never knows the game,
// a record of it, the screen or a file format; only the bundle names one
// service of each other folder, so that Platform::forTests() and
// forDesktop() can build them.
//
// The platform services one game is given. A Game owns its bundle, so two
// games in one process share nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace fw {

class Scheduler;
class Screen;
class Random;
class Clock;
class FileStore;
class Log;
class AppSettings;
class Dispatcher;
struct OnlineServices;

struct Platform {
  // Everything in memory on a virtual clock: a seeded random source (seed 1),
  // a manual clock, a memory file store, a capturing log and an app that only
  // records web addresses. Tests replace single services before they build
  // the Game (see tests/support/TestGame.h).
  // With browserBuild, the app and the services behave as the browser build
  // (no online services), so both branches of the game can be tested.
  static Platform forTests(bool browserBuild = false);

  struct DesktopOptions {
    // Empty: the default data folder ($XDG_DATA_HOME/ferrowind, or
    // ~/.local/share/ferrowind).
    std::filesystem::path dataDir;
    std::optional<uint64_t> seed;  // none: seeded from the system's entropy
    bool browserBuild = false;
    // The PVP database's address; empty: the local store.
    std::string pvpDatabase;
    // Every log line on stderr too; otherwise only the failures, and all
    // of them in the data folder's log file.
    bool verbose = false;
    // The local PVP store's connection limit; none: its own.
    std::optional<unsigned> pvpConnectionLimit;
    // The soft open-file limit the programs the game starts (the web
    // page's opener) get; none: the game's own.
    std::optional<uint64_t> childOpenFileLimit;
  };
  // The log files of a desktop run in its data folder: this run's and the
  // last run's.
  static constexpr const char* kLogFileName = "ferrowind.log";
  static constexpr const char* kPreviousLogFileName = "ferrowind.prev.log";
  // The real services of a desktop run. Throws std::runtime_error with a
  // message for the player when the data folder cannot be found or made.
  static Platform forDesktop(const DesktopOptions& options);

  Platform();
  Platform(Platform&&) noexcept;
  Platform& operator=(Platform&&) noexcept;
  ~Platform();

  std::unique_ptr<Scheduler> scheduler;
  std::unique_ptr<Screen> screen;
  std::unique_ptr<Random> random;
  std::unique_ptr<Clock> clock;
  std::unique_ptr<FileStore> files;
  std::unique_ptr<Log> log;
  std::unique_ptr<AppSettings> app;
  // Work handed to the main thread by other threads, drained every frame.
  std::unique_ptr<Dispatcher> dispatcher;
  // Declared last: the services post to the dispatcher and keep their state
  // in the file store, so they must go first.
  std::unique_ptr<OnlineServices> services;
};

}  // namespace fw
