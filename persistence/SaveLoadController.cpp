/*
 * Writes the game's state to its save files and fills that state from a loaded record. Each public
 * writer passes a fixed Target to write(), which refuses, builds or reuses the bytes, and replaces
 * one file. saveSequence() and backupSequence() chain several targets through runSequence(), which
 * shares one folder check, one failure popup and one serialized record between them through member
 * fields. The quit, pause and focus notifications run the same sequence once a game has started.
 * loadAll() goes the other way, handing a record to the controllers in turn.
 */
#include "persistence/SaveLoadController.h"

#include <algorithm>
#include <exception>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/files/FileStore.h"
#include "platform/savefile/Nrbf.h"
#include "platform/screen/Screen.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr Vec2 kFailurePopup{1000, 325};

}  // namespace

SaveLoadController::SaveLoadController(Game& g) : game(g) {
  AppSettings& app = game.app();
  // The callbacks capture this, so the ids are kept for the destructor to unsubscribe.
  subscriptions_ = {app.onQuit([this] { onQuit(); }), app.onPause([this](bool paused) { onPause(paused); }),
                    app.onFocus([this](bool hasFocus) { onFocus(hasFocus); })};
}

// Reaches the settings through game, so the Game must still be alive when this object is
// destroyed.
SaveLoadController::~SaveLoadController() {
  for (SubscriptionId id : subscriptions_) game.app().unsubscribe(id);
}

// ---------------------------------------------------------------------------
// Writers

const SaveLoadController::Target SaveLoadController::kCopyWriter{kSaveFiles.copy, false, "d", -1};
// The fields in order: the file, whether the record holds the account part alone, the code shown
// in the failure popup, and the slot whose damaged and link checks apply. A slot of -1 skips those
// two checks.
const SaveLoadController::Target SaveLoadController::kSlotWriters[3] = {{kSaveFiles.slotMain[0], false, "1", 0},
                                                                        {kSaveFiles.slotMain[1], false, "2", 1},
                                                                        {kSaveFiles.slotMain[2], false, "3", 2}};
const SaveLoadController::Target SaveLoadController::kAccountWriter{kSaveFiles.account, true, "0", -1};
const SaveLoadController::Target SaveLoadController::kCloudWriter{kSaveFiles.cloud, false, "C", -1};
const SaveLoadController::Target SaveLoadController::kAccountBackupWriter{kSaveFiles.accountBackup, true, "b0", -1};
const SaveLoadController::Target SaveLoadController::kSlotBackupWriters[3] = {
    {kSaveFiles.slotBackup[0], false, "b1", 0},
    {kSaveFiles.slotBackup[1], false, "b2", 1},
    {kSaveFiles.slotBackup[2], false, "b3", 2}};

bool SaveLoadController::SaveTestDummy() { return write(kCopyWriter); }
bool SaveLoadController::SaveOne() { return write(kSlotWriters[0]); }
bool SaveLoadController::SaveTwo() { return write(kSlotWriters[1]); }
bool SaveLoadController::SaveThree() { return write(kSlotWriters[2]); }
bool SaveLoadController::Save() { return write(kAccountWriter); }
bool SaveLoadController::SaveCloudLoad() { return write(kCloudWriter); }
bool SaveLoadController::SaveB() { return write(kAccountBackupWriter); }
bool SaveLoadController::SaveOneB() { return write(kSlotBackupWriters[0]); }
bool SaveLoadController::SaveTwoB() { return write(kSlotBackupWriters[1]); }
bool SaveLoadController::SaveThreeB() { return write(kSlotBackupWriters[2]); }

// A slot outside 0 to 2 has no file, so it counts as success and nothing is written.
bool SaveLoadController::saveSlot(int32_t slot) { return slot < 0 || slot > 2 || write(kSlotWriters[slot]); }

bool SaveLoadController::saveSlotBackup(int32_t slot) {
  return slot < 0 || slot > 2 || write(kSlotBackupWriters[slot]);
}

// The slot is read from selectedCharacter at the time of the call, so a caller must set it first,
// as confirmPopupSlot() does. With 1 the targets are the copy file, the second slot's file and the
// account file; with -1 the middle one is null and is skipped.
bool SaveLoadController::saveSequence() {
  const int32_t slot = game.gameController().selectedCharacter;
  return runSequence({&kCopyWriter, slot >= 0 && slot <= 2 ? &kSlotWriters[slot] : nullptr, &kAccountWriter});
}

// The first target is the same copy file that saveSequence() writes; only the slot and account
// targets differ.
bool SaveLoadController::backupSequence() {
  const int32_t slot = game.gameController().selectedCharacter;
  return runSequence(
      {&kCopyWriter, slot >= 0 && slot <= 2 ? &kSlotBackupWriters[slot] : nullptr, &kAccountBackupWriter});
}

// True means that no failure stopped the run, not that every file was written: write() also
// returns true for a failure that lets the next target go ahead. If the slot's write returns
// false, the account file is not tried but still gets its own entry in the failures.
bool SaveLoadController::runSequence(std::initializer_list<const Target*> targets) {
  inSequence_ = true;
  told_ = false;
  sequenceFolder_ = game.files().checkFolder().error;
  sequenceBytes_.clear();
  bool going = true;
  for (const Target* t : targets) {
    if (!t) continue;
    if (going) {
      going = write(*t);
      continue;
    }
    const std::string path = game.files().pathOf(t->file);
    noteFailure(path, "\"" + path + "\" was not tried: the save stopped at the failure before it");
  }
  inSequence_ = false;
  // Dropped at the end as well as at the start, so that a later save serializes the state of its
  // own moment.
  sequenceBytes_.clear();
  return going;
}

