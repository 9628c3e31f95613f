// The keep rule: which of a character slot's files loads, which is kept
// aside under which name and how, and which writes are refused, decided in
// one place from what each file held when it was read; with the one table
// of the data folder's save file names that every reader, keeper and
// writer names them from. Keeping a file aside (keepFileAside) and the
// bound on kept files are here too, for the game's start and for the save
// tool.
#pragma once

#include <cstdint>
#include <functional>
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
};
// What becomes of a slot with these files. A file that read whole and then
// failed to load is asked about again as Damaged.
SlotRule slotRule(const HeldFile& main, const HeldFile& backup, DateTime now);

// ---------------------------------------------------------------------------
// Every kind of file

// The kinds of file in the data folder that the game reads, keeps and
// writes each by a rule of its own.
enum class FileKind : uint8_t { Slot, Account, Copy };

// What becomes of the files of one kind: how one is kept aside, which are
// refused, which restore puts a character back from, and which are
// removed. Which of a slot's files loads, case by case, is slotRule's, from
// what both of them held; the account file loads, else its backup; no load
// reads the copy files. Of every kind, a file that had to be kept and could
// not be is never replaced in that game (each save of it refused), and the
// kept files beyond a kind's kKeptPerKind newest are removed once a keep
// is made, none the game has named in that run.
struct KindRule {
  FileKind kind;
  // The file as the player hears of it ("the account file"); a slot's is
  // "slot N's file", with its number.
  const char* title;
  // How a file of the kind that is not taken beside one that is (one that
  // does not read, one whole and passed over, the copy file before the save
  // that replaces it) is kept: moved, as the next save writes its name
  // anew and the kind still holds what was taken. A move the store cannot
  // make is a copy.
  KeepWay besideTaken;
  // How one is kept while nothing is taken in its place: a damaged slot's
  // files and the copy file such a slot finds first are copied, so that the
  // slot stays as found until the player makes it anew; an account file
  // read by nothing (emptied or too old) is moved, as it is removed next.
  KeepWay noneTaken;
  // Whether it holds a character that restore can put back as a slot's.
  bool holdsCharacter;
  // Whether one read by nothing is removed once kept (an account file
  // emptied or too old, which the start replaces).
  bool removedWhenUnread;
  // What the game does with one that does not read, after "As <title>, ".
  const char* notRead;
};
inline constexpr KindRule kKindRules[] = {
    {FileKind::Slot, nullptr, KeepWay::Move, KeepWay::Copy, true, false,
     "the game does not load it: it tries the slot's other file, and a slot none of whose files loads is kept aside "
     "as damaged."},
    {FileKind::Account, "the account file", KeepWay::Move, KeepWay::Move, false, true,
     "the game does not read it: it goes by the account backup, and without one that reads, keeps this file aside "
     "as damaged and takes the slots from their own files."},
    {FileKind::Copy, "the copy file", KeepWay::Move, KeepWay::Copy, true, false,
     "the game says so and its next save replaces it."},
};
inline constexpr const KindRule& kindRule(FileKind kind) { return kKindRules[static_cast<size_t>(kind)]; }

// A file of the data folder by its name: its kind, and a slot file's slot.
// A kept file ("-damaged-N", "-kept-N") is the file it would be put back
// over, a kept copy file a slot's; any other name is slot 1's file.
struct FileOf {
  FileKind kind = FileKind::Slot;
  int32_t slot = 0;
};
FileOf fileOfName(std::string_view name);

// The tag a file is kept under: kept when it is whole (it loads, or read
// whole and was passed over), damaged when it does not read or load.
inline constexpr KeepTag keepTagOf(Held held) { return held == Held::Whole ? KeepTag::Kept : KeepTag::Damaged; }

// What restore keeps of a slot file before it writes over it: nothing of
// a file missing or empty (nothing to lose); else the file copied, as a
// restore that fails half-way must leave the slot's files as they were,
// tagged as the game tags it (keepTagOf). A file that holds the restored
// bytes already is the caller's to pass over: the slot goes on holding
// them.
std::optional<SlotKeep> restoreKeep(SlotPart part, Held held);

// ---------------------------------------------------------------------------
// Kept names and their bound

// "<stem>-<tag>-<n>.dat" of a file named "<stem>.dat".
std::string keptName(std::string_view name, KeepTag tag, uint64_t n);
// The n of a kept name of the file `name` (either tag), or nothing.
std::optional<uint64_t> keptNumber(std::string_view name, std::string_view kept);

// The files whose kept files share one count (so that the highest number is
// the newest, whichever file and tag) and one bound: a slot's main file and
// backup, the account file and its backup, the copy file; any other file
// alone. `owner` names them in what is told ("slot 2", "the copy file").
struct KeptKind {
  std::vector<std::string> files;
  std::string owner;
};
KeptKind keptKindOf(std::string_view name);
// Each kind keeps at most this many kept files, of both tags together.
inline constexpr size_t kKeptPerKind = 10;
// Of the kept files among `names` (any names of the folder), those of the
// kind of `name` beyond the kKeptPerKind newest, the oldest first.
std::vector<std::string> keptBeyondBound(std::string_view name, const std::vector<std::string>& names);
// Why they go: "slot 1 keeps its 10 newest kept files".
std::string keptBoundReason(std::string_view name);

// How the caller tells each removal: `removing` before the file is
// unlinked, in a line already out of the process when it returns (a log
// line, a flushed stream), so that a process killed between the two has
// named what went; `failed` after, with why, when the file stayed.
struct RemovalTold {
  std::function<void(const std::string& name)> removing;
  std::function<void(const std::string& name, const std::string& error)> failed;
};
// Removes the kept files of the kind of `name` beyond its bound, oldest
// first, but none that `spare` holds to: a file a line has just named, the
// file a restore puts back. Those stay, beyond the bound. A folder that
// cannot be listed removes nothing.
void removeKeptBeyondBound(FileStore& files, std::string_view name,
                           const std::function<bool(const std::string&)>& spare, const RemovalTold& told);

// What keepFileAside did.
struct KeptAside {
  std::string kept;   // the kept name, or "" when it could not be kept
  std::string error;  // why not, for the log and the refused saves
  bool now = false;   // kept by this call, not found kept already
  bool moved = false;
  // A keep that failed once its copy was in place (the folder could not
  // be flushed after it): the copy's name, for the caller to remove or
  // name.
  std::string strayCopy;
};
// Keeps the file `name` of the data folder under its next kept name,
// `way` as asked; a file with a second name (a hard link of the player's)
// is copied, so that the kept file has one name of its own, and so is one
// the store cannot move. A file whose bytes a kept file of the same name
// with no second name holds already is not kept twice. Nothing is removed:
// the bound is the caller's (removeKeptBeyondBound), once what it must not
// lose is safe. A keep done now is told: with `why`, as news for the
// player; else on the developer's log. One that fails is a failure on the
// log ("Could not keep ...").
KeptAside keepFileAside(FileStore& files, Log& log, const std::string& name, KeepTag tag, KeepWay way,
                        const char* why = nullptr);

}  // namespace fw
