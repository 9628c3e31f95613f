// The account file and the character buttons at start-up.
#include <cmath>
#include <string>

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
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr const char* kAccount = kSaveFiles.account;
constexpr const char* kAccountBackup = kSaveFiles.accountBackup;
constexpr Vec2 kCorruptedPopup{1000, 325};
constexpr Vec2 kSlotPopup{1000, 400};
constexpr int32_t kFreeSlotFontSize = 150;

// A file that cannot be looked at may hold something.
bool nonEmpty(FileStore& files, const std::string& name) {
  if (files.exists(name).missing()) return false;
  FileValue<uint64_t> n = files.size(name);
  return !n || *n > 0;
}

// A slot file that is a link holds what it leads to, which the game does
// not read: the slot is not free.
bool slotFileThere(FileStore& files, const std::string& name) { return files.isLink(name) || nonEmpty(files, name); }

}  // namespace

// ---------------------------------------------------------------------------
// The account file

void SaveLoadController::startFresh() {
  GameController& gc = game.gameController();
  // Without an account file the slots' own files still tell which slots
  // hold a character; a new account made over one would destroy it.
  if (slotsFromFiles()) {
    gc.gameVersionStored = v;
    return;
  }
  setText(gc.newGameText, "NEW GAME");
  gc.NewAccountStartBool = 1;
  gc.gameVersionStored = v;
}

bool SaveLoadController::slotsFromFiles() {
  GameController& gc = game.gameController();
  FileStore& files = game.files();
  bool* flags[] = {&gc.charone, &gc.chartwo, &gc.charthree};
  bool any = false;
  for (int32_t k = 0; k < 3; ++k) {
    const bool taken = slotFileThere(files, slotMainFile(k)) || slotFileThere(files, slotBackupFile(k));
    if (!taken) continue;
    *flags[k] = true;
    any = true;
  }
  if (any) {
    gc.NewAccountStartBool = 0;
    game.log().failure("The account file tells nothing: the slots are taken from their own files");
  }
  return any;
}

bool SaveLoadController::readAccount(const std::string& name) {
  GameController& gc = game.gameController();
  Log& log = game.log();
  const std::string path = game.files().pathOf(name);
  log.error(path);
  const SaveFileRead read = readSaveRecord(game.files(), name);
  if (!read.record) {
    log.failure(read.error);
    return false;
  }
  const SaveData& r = *read.record;
  gc.gameVersionStored = r.gameVersionStored;
  log.info(general(r.gameVersionStored));
  const auto copy = [&] {
    gc.NewAccountStartBool = r.NewAccountStartBool;
    gc.charone = r.charone;
    gc.chartwo = r.chartwo;
    gc.charthree = r.charthree;
    accountUsed_ = {r.charone, r.chartwo, r.charthree};
  };
  if (r.gameVersionStored == v) {
    copy();
  } else if (accountFileTooOld(r.gameVersionStored)) {
    startFresh();
    game.files().remove(name);
  } else {
    copy();
    log.error("different version but continue");
  }
  return true;
}

void SaveLoadController::LoadJustAccount() {
  FileStore& files = game.files();
  UIController& ui = game.uiController();
  const auto corrupted = [&] { ui.newPopUP("\nSave file is corrupted.\n", kCorruptedPopup); };
  accountUsed_ = {};
  // Files that cannot be looked at are not taken for gone: no new account
  // is started over them.
  for (const char* name : {kAccount, kAccountBackup})
    if (const Presence there = files.exists(name); there.unknown()) {
      game.log().failure("The account is not read: " + there.error());
      return;
    }
  if (files.exists(kAccount).there()) {
    if (nonEmpty(files, kAccount)) {
      if (readAccount(kAccount)) return;
      // A main file that does not read: its backup may, and the next save
      // then replaces the main file, which is kept first.
      if (nonEmpty(files, kAccountBackup) && readAccount(kAccountBackup))
        keepAside(kAccount, KeepTag::Damaged, kindRule(FileKind::Account).besideTaken,
                  "it does not read, and the next save replaces it with the account of its backup");
      else corrupted();
      return;
    }
    if (files.exists(kAccountBackup).missing()) return;
  } else if (files.exists(kAccountBackup).missing()) {
    startFresh();
    return;
  }
  if (!nonEmpty(files, kAccountBackup)) {
    corrupted();
    return;
  }
  if (!readAccount(kAccountBackup)) corrupted();
}

