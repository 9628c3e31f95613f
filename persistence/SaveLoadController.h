// Saving and loading the character slots and the account file. Every
// loader ends by running the version fix-ups of the loaded save
// (persistence/VersionFixups.h).
//
// Index of the operations and the files that hold them
//   SaveLoadController.cpp .. creation, the writers, the save and backup
//                             sequences, the quit, pause and focus triggers
//   SlotLoad.cpp ............ loading a character slot from its file or its
//                             backup, keeping damaged files, as the keep
//                             rule says (KeepRule.cpp: the rule, the file
//                             names, keeping a file aside)
//   AccountStart.cpp ........ the account file and the character buttons at
//                             start-up
//   RecordFill.cpp .......... the fillers and the loaders
//   SaveDialogs.cpp ......... the questions before a cloud save, a cloud
//                             load, a hard reset and deleting the account
//                             file, and carrying them out
//
// Files: the data folder's "GameDataInfoOne.dat", "...Two.dat",
// "...Three.dat" (slots 0 to 2), "GameDataInfo.dat" (the account), each
// with a backup ("B" before ".dat"), and the copy files
// "GameDataInfoMain.dat" and "GameDataInfoCloud.dat", which no load
// reads (the first is only looked at before a save replaces it, to keep a
// character's last copy), named from one table (persistence/KeepRule.h).
// What loads, what is kept aside and what is refused is the keep rule's
// (slotRule). Every file is replaced atomically, and a writer replaces its
// file only with bytes that read back as a save record.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "persistence/KeepRule.h"
#include "persistence/LoadGates.h"
#include "persistence/SlotFiles.h"
#include "platform/core/App.h"
#include "platform/core/DateTime.h"
#include "platform/core/Ref.h"
#include "platform/screen/Node.h"
#include "platform/screen/SceneFields.h"
#include "records/SaveData.h"

namespace fw {

class Game;

class SaveLoadController {
 public:
  FW_SCENE_FIELD_LIST;
  // The save format's version, written into every save.
  static constexpr float v = 0.446f;

  explicit SaveLoadController(Game& game);
  ~SaveLoadController();
  SaveLoadController(const SaveLoadController&) = delete;
  SaveLoadController& operator=(const SaveLoadController&) = delete;

  Game& game;

  // A pause save was made and its resume has not come yet.
  bool onAppPause = false;
  // The record read last; its arrays and records are the live game's.
  Ref<SaveData> GlobalData;
  // The moment a slot button's text was built and the time since that
  // slot's save; the other two pairs are never used.
  DateTime onlineOne;
  TimeSpan timeSpanOne;
  DateTime onlineTwo;
  TimeSpan timeSpanTwo;
  DateTime onlineThree;
  TimeSpan timeSpanThree;
  // The texts of the three character buttons (scene).
  FW_SCENE_NODE(charOne, charTwo, charThree);

  // ---- Writers. Each fills a new record and replaces its file. A failure
  // to write shows the writer's popup and returns true, so that a sequence
  // goes on; false means the file could not be created or the record not
  // filled, which stops the sequence that called it. A sequence shows one
  // popup however many of its files fail. Before its first file a sequence
  // (or a writer called alone) checks that the data folder is still the one
  // the game locked; when it is not, it writes nothing and stops.
  bool SaveTestDummy();
  bool SaveOne();
  bool SaveTwo();
  bool SaveThree();
  bool Save();
  bool SaveCloudLoad();
  bool SaveB();
  bool SaveOneB();
  bool SaveTwoB();
  bool SaveThreeB();
  // The copy file, the slot file of GameController::selectedCharacter, the
  // account file; false when a writer stopped it.
  bool saveSequence();
  // The same with the backups.
  bool backupSequence();
  // The slot writer and the backup slot writer of slot 0 to 2 (true for
  // any other slot, which has no file).
  bool saveSlot(int32_t slot);
  bool saveSlotBackup(int32_t slot);

  // Opens a web page in the browser on the phone build; nothing elsewhere.
  void openLink(const std::string& link);

  // ---- The application's notifications.
  void onQuit();
  void onPause(bool paused);
  void onFocus(bool hasFocus);

