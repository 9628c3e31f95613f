// One game: the platform services it was given and one instance of every
// controller. Controllers reach each other only through their Game; there is
// no global state, so several games can live in one process.
#pragma once

#include <memory>

#include "platform/Platform.h"

namespace fw {

class Game {
 public:
  explicit Game(Platform platform);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  Scheduler& scheduler() { return *platform_.scheduler; }
  Screen& screen() { return *platform_.screen; }
  Random& random() { return *platform_.random; }
  Clock& clock() { return *platform_.clock; }
  FileStore& files() { return *platform_.files; }
  Log& log() { return *platform_.log; }
  AppSettings& app() { return *platform_.app; }
  Dispatcher& dispatcher() { return *platform_.dispatcher; }

  // Runs one frame of dt seconds: input, per-frame updates, due routines.
  void step(float dt);

 private:
  Platform platform_;
};

}  // namespace fw