void SaveLoadController::existingPlayerCheck() {
  GameController& gc = game.gameController();
  if (!(gc.gameVersionStored < kOldestAccount)) return;
  FileStore& files = game.files();
  // The account file was empty or did not read. If a slot has files of
  // its own, they decide; only with none is slot 1 made a new character.
  // A file that could not be kept stays, and no save replaces it.
  const KindRule& rule = kindRule(FileKind::Account);
  const auto keepAndRemove = [&] {
    if (!nonEmpty(files, kAccount) || !keepAside(kAccount, KeepTag::Damaged, rule.noneTaken).empty())
      if (rule.removedWhenUnread) files.remove(kAccount);
  };
  if (slotsFromFiles()) {
    gc.gameVersionStored = v;
    keepAndRemove();
    return;
  }
  const Presence account = files.exists(kAccount);
  if (account.unknown()) {
    game.log().failure("No character is made: " + account.error());
    return;
  }
  if (account.there()) {
    keepAndRemove();
    gc.charone = true;
    gc.selectedCharacter = 0;
    gc.chartwo = false;
    gc.charthree = false;
    gc.FullAccountReset();
    return;
  }
  gc.charone = gc.chartwo = gc.charthree = false;
}

// ---------------------------------------------------------------------------
// The character buttons

void SaveLoadController::slotNotice(int32_t slot, const std::string& text) {
  Ref<Node> texts[] = {charOne, charTwo, charThree};
  if (Text* t = firstText(texts[slot])) {
    t->setText(text);
    t->fontSize = kFreeSlotFontSize;
  }
}

void SaveLoadController::markFree(int32_t slot) {
  GameController& gc = game.gameController();
  bool* flags[] = {&gc.charone, &gc.chartwo, &gc.charthree};
  slotNotice(slot, "New Character " + intText(slot + 1));
  *flags[slot] = false;
}

bool SaveLoadController::showSlotRecord(int32_t slot, const SaveFileRead& read) {
  if (!read.record) return false;
  const SaveData& r = *read.record;
  onlineOne = game.clock().Now();
  timeSpanOne = onlineOne - r.offline;
  const float versions[] = {r.gameVersionStoredCone, r.gameVersionStoredCtwo, r.gameVersionStoredCthree};
  const std::string version = general(versions[slot]);
  std::string text = r.googleFirstTime ? r.googleID.str() + " (v" + version + ")\n"
                                       : "Character " + intText(slot + 1) + " (v" + version + ")\n";
  text += "Current / Max Level: " + intText(r.currentEnemyLevel) + "/" + intText(r.MaxEnemyLevel) + "\n";
  const double seconds = timeSpanOne.TotalSeconds();
  const int64_t hours = toLongSat(seconds / 3600);
  const int64_t minutes = toLongSat(std::fmod(seconds, 3600.0)) / 60;
  const int64_t secs = toLongSat(std::fmod(seconds, 60.0));
  text += pad2(hours) + ":" + pad2(minutes) + ":" + pad2(secs);
  Ref<Node> texts[] = {charOne, charTwo, charThree};
  setText(texts[slot], text);
  GameController& gc = game.gameController();
  bool* flags[] = {&gc.charone, &gc.chartwo, &gc.charthree};
  *flags[slot] = true;
  whole_[static_cast<size_t>(slot)] = true;
  return true;
}

void SaveLoadController::checkCharacters() {
  GameController& gc = game.gameController();
  UIController& ui = game.uiController();
  const bool used[] = {gc.charone, gc.chartwo, gc.charthree};
  for (int32_t k = 0; k < 3; ++k) {
    const auto slot = static_cast<size_t>(k);
    damaged_[slot] = false;
    whole_[slot] = false;
    links_[slot].clear();
    const SlotFile read[] = {lookAt(kSaveFiles.slotMain[k]), lookAt(kSaveFiles.slotBackup[k])};
    // Neither free nor played while its files cannot be looked at.
    if (markUnreached(k, {&read[0], &read[1]})) continue;
    // A file that reads is taken as whole here: only the load finds one
    // that a loader refuses.
    const SlotRule rule = slotRule(read[0].held(), read[1].held(), game.clock().Now());
    // The account file can be older than the slot's own files (a backup
    // from before the slot was played, a file put back by hand): a slot
    // whose files hold something is checked as a used one, so that no new
    // character is made over a character it did not know of.
    if (!used[k]) {
      if (rule.fate == SlotFate::Free) {
        markFree(k);
        continue;
      }
      game.log().error("The account file calls slot " + intText(k + 1) + " free, but its files are not empty");
    }
    // A slot with a file that does not read is damaged, not free: a new
    // character made over it would destroy what may still be brought back.
    // One with nothing in its files is free, and one with a link is not
    // played.
    if (rule.fate == SlotFate::Links) {
      markLinks(k, rule);
      tellLinks(k);
      continue;
    }
    if (rule.backupMessage) ui.newPopUP(slotBackupMessage(k), kSlotPopup);
    if (rule.cloudMessage) ui.newPopUP(slotCloudMessage(k), kSlotPopup);
    switch (rule.fate) {
      // The button shows the record the load will load.
      case SlotFate::Loads: showSlotRecord(k, read[static_cast<size_t>(rule.loads)].read); break;
      case SlotFate::Damaged: markDamaged(k, rule); break;
      case SlotFate::Free: markFree(k); break;
      case SlotFate::Links: break;
    }
  }
}

}  // namespace fw
