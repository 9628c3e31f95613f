// Loading a character slot from its main file or its backup.
#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "persistence/SaveLoadController.h"
#include "persistence/SlotFiles.h"
#include "platform/core/Clock.h"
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
constexpr const char* kCopyFile = "GameDataInfoMain.dat";

bool validSlot(int32_t slot) { return slot >= 0 && slot <= 2; }

}  // namespace

std::string slotBackupMessage(int32_t slot) {
  return "\nError found in Character " + intText(slot + 1) + " save file. Loading backup save file.\n";
}

std::string slotCloudMessage(int32_t slot) {
  return "\nError found in Character " + intText(slot + 1) + " save file. Please cloud load via options.\n";
}

namespace {

std::string tooLarge(const std::string& path, uint64_t size) {
  return "\"" + path + "\" is not read: it holds " + std::to_string(size) + " bytes, more than any save (at most " +
         std::to_string(kMaxSaveFileBytes) + ")";
}

}  // namespace

FileValue<Bytes> readSaveFile(FileStore& files, const std::string& name) {
  if (FileValue<uint64_t> n = files.size(name); n && *n > kMaxSaveFileBytes)
    return FileResult::fail(FileFailure::Read, tooLarge(files.pathOf(name), *n));
  return files.readAll(name);
}

SaveFileRead readSaveBytes(std::span<const uint8_t> bytes, const std::string& path) {
  SaveFileRead r;
  r.size = bytes.size();
  if (r.size > kMaxSaveFileBytes) {
    r.error = tooLarge(path, r.size);
    return r;
  }
  if (bytes.empty()) return r;
  NrbfRead<SaveData> record = readRoot<SaveData>(bytes);
  if (!record.value) {
    r.error = "Reading " + path + " failed: " + record.error;
    return r;
  }
  r.record = std::move(record.value);
  r.streamEnd = record.bytesRead;
  return r;
}

SaveFileRead readSaveRecord(FileStore& files, const std::string& name) {
  if (!files.exists(name)) return {};
  FileValue<Bytes> bytes = readSaveFile(files, name);
  if (!bytes) {
    SaveFileRead r;
    r.error = bytes.error();
    return r;
  }
  return readSaveBytes(*bytes, files.pathOf(name));
}

const char* slotMainFile(int32_t slot) { return validSlot(slot) ? kMainFiles[slot] : nullptr; }
const char* slotBackupFile(int32_t slot) { return validSlot(slot) ? kBackupFiles[slot] : nullptr; }

void SaveLoadController::LoadOne() { loadSlot(0); }
void SaveLoadController::LoadTwo() { loadSlot(1); }
void SaveLoadController::LoadThree() { loadSlot(2); }

bool SaveLoadController::slotDamaged(int32_t slot) const {
  return validSlot(slot) && damaged_[static_cast<size_t>(slot)];
}

const std::vector<std::string>& SaveLoadController::keptFiles(int32_t slot) const {
  static const std::vector<std::string> none;
  return validSlot(slot) ? kept_[static_cast<size_t>(slot)] : none;
}

