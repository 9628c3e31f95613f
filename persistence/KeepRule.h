// The keep rule: which of a character slot's files loads, which is kept
// aside under which name and how, and which writes are refused, decided in
// one place from what each file held when it was read; with the one table
// of the data folder's save file names that every reader, keeper and
// writer names them from. Keeping a file aside (keepFileAside) is here too,
// for the game's start and for the save tool.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/DateTime.h"

namespace fw {

class FileStore;
class Log;

// ---------------------------------------------------------------------------
// The save files

// Slot 0 to 2's main and backup file, the account file and its backup, and
// the copy files no load reads: names relative to the data folder.
struct SaveFileNames {
  const char* slotMain[3];
  const char* slotBackup[3];
  const char* account;
  const char* accountBackup;
  const char* copy;
  const char* cloud;
};
inline constexpr SaveFileNames kSaveFiles{
    {"GameDataInfoOne.dat", "GameDataInfoTwo.dat", "GameDataInfoThree.dat"},
    {"GameDataInfoOneB.dat", "GameDataInfoTwoB.dat", "GameDataInfoThreeB.dat"},
    "GameDataInfo.dat",
    "GameDataInfoB.dat",
    "GameDataInfoMain.dat",
    "GameDataInfoCloud.dat",
};
// The slot (0 to 2) whose main or backup file `name` is, or -1.
int32_t slotOfFile(std::string_view name);

// ---------------------------------------------------------------------------
// A slot's files as read

enum class Held : uint8_t {
  Missing,
  Empty,    // there, with no bytes: nothing to lose
  Whole,    // read whole, and (as far as known) loads
  Damaged,  // there and does not read, or read and does not load
  Link,     // a symbolic link, which the game never reads through
};
struct HeldFile {
  Held held = Held::Missing;
  DateTime stamp;  // the record's save time when Whole
};

// Of a slot's two files, whether the backup's stamp is later than the main
// file's, both set and both whole: a main write that failed while a later
// backup write succeeded, or a clock set back between the two writes.
bool stampedLater(const HeldFile& main, const HeldFile& backup);
// Whether the backup is taken over the main file: stamped later, and the
// stamps order them for sure: of one kind, neither in the hour the end of
// daylight saving repeats, and the backup's not after `now` (a clock set
// back since would otherwise keep every later main-only save from loading).
bool savedLater(const HeldFile& main, const HeldFile& backup, DateTime now);

enum class SlotPart : uint8_t { Main, Backup };
enum class KeepTag : uint8_t {
  Damaged,  // "<stem>-damaged-<n>.dat": it does not read or load
  Kept,     // "<stem>-kept-<n>.dat": whole, and not loaded
};
// How a file is kept: moved to its kept name (a rename, no byte copied)
// where its own name is written anew anyway and the slot still holds a
// file after the move; else copied, the file left where it was.
enum class KeepWay : uint8_t { Move, Copy };
// Why a whole file is not loaded and is kept.
enum class PassedOver : uint8_t {
  None,
  BackupNewer,  // the main file: the backup was saved after it
  AfterNow,     // the backup: stamped later, but after the clock's now
  NotForSure,   // the backup: stamped later, of a kind or an hour that cannot be ordered
};
struct SlotKeep {
  SlotPart part;
  KeepTag tag;
  KeepWay way;
};

enum class SlotFate : uint8_t {
  Loads,    // `loads` is loaded
  Free,     // nothing is there: a new character may be made
  Damaged,  // files are there and none loads: not played, no save writes them
  Links,    // a file is a link: not played, nothing made, nothing written
};
struct SlotRule {
  SlotFate fate = SlotFate::Free;
  SlotPart loads = SlotPart::Main;
  PassedOver passedOver = PassedOver::None;
  // Kept before any save replaces them, in this order.
  std::vector<SlotKeep> keeps;
  // The slot's files that are links (told by name).
  std::vector<SlotPart> links;
  // What the window says: the main file did not load ("Loading backup save
  // file"), and nothing loads with no backup to turn to ("Please cloud load
  // via options").
  bool backupMessage = false;
  bool cloudMessage = false;
  // The slot's writes are refused until it is made anew: its files hold
  // the only copy of a character this game could not read.
  bool writesRefused() const { return fate == SlotFate::Damaged || fate == SlotFate::Links; }
};
// What becomes of a slot with these files. A file that read whole and then
// failed to load is asked about again as Damaged.
SlotRule slotRule(const HeldFile& main, const HeldFile& backup, DateTime now);

// The account file that does not read beside a backup that does is kept as
// damaged by a move: the next save writes its name anew, and the backup
// holds the account meanwhile. One read by nothing (emptied or too old)
// before it is removed is moved too.
inline constexpr KeepWay kAccountKeepWay = KeepWay::Move;

// ---------------------------------------------------------------------------
// Kept names

// A slot keeps at most this many kept files, of its main and backup file and
// of both tags together; a new keep removes the oldest beyond it.
inline constexpr size_t kKeptPerSlot = 10;
// "<stem>-<tag>-<n>.dat" of a file named "<stem>.dat".
std::string keptName(std::string_view name, KeepTag tag, uint64_t n);
// The n of a kept name of the file `name` (either tag), or nothing.
std::optional<uint64_t> keptNumber(std::string_view name, std::string_view kept);
// Of the kept files `kept` (any names of the folder), those of slot
// `slot`'s files beyond the kKeptPerSlot newest (the highest numbers), the
// oldest first.
std::vector<std::string> keptBeyondCap(int32_t slot, const std::vector<std::string>& kept);

// What keepFileAside did.
struct KeptAside {
  std::string kept;   // the kept name, or "" when it could not be kept
  std::string error;  // why not, for the log and the refused saves
  bool now = false;   // kept by this call, not found kept already
  bool moved = false;
};
// Keeps the file `name` of the data folder under its next kept name,
// `way` as asked (a move that the store cannot make is a copy instead); a
// file whose bytes a kept file of the same name holds already is not kept
// twice. A file of a slot then leaves that slot at most kKeptPerSlot kept
// files, and the log says which were removed. A keep done now is told: with
// `why`, as news for the player; else on the developer's log. One that
// fails is a failure on the log ("Could not keep ...").
KeptAside keepFileAside(FileStore& files, Log& log, const std::string& name, KeepTag tag, KeepWay way,
                        const char* why = nullptr);

}  // namespace fw