  // ---- Loading a slot (SlotLoad.cpp).
  void LoadOne();
  void LoadTwo();
  void LoadThree();
  // The load of slot 0 to 2: true when its main file or its backup loaded,
  // as the keep rule (slotRule) says: the backup first when it was saved
  // after the main file; a file that does not load while the other does is
  // moved aside, as damaged, and so is a whole one that is not loaded when
  // the backup's stamp is the later one, whichever loads: a clock set back
  // makes either stamp wrong. A slot with files of which none loads is
  // damaged instead, and one with a file that is a link is not played.
  bool loadSlot(int32_t slot);
  // Slot 0 to 2 has files, none of which reads or loads: it is not played,
  // and no save writes its files until the player makes it anew (after a
  // question) or a cloud load brings it back. Its files and the copy file
  // were kept aside when it was found so.
  bool slotDamaged(int32_t slot) const;
  // The names the damaged slot's files were kept under, and the kept copy
  // file ("" when there was none to keep).
  const std::vector<std::string>& keptFiles(int32_t slot) const;
  const std::string& keptCopyFile() const { return keptCopy_; }
  // The files of slot 0 to 2 that are symbolic links, which the game does
  // not read: the slot is not played, no character is made there, and no
  // save writes its files. Empty for a slot without links.
  const std::vector<std::string>& slotLinks(int32_t slot) const;
  // Tells the player which of the slot's files are links (a message box
  // for each), when there are any.
  void tellLinks(int32_t slot);
  // Why a file of slot 0 to 2 could not be looked at when the slot was
  // last looked at (its folder refused, a system call that failed), or "":
  // the slot is neither free nor played, and no character is made there.
  const std::string& slotUnreached(int32_t slot) const;
  // The player makes the slot anew: files of it that do not read are moved
  // to kept names first (they are written anew now), and its saves are
  // allowed again once all are kept. False when one could not be kept.
  bool startSlotAnew(int32_t slot);
  // A new character is about to be saved into `slot`: the slot is made
  // anew, and slot 0 to 2 counts as made new in this game.
  void newCharacter(int32_t slot);
  // This game made slot 0 to 2's character new (rather than loading one).
  bool madeNew(int32_t slot) const;
  // The account file read at the start called slot 0 to 2 used.
  bool accountCalledUsed(int32_t slot) const;
  // At the start a file of slot 0 to 2 read whole: the slot holds a
  // character, whatever the account file says, and the character choice
  // loads it rather than making a new one over it.
  bool slotHoldsCharacter(int32_t slot) const;
  // Runs the loaders and the fix-ups on a record that read, as the slot
  // load does: "" when it loaded, else why not. The game's record is then
  // `record`, loaded or part-loaded.
  std::string loadRecord(const Ref<SaveData>& record);

  // One file a save did not write: its full path and what the player is
  // told about it (the path once, and the system's reason).
  struct SaveFailure {
    std::string path;
    std::string message;
  };
  // Every file whose last write failed or was not tried, whichever writer
  // or sequence it belongs to, in the order they first failed: each holds
  // an older game, or none. A file leaves the list once it is written.
  const std::vector<SaveFailure>& lastSaveFailures() const { return failures_; }

  // ---- The account file and the character buttons (AccountStart.cpp).
  void LoadJustAccount();
  void existingPlayerCheck();
  void checkCharacters();

  // ---- The save, cloud and reset questions (SaveDialogs.cpp). The choice
  // the confirm panel's accept carries out: 0 cloud load, 1 cloud save,
  // 2 hard reset of GameController::selectedCharacter; others do nothing.
  int32_t confirmOption = 0;
  void confirmPopup(int32_t option);
  // The same for slot 0, 1 or 2; option 1 saves the game into that slot
  // first. No hard reset here.
  void confirmPopupOne(int32_t option);
  void confirmPopupTwo(int32_t option);
  void confirmPopupThree(int32_t option);
  void resetCharacter(int32_t slot);
  // Asks before a new character is made in a damaged slot, naming the kept
  // files and the cloud load; the accept is the hard reset's.
  void askNewCharacterOver(int32_t slot);
  void confirmedPopUp();
  // The delete question; confirmOption stays.
  void confirmDeleteFile();
  // Deletes the account file and reads the account again, or says there is
  // none.
  void deleteSaveFile();

  // ---- Filling a record and loading one into the game (RecordFill.cpp,
  // SaveLoadController.cpp).
  void saveGameController(SaveData& data);
  void saveBattleController(SaveData& data);
  void saveStatsController(SaveData& data);
  void saveInvController(SaveData& data);
  void saveMapController(SaveData& data);
  void saveSkillController(SaveData& data);
  void saveQuestController(SaveData& data);
  void saveSupplyController(SaveData& data);
  void saveEquipController(SaveData& data);
  void savePassiveController(SaveData& data);
  void loadGameController(SaveData& data);
  void loadBattleController(SaveData& data);
  void loadStatsController(SaveData& data);
  void loadInvController(SaveData& data);
  void loadMapController(SaveData& data);
  void loadSkillController(SaveData& data);
  void loadQuestController(SaveData& data);
  void loadSupplyController(SaveData& data);
  void loadEquipController(SaveData& data);
  void loadPassiceController(SaveData& data);
  // All ten fillers in order, and all ten loaders in order followed by the
  // fix-ups; a loader's SaveLoadError passes on.
  void fillAll(SaveData& data);
  void loadAll(SaveData& data);
  // Brings the values of an older save up to date: the version fix-ups of
  // the load's version (the record's own in a cloud load).
  void initForExistingPlayer(SaveData& data);
  // The versions the loaders' gates compare for `data`.
  LoadGates gates(const SaveData& data) const;

