// Loading a character slot from its main file or its backup.
#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "persistence/KeepRule.h"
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

bool validSlot(int32_t slot) { return slot >= 0 && slot <= 2; }

}  // namespace

std::string slotBackupMessage(int32_t slot) {
  return "\nError found in Character " + intText(slot + 1) + " save file. Loading backup save file.\n";
}

std::string slotCloudMessage(int32_t slot) {
  return "\nError found in Character " + intText(slot + 1) + " save file. Please cloud load via options.\n";
}

std::string slotLinkMessage(int32_t slot, const std::string& name) {
  return "\nCharacter " + intText(slot + 1) + " save file " + name +
         " is a link to another file, which the game does not read. Put the file itself in its place.\n";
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
  const Presence there = files.exists(name);
  if (there.missing()) return {};
  if (there.unknown()) {
    SaveFileRead r;
    r.error = there.error();
    return r;
  }
  FileValue<Bytes> bytes = readSaveFile(files, name);
  if (!bytes) {
    SaveFileRead r;
    r.error = bytes.error();
    return r;
  }
  return readSaveBytes(*bytes, files.pathOf(name));
}

const char* slotMainFile(int32_t slot) { return validSlot(slot) ? kSaveFiles.slotMain[slot] : nullptr; }
const char* slotBackupFile(int32_t slot) { return validSlot(slot) ? kSaveFiles.slotBackup[slot] : nullptr; }

void SaveLoadController::LoadOne() { loadSlot(0); }
void SaveLoadController::LoadTwo() { loadSlot(1); }
void SaveLoadController::LoadThree() { loadSlot(2); }

bool SaveLoadController::slotDamaged(int32_t slot) const {
  return validSlot(slot) && damaged_[static_cast<size_t>(slot)];
}

namespace {

const std::vector<std::string> kNone;
const std::string kNoReason;

}  // namespace

const std::vector<std::string>& SaveLoadController::keptFiles(int32_t slot) const {
  return validSlot(slot) ? kept_[static_cast<size_t>(slot)] : kNone;
}

const std::vector<std::string>& SaveLoadController::slotLinks(int32_t slot) const {
  return validSlot(slot) ? links_[static_cast<size_t>(slot)] : kNone;
}

const std::string& SaveLoadController::slotUnreached(int32_t slot) const {
  return validSlot(slot) ? unreached_[static_cast<size_t>(slot)] : kNoReason;
}

bool SaveLoadController::markUnreached(int32_t slot, std::initializer_list<const SlotFile*> files) {
  std::string& why = unreached_[static_cast<size_t>(slot)];
  why.clear();
  for (const SlotFile* file : files)
    if (why.empty()) why = file->unreached;
  if (why.empty()) return false;
  const std::string character = "Character " + intText(slot + 1);
  game.log().failure(character + ": " + why + ": the slot is not played, and no character is made there");
  game.uiController().newPopUP("\n" + character + " save file could not be looked at: " + why + "\n", kSlotPopup);
  // Taken: its files may hold the character.
  GameController& gc = game.gameController();
  bool* flags[] = {&gc.charone, &gc.chartwo, &gc.charthree};
  *flags[slot] = true;
  slotNotice(slot, character + ": save not reached");
  return true;
}