// Returns false only for a failure that should stop a sequence, such as a bad folder or a record
// that cannot be filled; other refusals return true with the file left as it was. The copy file is
// recognized by the address of its Target, so pass the static objects themselves, not copies of
// them.
bool SaveLoadController::write(const Target& t) {
  const std::string path = game.files().pathOf(t.file);
  // The log has every failure; the player hears of a sequence's once.
  const auto failed = [&](const std::string& message, bool goesOn) {
    game.log().failure("Not saved: " + message);
    noteFailure(path, message);
    if (!told_) game.uiController().newPopUP(std::string("\nFailed to Save game. e:") + t.code + "\n", kFailurePopup);
    told_ = inSequence_;
    return goesOn;
  };
  // A data folder swapped for another while the game ran may hold another
  // game's files now; this game's saves stay out of it.
  if (const std::string folder = inSequence_ ? sequenceFolder_ : game.files().checkFolder().error; !folder.empty())
    return failed("\"" + path + "\" was not written: " + folder, false);
  // Its files hold the only copy of a character this game could not read.
  if (t.slot >= 0 && damaged_[static_cast<size_t>(t.slot)])
    return failed("\"" + path + "\" was not replaced: the slot's save files do not read and are not kept aside", true);
  if (t.slot >= 0 && !links_[static_cast<size_t>(t.slot)].empty())
    return failed("\"" + path +
                      "\" was not written: a save file of the slot is a symbolic link, which the game does not "
                      "read or replace",
                  true);
  // Its first replacement in this game may take a character's last copy.
  if (&t == &kCopyWriter) keepCopyFile(kindRule(FileKind::Copy).besideTaken);
  // What a file that had to be kept aside holds is not lost for a save
  // (once it is gone by other means, there is nothing left to lose).
  if (auto unkept = unkept_.find(t.file); unkept != unkept_.end() && !game.files().exists(t.file).missing())
    return failed("\"" + path + "\" was not replaced: it could not be kept aside first: " + unkept->second, true);
  // The copy file and the slot's file of one sequence hold one record.
  const bool shared = inSequence_ && !t.accountOnly;
  std::vector<uint8_t> bytes;
  // In a sequence for slot 1, the copy file's write fills and checks the record, and the slot's
  // write reuses those bytes. The account file takes no part, since its record holds less.
  if (shared && !sequenceBytes_.empty()) {
    bytes = sequenceBytes_;
  } else {
    Ref<SaveData> data = New<SaveData>();
    try {
      if (t.accountOnly) saveGameController(*data);
      else fillAll(*data);
    } catch (const std::exception& e) {
      return failed("could not fill the record for \"" + path + "\": " + e.what(), false);
    }
    try {
      bytes = writeRoot(*data);
    } catch (const std::exception& e) {
      return failed("could not write the record for \"" + path + "\": " + e.what(), true);
    }
    // A record the reader refuses would replace a file that reads with one
    // that does not; the old file stays instead.
    if (NrbfRead<SaveData> back = readRoot<SaveData>(bytes); !back.value)
      return failed("\"" + path + "\" was not replaced: the new record does not read back: " + back.error, true);
    // Stored only after the read-back check, and before the file is written: if the copy file's
    // write fails without stopping the sequence, the slot's file still gets these bytes.
    if (shared) sequenceBytes_ = bytes;
  }
  FileResult r = game.files().writeAtomic(t.file, bytes);
  // A folder that takes no new file (read-only, gone) stops the sequence.
  if (!r) return failed(r.error, !(r.failure == FileFailure::Create || r.failure == FileFailure::BadName));
  // A good write clears the earlier failure for this path, so failures_ holds only paths whose
  // latest attempt did not succeed.
  std::erase_if(failures_, [&](const SaveFailure& f) { return f.path == path; });
  // The record has always named its file from the folder's root.
  game.gameController().persistPath = std::string("/") + t.file;
  if (std::find(filesWritten_.begin(), filesWritten_.end(), t.file) == filesWritten_.end())
    filesWritten_.push_back(t.file);
  return true;
}

// Keeps one entry per path: a newer message replaces the older one in place.
void SaveLoadController::noteFailure(const std::string& path, std::string message) {
  for (SaveFailure& f : failures_)
    if (f.path == path) {
      f.message = std::move(message);
      return;
    }
  failures_.push_back({path, std::move(message)});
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

// Takes the same ten parts as fillAll(), so a part added to one needs its counterpart in the
// other. initForExistingPlayer() runs after all ten loaders and can rely on what they restored.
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
  game.screen().noteStateChanged();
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
    // Set before the save, because a time set afterwards could not be in the record just written.
    gc.offline = game.clock().Now();
    saveSequence();
    // Marks a pause that happened with a game running. A resume without such a pause skips
    // calcOffline(), and clearing the flag there keeps a repeated resume from running it twice.
    onAppPause = true;
  } else if (onAppPause) {
    game.log().error("Load OnPause");
    gc.calcOffline();
    onAppPause = false;
  }
}

// Only the loss of focus does anything. It leaves onAppPause alone, so offline time is worked out
// on resume from a pause and not when focus returns.
void SaveLoadController::onFocus(bool hasFocus) {
  GameController& gc = game.gameController();
  if (!gc.gameStarted || hasFocus) return;
  game.log().error("Saved OnFocus");
  gc.offline = game.clock().Now();
  saveSequence();
}

}  // namespace fw
