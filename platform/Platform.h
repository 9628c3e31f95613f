// The platform services one game is given. A Game owns its bundle, so two
// games in one process share nothing.
#pragma once

#include <memory>

namespace fw {

class Scheduler;
class Screen;
class Random;
class Clock;
class FileStore;
class Log;
class AppSettings;
class Dispatcher;

struct Platform {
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
};

}  // namespace fw
