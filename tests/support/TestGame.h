// A headless game for tests, with typed access to the doubles it was given.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/core/App.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/files/MemoryFileStore.h"
#include "platform/routines/Dispatcher.h"
#include "platform/routines/Scheduler.h"
#include "platform/screen/Screen.h"
#include "platform/services/Services.h"
#include "scene/GameScene.h"
#include "shell/Game.h"
#include "shell/Refusal.h"
#include "support/ScriptedRandom.h"
#include "support/ShellScreen.h"
#include "support/TestPlatform.h"

namespace fw::test {

struct TestGame {
  // A scripted random source, so every draw is checked; use
  // `random.thenSeeded(n)` for tests that do not care about the draws.
  // With gameScene the whole game screen is built, as a run shows it;
  // otherwise only the shell's pools and logs (addShellScreen).
  explicit TestGame(bool browserBuild = false, bool gameScene = false) {
    Platform p = test::testPlatform(browserBuild);
    auto r = std::make_unique<ScriptedRandom>();
    random = r.get();
    p.random = std::move(r);
    clock = static_cast<ManualClock*>(p.clock.get());
    files = static_cast<MemoryFileStore*>(p.files.get());
    log = p.log.get();
    game = std::make_unique<Game>(std::move(p));
    if (gameScene) buildGameScene(*game);
    else addShellScreen(*game);
  }

  // A refusal (shell/Refusal.h) is a fault in the caller, so a test fails
  // on every one it did not provoke on purpose and count here.
  ~TestGame() {
    int32_t refused = 0;
    for (const fw::LogLine& line : log->lines())
      if (line.level == LogLevel::Error && line.text.starts_with(kRefusedPrefix)) {
        ++refused;
        if (refused > refusalsExpected) ADD_FAILURE() << line.text;
      }
    if (refused < refusalsExpected) ADD_FAILURE() << "expected " << refusalsExpected << " refusals, saw " << refused;
  }
  int32_t refusalsExpected = 0;

  ScriptedRandom* random;
  ManualClock* clock;
  MemoryFileStore* files;
  Log* log;
  std::unique_ptr<Game> game;
};

}  // namespace fw::test
