// The cloud saved games: one per character slot, holding the bytes of the
// slot's save file. A write fills the record as a slot save does; a read is
// version-tested and tried on a scratch game before the live one takes it,
// so a record that cannot be applied changes nothing.
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "persistence/GoogleController.h"
#include "persistence/SaveLoadController.h"
#include "platform/core/App.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Platform.h"
#include "platform/savefile/Nrbf.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr Vec2 kCloudPopup{1000, 325};
constexpr Vec2 kNotHerePopup{1000, 500};
// The oldest record a cloud load takes, compared in double precision: a
// record stamped 0.44 holds the float just below it and is refused.
constexpr double kOldestCloudRecord = 0.44;

// Why the cloud record in `bytes` cannot be applied to `live`, or "" when it
// can. The loaders and the migration are run on an in-memory copy of the
// live game (its own state first, so that the tables they check have the
// live shapes), never on the live game itself.
std::string cloudRecordError(Game& live, const Bytes& bytes) {
  Ref<SaveData> own = New<SaveData>();
  try {
    live.saveLoadController().fillAll(*own);
  } catch (const std::exception& e) {
    return std::string("the running game could not be copied: ") + e.what();
  }
  Platform p = Platform::forScratch(!live.app().onlineServicesAvailable());
  static_cast<ManualClock*>(p.clock.get())->set(live.clock().Now());
  Game scratch(std::move(p));
  GameController& gc = scratch.gameController();
  gc.selectedCharacter = live.gameController().selectedCharacter;
  SaveLoadController& saves = scratch.saveLoadController();
  NrbfRead<SaveData> copy = readRoot<SaveData>(writeRoot(*own));
  if (copy.value) {
    try {
      saves.loadAll(*copy.value);
    } catch (const std::exception&) {
      // The scratch game keeps what it has; the record's own test follows.
    }
  }
  NrbfRead<SaveData> record = readRoot<SaveData>(bytes);
  if (!record.value) return record.error;
  GoogleController& google = scratch.googleController();
  google.cloudloading = true;
  try {
    saves.loadAll(*record.value);
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

}  // namespace

const char* GoogleController::cloudSaveName(int32_t slot) {
  switch (slot) {
    case 0: return "CloudDataOne";
    case 1: return "CloudDataTwo";
    case 2: return "CloudDataThree";
    default: return nullptr;
  }
}

void GoogleController::OpenSave(int32_t saving, std::function<void(bool finished)> done) {
  UIController& ui = game.uiController();
  const auto refuse = [this, &done] {
    if (done) game.dispatcher().post([done] { done(false); });
  };
  if (!game.app().onlineServicesAvailable()) {
    ui.newPopUP("\n\nCloud saving/loading available in Android app version.\n", kNotHerePopup);
    refuse();
    return;
  }
  // Its completions read the direction of the open, so a second request
  // would turn the first one's completions its own way.
  if (cloudBusy_) {
    game.log().error("Cloud request refused: another cloud operation is still running");
    refuse();
    return;
  }
  game.log().error("Open Save");
  cloudBusy_ = true;
  cloudDone_ = std::move(done);
  const bool write = saving != 0;
  if (!platform->isSignedIn()) {
    platform->signIn(SignInMode::Interactive, [this, write](bool ok) {
      if (!ok) {
        game.uiController().newPopUP("\nFailed to sign in to Google Play Services\n", kCloudPopup);
        finishCloud(false);
        return;
      }
      googleIDcurrent = platform->userName();
      isSaving = write;
      openSelected();
    });
    return;
  }
  googleIDcurrent = platform->userName();
  isSaving = write;
  openSelected();
}

void GoogleController::openSelected() {
  const char* name = cloudSaveName(game.gameController().selectedCharacter);
  if (!name) {
    finishCloud(false);
    return;
  }
  platform->openSavedGame(name, [this](ServiceStatus s, const SavedGameMeta& m) { SaveGameOpened(s, m); });
}

void GoogleController::finishCloud(bool finished) {
  cloudBusy_ = false;
  std::function<void(bool)> done = std::move(cloudDone_);
  cloudDone_ = nullptr;
  if (done) done(finished);
}

void GoogleController::SaveGameOpened(ServiceStatus status, const SavedGameMeta& meta) {
  game.log().error("Open Save");
  UIController& ui = game.uiController();
  if (status != ServiceStatus::Success) {
    ui.newPopUP("\nNo cloud save found!\n", kCloudPopup);
    finishCloud(false);
    return;
  }
  if (!isSaving) {
    platform->readSavedGame(meta, [this](ServiceStatus s, const Bytes& b) { SaveRead(s, b); });
    return;
  }
  Bytes bytes;
  try {
    Ref<SaveData> data = New<SaveData>();
    game.saveLoadController().fillAll(*data);
    bytes = writeRoot(*data);
  } catch (const std::exception& e) {
    game.log().failure(std::string("Cloud save stopped: ") + e.what());
    bytes.clear();
  }
  // The cloud copy is replaced only with bytes that read back as a record.
  if (bytes.empty() || !readRoot<SaveData>(bytes).value) {
    ui.newPopUP("\nUnsuccessful cloud save!\n", kCloudPopup);
    finishCloud(false);
    return;
  }
  const float seconds = game.gameController().MaxPlayedTimeU * 3600.0f + 1.0f;
  SavedGameUpdate update{TimeSpan::fromSeconds(static_cast<double>(seconds)),
                         "Saved at " + generalDateTime(game.clock().Now())};
  platform->commitSavedGame(meta, update, bytes, [this](ServiceStatus s, const SavedGameMeta& m) { SaveUpdate(s, m); });
}

void GoogleController::SaveUpdate(ServiceStatus status, const SavedGameMeta&) {
  game.log().error(std::string("save status: ") + serviceStatusName(status));
  const bool ok = status == ServiceStatus::Success;
  game.uiController().newPopUP(ok ? "\nCloud save successful!\n" : "\nUnsuccessful cloud save!\n", kCloudPopup);
  finishCloud(ok);
}

void GoogleController::SaveRead(ServiceStatus status, const Bytes& bytes) {
  Log& log = game.log();
  UIController& ui = game.uiController();
  log.error(std::string("load status: ") + serviceStatusName(status));
  const auto giveUp = [&](const char* popup, const std::string& why) {
    if (!why.empty()) log.failure("Cloud load refused: " + why);
    ui.newPopUP(popup, kCloudPopup);
    finishCloud(false);
  };
  if (status != ServiceStatus::Success) return giveUp("\nUnable to load!\n", "");
  if (bytes.empty()) return giveUp("\nNo cloud save found!\n", "the saved game was never written");
  NrbfRead<SaveData> record = readRoot<SaveData>(bytes);
  if (!record.value) return giveUp("\nUnable to load!\n", record.error);
  if (static_cast<double>(record.value->gameVersionStored) < kOldestCloudRecord)
    return giveUp("\nCloud file is not compatible anymore!\n", "");
  if (std::string why = cloudRecordError(game, bytes); !why.empty()) return giveUp("\nUnable to load!\n", why);

  GameController& gc = game.gameController();
  const bool held[] = {gc.charone, gc.chartwo, gc.charthree};
  SaveLoadController& saves = game.saveLoadController();
  cloudloading = true;
  try {
    saves.loadAll(*record.value);
  } catch (const std::exception& e) {
    cloudloading = false;
    return giveUp("\nUnable to load!\n", e.what());
  }
  saves.GlobalData = record.value;
  // The record's slot flags are from when it was written: the slot loaded
  // now holds a character, and so does every slot that held one before, as
  // their files are untouched.
  bool* flags[] = {&gc.charone, &gc.chartwo, &gc.charthree};
  for (int32_t k = 0; k < 3; ++k) *flags[k] = *flags[k] || held[k] || k == gc.selectedCharacter;
  // A slot whose files did not read is the player's again once the cloud
  // brought it back.
  saves.startSlotAnew(gc.selectedCharacter);
  saves.SaveCloudLoad();
  ui.newPopUP("\nCloud load successful!\n", kCloudPopup);
  cloudloading = false;
  finishCloud(true);
  gc.LoginMenu(2);
}

}  // namespace fw