void SaveLoadController::tellLinks(int32_t slot) {
  for (const std::string& name : slotLinks(slot)) game.uiController().newPopUP(slotLinkMessage(slot, name), kSlotPopup);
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

SaveLoadController::SlotFile SaveLoadController::lookAt(const std::string& name) {
  FileStore& files = game.files();
  if (files.isLink(name)) return {false, true, {}, {}};
  const Presence there = files.exists(name);
  if (there.unknown()) return {false, false, {}, there.error()};
  if (there.missing()) return {};
  return {true, false, readSaveRecord(files, name), {}};
}

HeldFile SaveLoadController::SlotFile::held() const {
  if (link) return {Held::Link, {}};
  if (!exists) return {};
  if (!read.error.empty()) return {Held::Damaged, {}};
  if (!read.record) return {Held::Empty, {}};
  return {Held::Whole, read.record->offline};
}

bool SaveLoadController::loadFile(const std::string& name, const SlotFile& file, const char* logLine) {
  // Only a record that read whole reaches the controllers, so a damaged
  // main file leaves nothing behind for the backup's values to mix with.
  if (const std::string why = loadRecord(file.read.record); !why.empty()) {
    game.log().failure("Loading " + game.files().pathOf(name) + " failed: " + why);
    return false;
  }
  game.log().error(logLine);
  return true;
}

bool SaveLoadController::loadSlot(int32_t slot) {
  if (!validSlot(slot)) return false;
  const auto k = static_cast<size_t>(slot);
  UIController& ui = game.uiController();
  FileStore& files = game.files();
  const std::string names[] = {kSaveFiles.slotMain[slot], kSaveFiles.slotBackup[slot]};
  const SlotFile read[] = {lookAt(names[0]), lookAt(names[1])};
  // Files that cannot be looked at are neither loaded nor taken for gone.
  if (markUnreached(slot, {&read[0], &read[1]})) return false;
  HeldFile held[] = {read[0].held(), read[1].held()};
  // A file that is there and cannot be read is as unreadable as a damaged
  // one: the load goes on with the other file.
  for (const SlotFile& file : read)
    if (!file.read.error.empty()) game.log().failure(file.read.error);
  const DateTime now = game.clock().Now();
  SlotRule rule = slotRule(held[0], held[1], now);
  // A file that reads and then does not load is damaged: the rule is asked
  // again with it so.
  while (rule.fate == SlotFate::Loads) {
    const auto part = static_cast<size_t>(rule.loads);
    const bool afterMain = part == 1 && (held[0].held == Held::Damaged || held[0].held == Held::Whole);
    if (loadFile(names[part], read[part], afterMain ? "Loaded game B" : "Loaded game")) break;
    held[part].held = Held::Damaged;
    rule = slotRule(held[0], held[1], now);
  }
  if (rule.backupMessage) ui.newPopUP(slotBackupMessage(slot), kSlotPopup);
  if (rule.cloudMessage) ui.newPopUP(slotCloudMessage(slot), kSlotPopup);
  switch (rule.fate) {
    case SlotFate::Free: return false;
    // Nothing loaded, but something was there: the files may be all that
    // is left of the character, so the slot is not played on as if it
    // were new.
    case SlotFate::Damaged: markDamaged(slot, rule); return false;
    case SlotFate::Links:
      markLinks(slot, rule);
      tellLinks(slot);
      return false;
    case SlotFate::Loads: break;
  }
  damaged_[k] = false;
  const std::string character = "Character " + intText(slot + 1) + ": ";
  const auto saved = [&](size_t part) {
    return files.pathOf(names[part]) + " (saved " + generalDateTime(read[part].read.record->offline) + ")";
  };
  for (const SlotKeep& keep : rule.keeps) {
    const auto part = static_cast<size_t>(keep.part);
    if (keep.tag == KeepTag::Damaged) {
      // The one that loaded is saved over the one that did not at the next
      // save; what the latter holds may still be brought back.
      keepAside(names[part], keep.tag, keep.way,
                "it does not load, and the next save replaces it with the character loaded");
      continue;
    }
    // A whole file that is not loaded while the backup's stamp is the
    // later one may hold the newer character all the same: the clock may
    // have been set back between the two saves. It is kept before a save
    // replaces it.
    const std::string kept = keepAside(names[part], keep.tag, keep.way);
    const std::string where = kept.empty()
                                  ? files.pathOf(names[part]) + " could not be kept aside, and no save replaces it"
                                  : files.pathOf(names[part]) + " is kept as " + files.pathOf(kept);
    if (rule.passedOver == PassedOver::BackupNewer) {
      game.log().notice(character + "the backup " + saved(1) + " is newer than " + saved(0) + " and is loaded; " +
                        where);
      continue;
    }
    const std::string why = rule.passedOver == PassedOver::AfterNow
                                ? "after the clock's now (" + generalDateTime(now) + ")"
                                : "of a kind or an hour that cannot be ordered for sure";
    game.log().notice(character + saved(0) + " is loaded, not the backup " + saved(1) + ", stamped later but " + why +
                      "; " + where);
  }
  return true;
}

void SaveLoadController::markDamaged(int32_t slot, const SlotRule& rule) {
  const auto k = static_cast<size_t>(slot);
  damaged_[k] = true;
  // Whatever is there, as none of it loads; and the copy file, which the
  // next save replaces, when it is the last whole copy of a character, so
  // that the player hears of it with the slot's files.
  kept_[k].clear();
  const char* names[] = {kSaveFiles.slotMain[slot], kSaveFiles.slotBackup[slot]};
  for (const SlotKeep& keep : rule.keeps)
    if (std::string kept = keepAside(names[static_cast<size_t>(keep.part)], keep.tag, keep.way); !kept.empty())
      kept_[k].push_back(kept);
  keepCopyFile(kindRule(FileKind::Copy).noneTaken);
  GameController& gc = game.gameController();
  bool* flags[] = {&gc.charone, &gc.chartwo, &gc.charthree};
  *flags[slot] = true;
  slotNotice(slot, "Character " + intText(slot + 1) + ": save damaged");
}

void SaveLoadController::markLinks(int32_t slot, const SlotRule& rule) {
  const auto k = static_cast<size_t>(slot);
  const char* names[] = {kSaveFiles.slotMain[slot], kSaveFiles.slotBackup[slot]};
  links_[k].clear();
  for (SlotPart part : rule.links) {
    links_[k].push_back(names[static_cast<size_t>(part)]);
    game.log().failure("Character " + intText(slot + 1) + ": " + game.files().pathOf(links_[k].back()) +
                       " is a symbolic link, which the game does not read: the slot is not played, and no character "
                       "is made there");
  }
  // Taken, as what the link leads to may be the character.
  GameController& gc = game.gameController();
  bool* flags[] = {&gc.charone, &gc.chartwo, &gc.charthree};
  *flags[slot] = true;
  slotNotice(slot, "Character " + intText(slot + 1) + ": save is a link");
}

void SaveLoadController::keepCopyFile(KeepWay way) {
  if (copyLooked_) return;
  copyLooked_ = true;
  FileStore& files = game.files();
  const SaveFileRead copy = readSaveRecord(files, kSaveFiles.copy);
  // Told as a slot file that does not read is; the save replaces it.
  if (!copy.error.empty()) game.log().failure(copy.error);
  if (!copy.record) return;
  // Every save sequence writes the same record into the copy file and the
  // slot's file, so a copy file that a slot file or backup also holds is no
  // one's last copy, and keeping it would only pile files up; nor is one
  // that a file this game moved aside holds.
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
  std::vector<std::string> holders = keptNow_;
  for (int32_t k = 0; k < 3; ++k) {
    holders.push_back(kSaveFiles.slotMain[k]);
    holders.push_back(kSaveFiles.slotBackup[k]);
  }
  for (const std::string& name : holders)
    if (const SaveFileRead slot = readSaveRecord(files, name);
        !held.empty() && slot.record && written(*slot.record) == held)
      return;
  keptCopy_ = keepAside(kSaveFiles.copy, KeepTag::Kept, way,
                        "no slot file holds the character in it, and the next save replaces it");
}

std::string SaveLoadController::keepAside(const std::string& name, KeepTag tag, KeepWay way, const char* why) {
  FileStore& files = game.files();
  Log& log = game.log();
  const KeptAside kept = keepFileAside(files, log, name, tag, way, why);
  if (kept.kept.empty()) {
    unkept_[name] = kept.error;
    return "";
  }
  unkept_.erase(name);
  keptNow_.push_back(kept.kept);
  // What this game has named as kept stays, so that no line it wrote (nor
  // the slot's refusal at the end of a run) names a file that is gone; a
  // file found kept already may be the oldest of its kind.
  const auto toldOf = [&](const std::string& file) {
    return std::find(keptNow_.begin(), keptNow_.end(), file) != keptNow_.end();
  };
  // Each removal is on the log before it is made: a kill between the two
  // leaves a line naming a file that may still be there, never a file gone
  // that no line names.
  const std::string bound = keptBoundReason(name);
  removeKeptBeyondBound(files, name, toldOf,
                        {[&](const std::string& old) { log.notice("Removing " + files.pathOf(old) + ": " + bound); },
                         [&](const std::string& old, const std::string& error) {
                           log.failure("Could not remove " + files.pathOf(old) + " (" + bound + "): " + error);
                         }});
  return kept.kept;
}

bool SaveLoadController::startSlotAnew(int32_t slot) {
  if (!validSlot(slot)) return true;
  const auto k = static_cast<size_t>(slot);
  bool kept = true;
  for (const char* name : {kSaveFiles.slotMain[slot], kSaveFiles.slotBackup[slot]}) {
    const SlotFile file = lookAt(name);
    // What cannot be looked at cannot be kept.
    if (!file.unreached.empty()) {
      game.log().failure("Could not keep " + game.files().pathOf(name) + ": " + file.unreached);
      kept = false;
      continue;
    }
    const HeldFile held = file.held();
    // A damaged slot's files are all kept, as none of them loaded. The
    // slot is written anew now, so they are moved (a damaged slot's were
    // copied when it was found, and are not kept twice).
    if (held.held != Held::Damaged && !(damaged_[k] && held.held == Held::Whole)) continue;
    kept = !keepAside(name, KeepTag::Damaged, KeepWay::Move).empty() && kept;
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
