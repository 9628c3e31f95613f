// The save and backup sequences, the autosave countdown, the repair step
// before the first battle, and the login screen's options and quit.
#include <cmath>

#include "battle/BattleController.h"
#include "economy/SupplyController.h"
#include "persistence/SaveLoadController.h"
#include "platform/core/App.h"
#include "platform/core/Log.h"
#include "progression/AscendController.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"

namespace fw {

namespace {

constexpr float kAutosaveSeconds = 300;

bool impossible(double v) { return std::isnan(v) || std::isinf(v) || v < 0; }

}  // namespace

void GameController::saveGame() {
  // The countdown starts again also after a sequence that a file stopped:
  // the folder may take the next save, and the player hears of each one
  // that fails.
  game.saveLoadController().saveSequence();
  // One countdown at a time: a save restarts it from zero.
  Scheduler& scheduler = game.scheduler();
  scheduler.stop(autosave_);
  autosave_ = scheduler.start(this, autosaveCountdown(kAutosaveSeconds), 0, "autosave");
}

void GameController::savebackUps() { game.saveLoadController().backupSequence(); }

Routine GameController::autosaveCountdown(float length) {
  const float rate = 1 / length;
  saveTimeProgress = 0;
  while (saveTimeProgress <= 1) {
    if (saveStopTimer) {
      saveTimeRanOut = false;
      co_return;
    }
    saveTimeProgress += rate * game.scheduler().deltaTime();
    co_await waitSeconds(0);
  }
  saveTimeRanOut = !saveStopTimer;
  if (saveStopTimer) co_return;
  savebackUps();
  saveGame();
}

void GameController::checkInfinity() {
  if (Resources* r = game.supplyController().resources.get()) {
    if (impossible(r->hpPool)) r->hpPool = 0;
    if (impossible(r->mpPool)) r->mpPool = 0;
  }
  if (Rebirth* rebirth = game.ascendController().rebirth.get(); rebirth && impossible(rebirth->awarenesspre)) {
    rebirth->awarenesspre = 0;
    game.battleController().enemyKilledCount = 0;
    game.battleController().towerKilledCount = 0;
  }
}

void GameController::Options() { setPanel(optionPanel, true); }

void GameController::Back() { setPanel(optionPanel, false); }

void GameController::QuitGame() {
  game.log().info("Quit");
  game.app().Quit();
}

}  // namespace fw
