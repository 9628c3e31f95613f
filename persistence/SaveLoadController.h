// Saving and loading the character slots and the account file. Every
// loader ends by running the version fix-ups of the loaded save
// (persistence/VersionFixups.h).
//
// Index of the operations and the files that hold them
//   SaveLoadController.cpp .. creation, the writers, the save and backup
//                             sequences, the quit, pause and focus triggers
//   SlotLoad.cpp ............ loading a character slot from its file or its
//                             backup, keeping damaged files
//   AccountStart.cpp ........ the account file and the character buttons at
//                             start-up
//   RecordFill.cpp .......... the fillers and the loaders
//   SaveDialogs.cpp ......... the questions before a cloud save, a cloud
//                             load, a hard reset and deleting the account
//                             file, and carrying them out
//
// Files: the data folder's "/GameDataInfoOne.dat", "...Two.dat",
// "...Three.dat" (slots 0 to 2), "/GameDataInfo.dat" (the account), each
// with a backup ("B" before ".dat"), and the copy files
// "/GameDataInfoMain.dat" and "/GameDataInfoCloud.dat", which are written
// and never read. Every file is replaced atomically, and a writer replaces
// its file only with bytes that read back as a save record.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "persistence/LoadGates.h"
#include "platform/core/App.h"
#include "platform/core/DateTime.h"
#include "platform/core/Ref.h"
#include "platform/screen/Node.h"
#include "records/SaveData.h"

namespace fw {

class Game;

class SaveLoadController {
 public:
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
  Ref<Node> charOne, charTwo, charThree;

  // ---- Writers. Each fills a new record and replaces its file. A failure
  // to write shows the writer's popup and returns true, so that a sequence
  // goes on; false means the file could not be created or the record not
  // filled, which stops the sequence that called it.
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
  // The load of slot 0 to 2.
  void loadSlot(int32_t slot);
  // True while slot 0 to 2's last load found its files but could read
  // neither: no save writes that slot's files until a load of it succeeds or
  // it is made anew.
  bool slotBlocked(int32_t slot) const;
  // The player makes the slot anew: its saves are allowed again, and files
  // of it that do not read are kept under new names first.
  void startSlotAnew(int32_t slot);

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

  // The files this game has written so far, each once, in the order of
  // their first write.
  const std::vector<std::string>& filesWritten() const { return filesWritten_; }

 private:
  // One writer: the file, whether it takes the account filler only, and the
  // code its popup shows.
  struct Target {
    const char* file;
    bool accountOnly;
    const char* code;
    int32_t slot;  // the character slot whose file it is, or -1
  };
  bool write(const Target& t);
  // Reads F into the game; an empty result means it read.
  enum class Read { Missing, Empty, Ok, Failed };
  Read readFile(const std::string& name, const char* logLine);
  void confirmPopupSlot(int32_t slot, int32_t option);
  // Keeps a file that does not read under a new name beside it.
  void keepDamaged(const std::string& name);
  // The slots whose files exist, when the account file cannot tell: true
  // when any slot was found.
  bool slotsFromFiles();
  bool readAccount(const std::string& name);
  void startFresh();
  void markFree(int32_t slot);
  bool showSlotRecord(int32_t slot, const std::string& name);

  std::vector<std::string> filesWritten_;
  std::array<bool, 3> blocked_{};
  std::array<SubscriptionId, 3> subscriptions_{};
};

}  // namespace fw
