// platform/core offers what every other folder stands on: record, array and
// text handles (Ref.h), wrapping integer arithmetic (IntMath.h), number texts
// (NumberText.h), dates, the clock, the random source, the log, the app
// settings, and this bundle of one game's services. It never knows the game,
// a record of it, the screen or a file format; only the bundle names one
// service of each other folder, so that Platform::forScratch() and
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
class DiskOps;
struct OnlineServices;

struct Platform {
  // The services of a game of its own that tries a record without
  // touching the player's game: everything in memory on a clock set by
  // hand (a seeded random source, seed 1, a manual clock, a memory file
  // store, a capturing log, an app that only records web addresses and the
  // scratch services, makeScratchServices), so that it reads no file of the
  // player's, writes none and reaches no network. The save tool's check of
  // a record and a cloud record's trial run on it; every test's game starts
  // from it (tests/support/TestPlatform.h). With browserBuild, the app and
  // the services behave as the browser build (no online services).
  static Platform forScratch(bool browserBuild = false);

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
    // The system calls of the data folder's store; none: the system's.
    std::shared_ptr<DiskOps> diskOps;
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