std::string SaveLoadController::loadRecord(const Ref<SaveData>& record) {
  GlobalData = record;
  try {
    loadAll(*record);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

bool backupStampedLater(const SaveFileRead& main, const SaveFileRead& backup) {
  if (!main.record || !backup.record) return false;
  const DateTime m = main.record->offline;
  const DateTime b = backup.record->offline;
  return m.ticks != 0 && b.ticks != 0 && m < b;
}

bool backupSavedLater(const SaveFileRead& main, const SaveFileRead& backup, DateTime now) {
  if (!backupStampedLater(main, backup)) return false;
  const DateTime m = main.record->offline;
  const DateTime b = backup.record->offline;
  return m.kind == b.kind && m.kind != DateKind::LocalAmbiguousDst && b <= now;
}

SaveLoadController::SlotFile SaveLoadController::lookAt(const std::string& name) {
  FileStore& files = game.files();
  if (!files.exists(name)) return {};
  return {true, readSaveRecord(files, name)};
}

SaveLoadController::Read SaveLoadController::loadFile(const std::string& name, const SlotFile& file,
                                                      const char* logLine) {
  if (!file.exists) return Read::Missing;
  // A file that is there and cannot be read is as unreadable as a damaged
  // one: the load goes on with the other file.
  if (!file.read.error.empty()) {
    game.log().failure(file.read.error);
    return Read::Failed;
  }
  if (!file.read.record) return Read::Empty;
  // Only a record that read whole reaches the controllers, so a damaged
  // main file leaves nothing behind for the backup's values to mix with.
  if (const std::string why = loadRecord(file.read.record); !why.empty()) {
    game.log().failure("Loading " + game.files().pathOf(name) + " failed: " + why);
    return Read::Failed;
  }
  game.log().error(logLine);
  return Read::Ok;
}

bool SaveLoadController::loadSlot(int32_t slot) {
  if (!validSlot(slot)) return false;
  const auto k = static_cast<size_t>(slot);
  UIController& ui = game.uiController();
  FileStore& files = game.files();
  const std::string main = kMainFiles[slot];
  const std::string backup = kBackupFiles[slot];
  const SlotFile mainFile = lookAt(main);
  const SlotFile backupFile = lookAt(backup);
  const DateTime now = game.clock().Now();
  const std::string character = "Character " + intText(slot + 1) + ": ";
  const auto saved = [&](const std::string& name, const SlotFile& file) {
    return files.pathOf(name) + " (saved " + generalDateTime(file.read.record->offline) + ")";
  };
  // A whole file that is not loaded while the backup's stamp is the later
  // one may hold the newer character all the same: the clock may have been
  // set back between the two saves. It is kept before a save replaces it.
  const auto keepWhole = [&](const std::string& name) {
    const std::string kept = keepAside(name, "kept");
    return kept.empty() ? files.pathOf(name) + " could not be kept aside, and no save replaces it"
                        : files.pathOf(name) + " is kept as " + files.pathOf(kept);
  };
  // The main file comes first, but not over a backup that was saved after
  // it: a main write that failed (a full disk) while a later backup write
  // succeeded leaves the newer character in the backup, and loading the
  // main would have the next backup write replace it with older progress.
  std::optional<Read> second;
  if (backupSavedLater(mainFile.read, backupFile.read, now)) {
    second = loadFile(backup, backupFile, "Loaded game B");
    if (*second == Read::Ok) {
      game.log().notice(character + "the backup " + saved(backup, backupFile) + " is newer than " +
                        saved(main, mainFile) + " and is loaded; " + keepWhole(main));
      damaged_[k] = false;
      return true;
    }
  }
  const Read first = loadFile(main, mainFile, "Loaded game");
  if (first != Read::Ok) {
    if (first == Read::Failed) ui.newPopUP(slotBackupMessage(slot), kSlotPopup);
    if (!second) second = loadFile(backup, backupFile, first == Read::Failed ? "Loaded game B" : "Loaded game");
    const bool cloudMessage = *second == Read::Missing || *second == Read::Failed;
    if (cloudMessage) ui.newPopUP(slotCloudMessage(slot), kSlotPopup);
  }
  if (first == Read::Ok || second == Read::Ok) {
    damaged_[k] = false;
    // The one that loaded is saved over the one that did not at the next
    // save; what the latter holds may still be brought back by hand.
    if (first == Read::Failed || second == Read::Failed) {
      keepAside(first == Read::Failed ? main : backup, "damaged",
                "it does not load, and the next save replaces it with the character loaded");
    } else if (first == Read::Ok && backupStampedLater(mainFile.read, backupFile.read)) {
      const DateTime stamp = backupFile.read.record->offline;
      const std::string why = now < stamp ? "after the clock's now (" + generalDateTime(now) + ")"
                                          : "of a kind or an hour that cannot be ordered for sure";
      game.log().notice(character + saved(main, mainFile) + " is loaded, not the backup " + saved(backup, backupFile) +
                        ", stamped later but " + why + "; " + keepWhole(backup));
    }
    return true;
  }
  // Nothing loaded, but something was there: the files may be all that is
  // left of the character, so the slot is not played on as if it were new.
  if (first == Read::Failed || second == Read::Failed) markDamaged(slot);
  return false;
}

void SaveLoadController::markDamaged(int32_t slot) {
  const auto k = static_cast<size_t>(slot);
  damaged_[k] = true;
  // Whatever is there, as none of it loads; and the copy file, which the
  // next save replaces, when it is the last whole copy of a character, so
  // that the player hears of it with the slot's files.
  kept_[k].clear();
  FileStore& files = game.files();
  for (const char* name : {kMainFiles[slot], kBackupFiles[slot]}) {
    FileValue<uint64_t> n = files.size(name);
    if (!n || *n == 0) continue;
    if (std::string kept = keepAside(name, "damaged"); !kept.empty()) kept_[k].push_back(kept);
  }
  keepCopyFile();
  GameController& gc = game.gameController();
  bool* flags[] = {&gc.charone, &gc.chartwo, &gc.charthree};
  *flags[slot] = true;
  slotNotice(slot, "Character " + intText(slot + 1) + ": save damaged");
}

void SaveLoadController::keepCopyFile() {
  if (copyLooked_) return;
  copyLooked_ = true;
  FileStore& files = game.files();
  const SaveFileRead copy = readSaveRecord(files, kCopyFile);
  // Told as a slot file that does not read is; the save replaces it.
  if (!copy.error.empty()) game.log().failure(copy.error);
  if (!copy.record) return;
  // Every save sequence writes the same record into the copy file and the
  // slot's file, so a copy file that a slot file or backup also holds is no
  // one's last copy, and keeping it would only pile files up.
  // A record is compared as it writes, so a file with other bytes for the
  // same record (bytes after its end, another writer's layout) holds it too.
  const auto written = [](const SaveData& r) {
    try {
      return writeRoot(r);
    } catch (const std::exception&) {
      return std::vector<uint8_t>{};
    }
  };
  const std::vector<uint8_t> held = written(*copy.record);
  for (int32_t k = 0; k < 3 && !held.empty(); ++k)
    for (const char* name : {kMainFiles[k], kBackupFiles[k]})
      if (const SaveFileRead slot = readSaveRecord(files, name); slot.record && written(*slot.record) == held) return;
  keptCopy_ = keepAside(kCopyFile, "kept", "no slot file holds the character in it, and the next save replaces it");
}

namespace {

// A file kept aside may be of any size, so it is read a piece at a time:
// `take` gets each piece from the start on, and stops the reading by
// returning false. True when every piece was read and taken.
bool eachPiece(ByteSource& file, const std::function<bool(const uint8_t*, size_t)>& take) {
  constexpr size_t kPiece = 64 * 1024;
  Bytes piece(kPiece);
  if (!file.seek(0)) return false;
  for (uint64_t left = file.length(); left > 0;) {
    const auto n = static_cast<size_t>(std::min<uint64_t>(left, kPiece));
    if (!file.read(piece.data(), n) || !take(piece.data(), n)) return false;
    left -= n;
  }
  return true;
}

bool sameBytes(ByteSource& a, ByteSource& b) {
  Bytes other;
  return a.length() == b.length() && b.seek(0) && eachPiece(a, [&](const uint8_t* bytes, size_t n) {
           other.resize(n);
           return b.read(other.data(), n) && std::equal(bytes, bytes + n, other.begin());
         });
}

}  // namespace

std::string SaveLoadController::keepAside(const std::string& name, const char* tag, const char* why) {
  FileStore& files = game.files();
  const auto notKept = [&](const std::string& reason) {
    game.log().failure("Could not keep " + files.pathOf(name) + ": " + reason);
    unkept_[name] = reason;
    return std::string();
  };
  FileValue<std::unique_ptr<ByteSource>> opened = files.open(name);
  if (!opened) return notKept(opened.error());
  ByteSource& source = **opened;
  const std::string stem = name.substr(0, name.size() - 4);
  for (int32_t n = 1; n < 1000; ++n) {
    const std::string kept = stem + "-" + tag + "-" + intText(n) + ".dat";
    if (files.exists(kept)) {
      // Kept at an earlier start: the same file is not kept twice, nor
      // told of again.
      if (FileValue<std::unique_ptr<ByteSource>> old = files.open(kept); old && sameBytes(source, **old)) {
        unkept_.erase(name);
        return kept;
      }
      continue;
    }
    // A second name for the file costs no room, which a disk too full for a
    // copy of a large file still has; the next save renames its new file
    // over the old name and leaves the kept one as it was.
    if (!files.link(name, kept)) {
      FileResult r = files.writeAtomic(kept, [&](ByteSink& sink) {
        return eachPiece(source, [&](const uint8_t* bytes, size_t n) { return sink.write(bytes, n); });
      });
      if (!r) return notKept(source.ok() ? r.error : "could not read it: " + source.error());
    }
    unkept_.erase(name);
    // Kept whole, so nothing went wrong: news for the player when there
    // is a reason to give, else the developer's line.
    const std::string line = "Kept " + files.pathOf(name) + " as " + files.pathOf(kept);
    if (why) game.log().notice(line + ": " + why);
    else game.log().error(line);
    return kept;
  }
  return notKept("every kept name is taken");
}

bool SaveLoadController::startSlotAnew(int32_t slot) {
  if (!validSlot(slot)) return true;
  const auto k = static_cast<size_t>(slot);
  FileStore& files = game.files();
  bool kept = true;
  for (const char* name : {kMainFiles[slot], kBackupFiles[slot]}) {
    if (!files.exists(name)) continue;
    const SaveFileRead read = readSaveRecord(files, name);
    if (!read.record && read.error.empty()) continue;
    // A damaged slot's files are all kept, as none of them loaded.
    if (!damaged_[k] && read.record) continue;
    kept = !keepAside(name, "damaged").empty() && kept;
  }
  // Until its files are safe, no save writes over them.
  if (kept) damaged_[k] = false;
  madeNew_[k] = false;
  return kept;
}

void SaveLoadController::newCharacter(int32_t slot) {
  startSlotAnew(slot);
  if (validSlot(slot)) madeNew_[static_cast<size_t>(slot)] = true;
}

bool SaveLoadController::madeNew(int32_t slot) const { return validSlot(slot) && madeNew_[static_cast<size_t>(slot)]; }

bool SaveLoadController::accountCalledUsed(int32_t slot) const {
  return validSlot(slot) && accountUsed_[static_cast<size_t>(slot)];
}

bool SaveLoadController::slotHoldsCharacter(int32_t slot) const {
  return validSlot(slot) && whole_[static_cast<size_t>(slot)];
}

}  // namespace fw