  // One writer: the file (a name of kSaveFiles), whether it takes the
  // account filler only, and the code its popup shows.
  struct Target {
    const char* file;
    bool accountOnly;
    const char* code;
    int32_t slot;  // the character slot whose file it is, or -1
  };

  // The files this game has written so far, each once, in the order of
  // their first write.
  const std::vector<std::string>& filesWritten() const { return filesWritten_; }

 private:
  bool write(const Target& t);
  static const Target kCopyWriter, kSlotWriters[3], kAccountWriter, kCloudWriter, kAccountBackupWriter,
      kSlotBackupWriters[3];
  // The writers in order until one stops the sequence; null entries are
  // skipped.
  bool runSequence(std::initializer_list<const Target*> targets);
  // The file at `path` was not written; an older failure of it is replaced.
  void noteFailure(const std::string& path, std::string message);
  // A slot file read before it loads: whether it is there (a link is not
  // read), and its record or why it does not read.
  struct SlotFile {
    bool exists = false;
    bool link = false;
    SaveFileRead read;
    // Why it could not be looked at; then nothing else is known of it.
    std::string unreached;
    // What it held, for the keep rule.
    HeldFile held() const;
  };
  SlotFile lookAt(const std::string& name);
  // Loads a whole file that was read into the game: false (and the log
  // says why) when a loader refused it.
  bool loadFile(const std::string& name, const SlotFile& file, const char* logLine);
  void confirmPopupSlot(int32_t slot, int32_t option);
  // Keeps a file aside as the keep rule says (keepFileAside), then holds
  // its kind to its bound (removeKeptBeyondBound: the log names each file
  // and why before it goes), never removing a file this game kept or found kept. The kept
  // name, or "" when the file could not be kept: no writer of this game
  // replaces it then (each save of it is refused and listed with the
  // reason) unless a later keep of it succeeds.
  std::string keepAside(const std::string& name, KeepTag tag, KeepWay way, const char* why = nullptr);
  // Slot 0 to 2 holds files of which none loads (see slotDamaged); the
  // rule's keeps are made.
  void markDamaged(int32_t slot, const SlotRule& rule);
  // Slot 0 to 2 has files that are links (see slotLinks).
  void markLinks(int32_t slot, const SlotRule& rule);
  // A file of slot 0 to 2 could not be looked at (see slotUnreached): the
  // slot is taken, and the player hears why. True when one of `files`
  // could not.
  bool markUnreached(int32_t slot, std::initializer_list<const SlotFile*> files);
  // Looks at the copy file once a game, before its first save replaces it
  // (or when a slot is found damaged): when it holds a character that no
  // slot file or backup holds, it is that character's last copy and is kept
  // aside `way`, the terminal told where: moved before the save that writes
  // its name anew, copied when a damaged slot is found and nothing may be
  // written yet.
  void keepCopyFile(KeepWay way);
  // The slots whose files exist, when the account file cannot tell: true
  // when any slot was found.
  bool slotsFromFiles();
  bool readAccount(const std::string& name);
  void startFresh();
  void markFree(int32_t slot);
  // Writes slot 0 to 2's button text at the size of a slot without a
  // record shown.
  void slotNotice(int32_t slot, const std::string& text);
  bool showSlotRecord(int32_t slot, const SaveFileRead& read);

  std::vector<std::string> filesWritten_;
  std::array<bool, 3> damaged_{};
  std::array<std::vector<std::string>, 3> kept_;
  std::array<std::vector<std::string>, 3> links_;
  std::array<std::string, 3> unreached_;
  std::string keptCopy_;
  bool copyLooked_ = false;
  // The files that had to be kept aside before a save replaced them and
  // could not be, by name, with why not.
  std::map<std::string, std::string> unkept_;
  // The names this game kept files under, which hold what they held.
  std::vector<std::string> keptNow_;
  // The record a sequence writes into the copy file and the slot's file,
  // filled once so that both hold the same bytes.
  std::vector<uint8_t> sequenceBytes_;
  std::array<bool, 3> madeNew_{};
  std::array<bool, 3> accountUsed_{};
  std::array<bool, 3> whole_{};
  std::vector<SaveFailure> failures_;
  // A sequence is running, and it has shown its popup; why the data folder
  // failed its check at the start ("" when it passed).
  bool inSequence_ = false;
  std::string sequenceFolder_;
  bool told_ = false;
  std::array<SubscriptionId, 3> subscriptions_{};
};

}  // namespace fw
