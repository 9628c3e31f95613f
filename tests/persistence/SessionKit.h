// Games that share one data folder, so that a test can quit one and start
// the next on the files it left: a restart.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "persistence/SaveLoadController.h"
#include "platform/core/App.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Platform.h"
#include "platform/files/MemoryFileStore.h"
#include "platform/routines/Scheduler.h"
#include "platform/savefile/Nrbf.h"
#include "scene/GameScene.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/PlayerSteps.h"
#include "shell/UIController.h"
#include "support/FaultyFileStore.h"
#include "support/TestPlatform.h"

namespace fw::test {

// The data folder outlives every game started on it.
struct DataFolder {
  std::shared_ptr<MemoryFiles> held = std::make_shared<MemoryFiles>();
  MemoryFileStore disk{held};
  FaultyFileStore faults{disk, temporariesIn(held)};

  bool has(const std::string& name) { return disk.exists(name).there(); }
  Bytes bytes(const std::string& name) {
    FileValue<Bytes> b = disk.readAll(name);
    return b ? *b : Bytes{};
  }
  void put(const std::string& name, const Bytes& b) { ASSERT_TRUE(disk.writeAtomic(name, b)); }
  // The record a file holds, or null when it does not read.
  Ref<SaveData> record(const std::string& name) { return readRoot<SaveData>(bytes(name)).value; }
};

// One run of the game on the folder, with the whole scene. The files go
// through the folder's fault-injecting store, which passes everything until
// armed.
struct Session {
  explicit Session(DataFolder& folder, DateTime now = startDay())
      : Session(static_cast<FileStore&>(folder.faults), now) {}
  // The same on any store: a folder on disk whose system calls a test breaks.
  explicit Session(FileStore& files, DateTime now = startDay()) {
    Platform p = test::testPlatform();
    clock = static_cast<ManualClock*>(p.clock.get());
    clock->set(now);
    struct Passing final : FileStore {
      explicit Passing(FileStore& f) : f(f) {}
      FileStore& f;
      FileValue<Bytes> readAll(std::string_view n) override { return f.readAll(n); }
      FileValue<std::unique_ptr<ByteSource>> open(std::string_view n) override { return f.open(n); }
      Presence exists(std::string_view n) override { return f.exists(n); }
      FileValue<uint64_t> size(std::string_view n) override { return f.size(n); }
      FileResult remove(std::string_view n) override { return f.remove(n); }
      FileValue<std::vector<std::string>> list(std::string_view d) override { return f.list(d); }
      FileValue<std::unique_ptr<AtomicWrite>> beginWrite(std::string_view n) override { return f.beginWrite(n); }
      FileResult rename(std::string_view from, std::string_view to) override { return f.rename(from, to); }
      bool isLink(std::string_view n) override { return f.isLink(n); }
      FileValue<uint64_t> nameCount(std::string_view n) override { return f.nameCount(n); }
      std::string pathOf(std::string_view n) override { return f.pathOf(n); }
      FileResult checkFolder() override { return f.checkFolder(); }
    };
    p.files = std::make_unique<Passing>(files);
    log = p.log.get();
    game = std::make_unique<Game>(std::move(p));
    buildGameScene(*game);
  }

  static DateTime startDay() { return DateTime::FromCivil({.year = 2024, .month = 3, .day = 1}, DateKind::Local); }

  GameController& gc() { return game->gameController(); }
  SaveLoadController& saves() { return game->saveLoadController(); }
  // The texts of the message boxes open now, oldest first.
  std::vector<std::string> popups() {
    std::vector<std::string> out;
    const Ref<Node>& boxes = game->uiController().mainCanvas;
    for (int32_t i = 0; i < boxes->childCount(); ++i) {
      Ref<Node> m = boxes->child(i)->find("Frame/Message");
      if (m && m->text()) out.push_back(m->text()->text());
    }
    return out;
  }
  bool logged(const std::string& line) {
    for (const LogLine& l : log->lines())
      if (l.text == line) return true;
    return false;
  }
  // The start-up, then slot `slot` chosen and its loading waited out.
  void play(int32_t slot) { ASSERT_TRUE(enterSlot(*game, slot)); }
  void quit() { game->app().notifyQuit(); }

  ManualClock* clock;
  Log* log;
  std::unique_ptr<Game> game;
};

}  // namespace fw::test
