#include "persistence/SaveLoadController.h"

#include <algorithm>
#include <exception>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/files/FileStore.h"
#include "platform/savefile/Nrbf.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr Vec2 kFailurePopup{1000, 325};

}  // namespace

SaveLoadController::SaveLoadController(Game& g) : game(g) {
  AppSettings& app = game.app();
  subscriptions_ = {app.onQuit([this] { onQuit(); }), app.onPause([this](bool paused) { onPause(paused); }),
                    app.onFocus([this](bool hasFocus) { onFocus(hasFocus); })};
}

SaveLoadController::~SaveLoadController() {
  for (SubscriptionId id : subscriptions_) game.app().unsubscribe(id);
}

// ---------------------------------------------------------------------------
// Writers

bool SaveLoadController::SaveTestDummy() { return write({"/GameDataInfoMain.dat", false, "d", -1}); }
bool SaveLoadController::SaveOne() { return write({"/GameDataInfoOne.dat", false, "1", 0}); }
bool SaveLoadController::SaveTwo() { return write({"/GameDataInfoTwo.dat", false, "2", 1}); }
bool SaveLoadController::SaveThree() { return write({"/GameDataInfoThree.dat", false, "3", 2}); }
bool SaveLoadController::Save() { return write({"/GameDataInfo.dat", true, "0", -1}); }
bool SaveLoadController::SaveCloudLoad() { return write({"/GameDataInfoCloud.dat", false, "C", -1}); }
bool SaveLoadController::SaveB() { return write({"/GameDataInfoB.dat", true, "b0", -1}); }
bool SaveLoadController::SaveOneB() { return write({"/GameDataInfoOneB.dat", false, "b1", 0}); }
bool SaveLoadController::SaveTwoB() { return write({"/GameDataInfoTwoB.dat", false, "b2", 1}); }
bool SaveLoadController::SaveThreeB() { return write({"/GameDataInfoThreeB.dat", false, "b3", 2}); }

bool SaveLoadController::saveSlot(int32_t slot) {
  switch (slot) {
    case 0: return SaveOne();
    case 1: return SaveTwo();
    case 2: return SaveThree();
    default: return true;
  }
}

bool SaveLoadController::saveSlotBackup(int32_t slot) {
  switch (slot) {
    case 0: return SaveOneB();
    case 1: return SaveTwoB();
    case 2: return SaveThreeB();
    default: return true;
  }
}

bool SaveLoadController::saveSequence() {
  return SaveTestDummy() && saveSlot(game.gameController().selectedCharacter) && Save();
}

bool SaveLoadController::backupSequence() {
  return SaveTestDummy() && saveSlotBackup(game.gameController().selectedCharacter) && SaveB();
}

bool SaveLoadController::write(const Target& t) {
  Log& log = game.log();
  if (t.slot >= 0 && blocked_[static_cast<size_t>(t.slot)]) {
    // Its files hold the only copy of a character this game could not read.
    log.failure(std::string("Not saved to ") + t.file + ": the slot's last load failed");
    return true;
  }
  Ref<SaveData> data = New<SaveData>();
  try {
    if (t.accountOnly) saveGameController(*data);
    else fillAll(*data);
  } catch (const std::exception& e) {
    log.failure(std::string("Saving ") + t.file + " stopped: " + e.what());
    return false;
  }
  const auto tell = [&] {
    game.uiController().newPopUP(std::string("\nFailed to Save game. e:") + t.code + "\n", kFailurePopup);
  };
  const auto failed = [&](const std::string& why) {
    log.failure(std::string("Saving ") + t.file + " failed: " + why);
    tell();
    return true;
  };
  std::vector<uint8_t> bytes;
  try {
    bytes = writeRoot(*data);
  } catch (const std::exception& e) {
    return failed(e.what());
  }
  // A record the reader refuses would replace a file that reads with one
  // that does not; the old file stays instead.
  if (NrbfRead<SaveData> back = readRoot<SaveData>(bytes); !back.value) return failed(back.error);
  FileResult r = game.files().writeAtomic(t.file, bytes);
  if (!r) {
    if (r.failure == FileFailure::Create || r.failure == FileFailure::BadName) {
      // A folder that takes no new file (read-only, gone) stops the
      // sequence, but the player still hears that nothing was saved.
      log.failure(std::string("Saving ") + t.file + " stopped: " + r.error);
      tell();
      return false;
    }
    return failed(r.error);
  }
  game.gameController().persistPath = t.file;
  const std::string name = t.file + 1;
  if (std::find(filesWritten_.begin(), filesWritten_.end(), name) == filesWritten_.end()) filesWritten_.push_back(name);
  return true;
}

void SaveLoadController::fillAll(SaveData& data) {
  saveGameController(data);
  saveBattleController(data);
  saveStatsController(data);
  saveInvController(data);
  saveMapController(data);
  saveSkillController(data);
  saveQuestController(data);
  saveSupplyController(data);
  saveEquipController(data);
  savePassiveController(data);
}

void SaveLoadController::loadAll(SaveData& data) {
  loadGameController(data);
  loadBattleController(data);
  loadStatsController(data);
  loadInvController(data);
  loadMapController(data);
  loadSkillController(data);
  loadQuestController(data);
  loadSupplyController(data);
  loadEquipController(data);
  loadPassiceController(data);
  initForExistingPlayer(data);
}

// ---------------------------------------------------------------------------
// The application's notifications

void SaveLoadController::onQuit() {
  if (!game.gameController().gameStarted) return;
  game.log().error("Saved OnQuit");
  saveSequence();
}

void SaveLoadController::onPause(bool paused) {
  GameController& gc = game.gameController();
  if (!gc.gameStarted) return;
  if (paused) {
    game.log().error("Saved OnPause");
    gc.offline = game.clock().Now();
    saveSequence();
    onAppPause = true;
  } else if (onAppPause) {
    game.log().error("Load OnPause");
    gc.calcOffline();
    onAppPause = false;
  }
}

void SaveLoadController::onFocus(bool hasFocus) {
  GameController& gc = game.gameController();
  if (!gc.gameStarted || hasFocus) return;
  game.log().error("Saved OnFocus");
  gc.offline = game.clock().Now();
  saveSequence();
}

}  // namespace fw
