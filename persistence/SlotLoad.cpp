// Loading a character slot from its main file or its backup.
#include <exception>
#include <string>

#include "persistence/SaveLoadController.h"
#include "persistence/SlotFiles.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/files/FileStore.h"
#include "platform/savefile/Nrbf.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr Vec2 kSlotPopup{1000, 400};

const char* const kMainFiles[] = {"GameDataInfoOne.dat", "GameDataInfoTwo.dat", "GameDataInfoThree.dat"};
const char* const kBackupFiles[] = {"GameDataInfoOneB.dat", "GameDataInfoTwoB.dat", "GameDataInfoThreeB.dat"};

bool validSlot(int32_t slot) { return slot >= 0 && slot <= 2; }

}  // namespace

std::string slotBackupMessage(int32_t slot) {
  return "\nError found in Character " + intText(slot + 1) + " save file. Loading backup save file.\n";
}

std::string slotCloudMessage(int32_t slot) {
  return "\nError found in Character " + intText(slot + 1) + " save file. Please cloud load via options.\n";
}

const char* slotMainFile(int32_t slot) { return validSlot(slot) ? kMainFiles[slot] : nullptr; }
const char* slotBackupFile(int32_t slot) { return validSlot(slot) ? kBackupFiles[slot] : nullptr; }

void SaveLoadController::LoadOne() { loadSlot(0); }
void SaveLoadController::LoadTwo() { loadSlot(1); }
void SaveLoadController::LoadThree() { loadSlot(2); }

bool SaveLoadController::slotBlocked(int32_t slot) const {
  return validSlot(slot) && blocked_[static_cast<size_t>(slot)];
}

SaveLoadController::Read SaveLoadController::readFile(const std::string& name, const char* logLine) {
  FileStore& files = game.files();
  if (!files.exists(name)) return Read::Missing;
  FileValue<Bytes> bytes = files.readAll(name);
  // A file that is there and cannot be read is as unreadable as a damaged
  // one: the load goes on with the other file.
  if (!bytes) {
    game.log().failure("Reading " + name + " failed: " + bytes.error());
    return Read::Failed;
  }
  if (bytes->empty()) return Read::Empty;
  NrbfRead<SaveData> record = readRoot<SaveData>(*bytes);
  if (!record.value) {
    game.log().failure("Reading " + name + " failed: " + record.error);
    return Read::Failed;
  }
  // Only a record that read whole reaches the controllers, so a damaged
  // main file leaves nothing behind for the backup's values to mix with.
  GlobalData = record.value;
  try {
    loadAll(*record.value);
  } catch (const std::exception& e) {
    game.log().failure("Loading " + name + " failed: " + e.what());
    return Read::Failed;
  }
  game.log().error(logLine);
  return Read::Ok;
}

void SaveLoadController::loadSlot(int32_t slot) {
  if (!validSlot(slot)) return;
  UIController& ui = game.uiController();
  const std::string main = kMainFiles[slot];
  const std::string backup = kBackupFiles[slot];
  const Read first = readFile(main, "Loaded game");
  Read second = Read::Missing;
  if (first != Read::Ok) {
    if (first == Read::Failed) ui.newPopUP(slotBackupMessage(slot), kSlotPopup);
    second = readFile(backup, first == Read::Failed ? "Loaded game B" : "Loaded game");
    const bool cloudMessage = second == Read::Missing || second == Read::Failed;
    if (cloudMessage) ui.newPopUP(slotCloudMessage(slot), kSlotPopup);
  }
  const bool loaded = first == Read::Ok || second == Read::Ok;
  if (loaded) {
    blocked_[static_cast<size_t>(slot)] = false;
    return;
  }
  // Nothing read, but something was there to read: the files may be all
  // that is left of the character (a cloud load may still bring it back).
  // They are kept under new names, and no save writes the slot's own files
  // until a load of it succeeds or the player makes it anew.
  if (first == Read::Failed || second == Read::Failed) {
    if (first == Read::Failed) keepDamaged(main);
    if (second == Read::Failed) keepDamaged(backup);
    blocked_[static_cast<size_t>(slot)] = true;
  }
}

void SaveLoadController::keepDamaged(const std::string& name) {
  FileStore& files = game.files();
  FileValue<Bytes> bytes = files.readAll(name);
  if (!bytes) {
    game.log().failure("Could not keep " + name + ": " + bytes.error());
    return;
  }
  const std::string stem = name.substr(0, name.size() - 4);
  for (int32_t n = 1; n < 1000; ++n) {
    const std::string kept = stem + "-damaged-" + intText(n) + ".dat";
    if (files.exists(kept)) continue;
    FileResult r = files.writeAtomic(kept, *bytes);
    if (r) game.log().failure("Kept " + name + " as " + kept);
    else game.log().failure("Could not keep " + name + ": " + r.error);
    return;
  }
}

void SaveLoadController::startSlotAnew(int32_t slot) {
  if (!validSlot(slot)) return;
  // A blocked slot's files were kept when its load failed.
  if (!blocked_[static_cast<size_t>(slot)]) {
    FileStore& files = game.files();
    for (const char* name : {kMainFiles[slot], kBackupFiles[slot]}) {
      if (!files.exists(name)) continue;
      FileValue<Bytes> bytes = files.readAll(name);
      if (bytes && (bytes->empty() || readRoot<SaveData>(*bytes).value)) continue;
      keepDamaged(name);
    }
  }
  blocked_[static_cast<size_t>(slot)] = false;
}

}  // namespace fw
