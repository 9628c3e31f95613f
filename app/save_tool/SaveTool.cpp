#include "app/save_tool/SaveTool.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "persistence/KeepRule.h"
#include "persistence/SaveLoadController.h"
#include "persistence/SaveVersions.h"
#include "persistence/SlotFiles.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/core/Platform.h"
#include "platform/files/DiskFileStore.h"
#include "platform/savefile/Nrbf.h"
#include "platform/savefile/NrbfMirror.h"
#include "platform/savefile/RecordDump.h"
#include "records/SaveData.h"
#include "scene/GameScene.h"
#include "shell/Game.h"
#include "shell/GameController.h"

namespace fw {

namespace {

const char* const kUsage =
    "usage: ferrowind-save dump FILE         the canonical dump of a save file\n"
    "       ferrowind-save roundtrip IN OUT  reads IN and writes it again to OUT\n"
    "       ferrowind-save check FILE [--as slot1|slot2|slot3|account|copy]\n"
    "                                        what the game does with FILE: loads it (exit 0), or not, and why (exit "
    "1)\n"
    "       ferrowind-save restore FILE --slot N [--data-dir DIR]\n"
    "                                        makes FILE character slot N's (1, 2 or 3) while no game runs\n"
    "       ferrowind-save csharp OUT [--without Class.member,...]\n"
    "                                        the C# mirror of the save record classes\n"
    "check judges FILE as the kind of file its name is in the data folder (GameDataInfo.dat and its\n"
    "backup: the account; GameDataInfoMain.dat: the copy file; a slot's files: that slot's), a file\n"
    "kept aside as the file it would be put back over, and any other as slot 1's file; --as chooses.\n"
    "It reads as the game reads, and a file with bytes after its stream's end passes with a warning,\n"
    "as the game loads it. dump and roundtrip refuse such a file.\n"
    "restore takes a file that check --as slotN accepts and that was saved in slot N (a kept file, say)\n"
    "into the data folder, the game's own unless --data-dir names another: it refuses while a game\n"
    "holds that folder, keeps the slot's files aside as the game does, and writes FILE as the slot's\n"
    "file and its backup, so that the next start loads it. Exit 0 only when all of that is done;\n"
    "otherwise the slot's files are as they were. Only once both are written does it remove the\n"
    "slot's kept files beyond its ten newest, never FILE itself, naming each before it goes.\n"
    "Files are written whole or not at all; inputs over 256 MiB are refused.\n";

class Tool {
 public:
  Tool(std::ostream& out, std::ostream& err, std::shared_ptr<DiskOps> ops)
      : out_(out), err_(err), ops_(std::move(ops)) {}

  int run(const std::vector<std::string>& args);

 private:
  int usage() {
    err_ << kUsage;
    return 2;
  }
  int fail(const std::string& message) {
    err_ << "ferrowind-save: " << message << "\n";
    return 1;
  }
  // Reads a save file: one stream and nothing after it. Says why not and
  // returns false when it is not that.
  bool readSave(const std::string& path, NrbfReadResult& r, size_t& size);
  int write(const std::string& path, std::span<const uint8_t> bytes) {
    FileResult written = replaceFileAt(path, bytes, ops_);
    return written ? 0 : fail(written.error);
  }

  int check(const std::string& path, const std::string& as);
  int restore(const std::vector<std::string>& args);

  std::ostream& out_;
  std::ostream& err_;
  std::shared_ptr<DiskOps> ops_;
  const ClassInfo& root_ = SaveData::classInfo();
};

// Bytes after a stream's end, which the game leaves unread.
void warnBytesAfterEnd(std::ostream& err, const SaveFileRead& read, const std::string& path) {
  if (read.bytesAfterEnd() > 0)
    err << "ferrowind-save: warning: " << path << ": " << read.bytesAfterEnd()
        << " bytes after the end of the stream (it ends at byte " << read.streamEnd << " of " << read.size
        << "); the game reads the file all the same and leaves them unread\n";
}

// What the slot load makes of a record that read, in a game of its own:
// "" when it loads, else why not.
std::string loadsAsSlot(const Ref<SaveData>& record, int32_t slot) {
  Game game(Platform::forScratch());
  buildGameScene(game);
  game.gameController().selectedCharacter = slot;
  return game.saveLoadController().loadRecord(record);
}

// Why the slot load does not load a file read as slot `slot`'s, naming the
// file; "" when it loads it.
std::string notLoadedAsSlot(const SaveFileRead& read, const std::string& path, int32_t slot) {
  if (!read.record) return read.error.empty() ? "\"" + path + "\" is empty" : read.error;
  if (const std::string why = loadsAsSlot(read.record, slot); !why.empty())
    return path + ": the game does not load it as slot " + intText(slot + 1) + "'s file: " + why;
  return "";
}

std::string slotsUsed(const SaveData& r) {
  std::string used;
  const bool flags[] = {r.charone, r.chartwo, r.charthree};
  for (int32_t k = 0; k < 3; ++k)
    if (flags[k]) used += (used.empty() ? "" : ", ") + intText(k + 1);
  return used.empty() ? "none" : used;
}

int Tool::check(const std::string& path, const std::string& as) {
  FileOf judged = fileOfName(std::filesystem::path(path).filename().string());
  if (as == "account") judged = {FileKind::Account};
  else if (as == "copy") judged = {FileKind::Copy};
  else if (as == "slot1" || as == "slot2" || as == "slot3") judged = {FileKind::Slot, as.back() - '1'};
  else if (!as.empty()) return usage();
  FileValue<Bytes> bytes = readFileAt(path, kMaxSaveToolInputBytes, ops_);
  if (!bytes) return fail(bytes.error());
  const std::string slotName = "slot " + intText(judged.slot + 1) + "'s file";
  // The game's own reading, then what the game does with what it read.
  const SaveFileRead read = readSaveBytes(*bytes, path);
  if (bytes->empty()) return fail("\"" + path + "\" is empty: the game passes over it and reads nothing from it.");
  const KindRule& rule = kindRule(judged.kind);
  if (!read.record) return fail(read.error + ". As " + (rule.title ? rule.title : slotName) + ", " + rule.notRead);
  const SaveData& r = *read.record;
  std::string verdict;
  switch (judged.kind) {
    case FileKind::Slot:
      if (const std::string why = notLoadedAsSlot(read, path, judged.slot); !why.empty())
        return fail(why +
                    ". It tries the slot's other file, and a slot none of whose files loads is kept aside as "
                    "damaged.");
      verdict = "the game loads it as " + slotName;
      break;
    case FileKind::Account:
      if (accountFileTooOld(r.gameVersionStored))
        return fail(path + ": an account file of version " + general(r.gameVersionStored) +
                    ", which the game deletes at the start, taking the slots from their own files.");
      verdict = "the game reads it as the account file: version " + general(r.gameVersionStored) + ", slots used " +
                slotsUsed(r) + ", first start " + (r.NewAccountStartBool != 0 ? "yes" : "no");
      break;
    case FileKind::Copy:
      verdict =
          "a whole character, which the game keeps aside before its next save replaces the copy file, unless "
          "a slot file or backup holds the same character";
      break;
  }
  warnBytesAfterEnd(err_, read, path);
  out_ << path << ": " << verdict << " (" << read.size << " bytes)\n";
  return 0;
}

// What `restore` reads of its command line: restore FILE --slot N
// [--data-dir DIR], the options in any order after FILE.
struct RestoreArgs {
  std::string file;
  std::optional<std::string> slot;
  std::optional<std::string> dataDir;
};

// The arguments, or what is wrong with them in `error`.
RestoreArgs restoreArgs(const std::vector<std::string>& args, std::string& error) {
  RestoreArgs r;
  for (size_t i = 1; i < args.size() && error.empty(); ++i) {
    const std::string& a = args[i];
    if (a == "--slot" || a == "--data-dir") {
      std::optional<std::string>& value = a == "--slot" ? r.slot : r.dataDir;
      if (value) error = a + " is given twice";
      else if (i + 1 >= args.size()) error = a + " needs a value";
      else value = args[++i];
    } else if (!a.empty() && a[0] == '-') {
      error = "unknown option " + a;
    } else if (!r.file.empty()) {
      error = "one FILE only, not \"" + r.file + "\" and \"" + a + "\"";
    } else {
      r.file = a;
    }
  }
  if (error.empty() && r.file.empty()) error = "no FILE";
  if (error.empty() && !r.slot) error = "--slot N is needed";
  if (error.empty() && *r.slot != "1" && *r.slot != "2" && *r.slot != "3")
    error = "--slot wants a character slot, 1, 2 or 3, not \"" + *r.slot + "\"";
  if (error.empty() && r.dataDir && r.dataDir->empty()) error = "--data-dir wants a folder";
  return r;
}

// One run of `restore`, a step at a time: FILE read and judged, the data
// folder opened and locked, the slot's files kept aside, FILE written as
// both of them, the slot's kept files held to their bound. Each step that
// refuses says why and returns false; the slot is then as it was.
class Restore {
 public:
  Restore(const RestoreArgs& args, std::ostream& out, std::ostream& err, const std::shared_ptr<DiskOps>& ops)
      : a_(args),
        slot_(args.slot->front() - '1'),
        slotText_("slot " + intText(slot_ + 1)),
        names_{slotBackupFile(slot_), slotMainFile(slot_)},
        out_(out),
        err_(err),
        ops_(ops ? ops : std::make_shared<DiskOps>()) {}

  int run() {
    if (!readFile() || !openFolder() || !keepSlotFiles() || !install()) return 1;
    holdToBound();
    out_ << slotText_ << " of " << disk_->folder().string() << " now holds the character of " << a_.file << " (in "
         << slotMainFile(slot_) << " and its backup " << slotBackupFile(slot_) << "): the next start loads it\n";
    return 0;
  }

 private:
  // The slot's files kept aside: `made` by this run, or found kept already.
  struct Keep {
    std::string name, kept;
    bool made = false;
  };

  bool fail(const std::string& message) {
    err_ << "ferrowind-save: " << message << "\n";
    return false;
  }
  bool refuse(const std::string& why) { return fail(why + ". Nothing was restored."); }

  // FILE first: a file that would not load is refused before the data
  // folder is touched.
  bool readFile() {
    // FILE itself, by the device and inode of the descriptor its bytes
    // were read through: a kept file of the folder under its own name or
    // reached by another path (a link to the folder, a second name
    // elsewhere) is not removed with the slot's oldest kept files, whatever
    // the path leads to once read.
    FileValue<Bytes> bytes = readFileAt(a_.file, kMaxSaveToolInputBytes, ops_, &source_);
    if (!bytes) return refuse(bytes.error());
    bytes_ = std::move(*bytes);
    const SaveFileRead read = readSaveBytes(bytes_, a_.file);
    if (std::string why = notLoadedAsSlot(read, a_.file, slot_); !why.empty()) {
      if (const KindRule& named = kindRule(fileOfName(std::filesystem::path(a_.file).filename().string()).kind);
          !named.holdsCharacter)
        why += std::string(" (it is named as ") + named.title + ", which holds no character)";
      return refuse(why);
    }
    // A record carries the save version of the slot it was saved in only.
    // In another slot the load takes it for a save from before slots had
    // versions, and that version's fix-ups change the character.
    const SaveData& r = *read.record;
    const float versions[] = {r.gameVersionStoredCone, r.gameVersionStoredCtwo, r.gameVersionStoredCthree};
    if (versions[slot_] <= saveVersion::unversionedSlot)
      for (int32_t saved = 0; saved < 3; ++saved)
        if (versions[saved] > saveVersion::unversionedSlot)
          return refuse(a_.file + ": saved as slot " + intText(saved + 1) + "'s character; as " + slotText_ +
                        "'s the game takes it for a save of an old version (its " + slotText_ + " version is " +
                        general(versions[slot_]) + ") and its fix-ups change the character: restore it with --slot " +
                        intText(saved + 1));
    warnBytesAfterEnd(err_, read, a_.file);
    return true;
  }

  // The data folder, the game's own unless named, opened as the game opens
  // it and held, as a game holds it, until the tool ends: no game starts
  // on the folder half-way through.
  bool openFolder() {
    std::filesystem::path folder;
    if (a_.dataDir) {
      folder = *a_.dataDir;
    } else {
      FileValue<std::filesystem::path> found = DiskFileStore::defaultDataFolder();
      if (!found) return refuse("no data folder for saves: " + found.error());
      folder = *found;
    }
    // Reached by the game's own walk (".." taken by the path's text, links
    // of the player's followed), so that it is the folder the game plays
    // in. Only the game makes its data folder: a mistyped one would get a
    // character that no game looks for.
    if (!folder.empty()) disk_.emplace(folder, ops_, DiskFileStore::Missing::Leave);
    if (folder.empty() || disk_->folderError() == ENOENT || disk_->folderError() == ENOTDIR)
      return refuse("no data folder \"" + folder.string() +
                    "\": start the game once to make it, or name the game's folder with --data-dir");
    // A folder another user could have filled is not the game's to write.
    if (!disk_->folderRefusal().empty()) return refuse("the data folder is not used: " + disk_->folderRefusal());
    if (const int e = disk_->folderError())
      return refuse("cannot open the data folder " + disk_->folder().string() + ": " +
                    std::error_code(e, std::generic_category()).message());
    if (FileResult lock = disk_->lockFolder(); !lock)
      return refuse(lock.error + (lock.failure == FileFailure::Locked ? ": quit that game first" : ""));
    return true;
  }

  // The game's own keep of each of the slot's files, as the keep rule has
  // restore keep them. Its log lines go nowhere: the tool says what it
  // kept, and a refusal gives the keep's reason. It removes nothing: FILE
  // may be the oldest of the slot's kept files, and until both writes are
  // done it may be the only file that holds the character. Both files are
  // read before either is kept, so that a restore that stops at a keep can
  // tell that both are as they were, and one that cannot read a file has
  // kept nothing.
  bool keepSlotFiles() {
    FileStore& files = *disk_;
    for (size_t k = 0; k < 2; ++k) {
      const std::string& name = names_[k];
      const Presence there = files.exists(name);
      if (there.unknown()) return refuse(there.error());
      if (there.missing()) continue;
      // Held in memory to be put back, so no larger than an input.
      if (FileValue<uint64_t> n = files.size(name); n && *n > kMaxSaveToolInputBytes)
        return refuse(files.pathOf(name) + " holds " + std::to_string(*n) + " bytes, more than the tool reads (" +
                      std::to_string(kMaxSaveToolInputBytes) + "): move it out of the folder first");
      FileValue<Bytes> old = files.readAll(name);
      if (!old) return refuse(old.error());
      held_[k] = std::move(*old);
    }
    Log log = Log::capture();
    for (size_t k = 0; k < 2; ++k) {
      const std::string& name = names_[k];
      // One that holds FILE's bytes already (restored before) goes on
      // holding them.
      if (!held_[k] || *held_[k] == bytes_) continue;
      const std::string path = files.pathOf(name);
      const Bytes& old = *held_[k];
      const Held was = old.empty()                                                      ? Held::Empty
                       : notLoadedAsSlot(readSaveBytes(old, path), path, slot_).empty() ? Held::Whole
                                                                                        : Held::Damaged;
      const std::optional<SlotKeep> keep = restoreKeep(k == 0 ? SlotPart::Backup : SlotPart::Main, was);
      if (!keep) continue;
      const KeptAside kept = keepFileAside(files, log, name, keep->tag, keep->way);
      if (!kept.strayCopy.empty()) keeps_.push_back({name, kept.strayCopy, true});
      if (kept.kept.empty()) return giveUp(path + " could not be kept aside: " + kept.error);
      keeps_.push_back({name, kept.kept, kept.now});
    }
    return true;
  }

  // FILE's bytes over the backup and then the main file, so that both
  // hold the same record and the newer-copy rule has nothing to choose
  // between, whatever FILE's save stamp. A failure puts back what the slot
  // held where it changed (a write that failed after its rename included).
  bool install() {
    FileStore& files = *disk_;
    for (size_t k = 0; k < 2; ++k) {
      FileResult done = files.writeAtomic(names_[k], bytes_);
      if (done) continue;
      std::string notPutBack;
      for (size_t j = 0; j <= k; ++j) {
        if (asBefore(j)) continue;
        const FileResult undone = held_[j] ? files.writeAtomic(names_[j], *held_[j]) : files.remove(names_[j]);
        if (!undone) notPutBack += "; " + files.pathOf(names_[j]) + " could not be put back as it was: " + undone.error;
      }
      if (notPutBack.empty()) return giveUp(done.error);
      std::string keptText;
      for (const Keep& keep : keeps_) keptText += "; " + keptLine(keep);
      return fail(done.error + notPutBack + (keeps_.empty() ? "" : "; the slot's files were kept first: ") +
                  (keeps_.empty() ? "" : keptText.substr(2)));
    }
    for (const Keep& keep : keeps_)
      out_ << "kept " << disk_->pathOf(keep.name) << " as " << disk_->pathOf(keep.kept) << "\n";
    return true;
  }

  // Whether the slot's file k holds what it held before the restore (or
  // is still missing).
  bool asBefore(size_t k) {
    if (!held_[k]) return disk_->exists(names_[k]).missing();
    FileValue<Bytes> now = disk_->readAll(names_[k]);
    return now && *now == *held_[k];
  }
  std::string keptLine(const Keep& keep) { return disk_->pathOf(keep.name) + " kept as " + disk_->pathOf(keep.kept); }

  // A restore that stops once it has begun to keep the slot's files. The
  // keeps it made are copies of files still in place, which hold what they
  // held, so they go: the folder is as it was, as "Nothing was restored."
  // says. One that cannot go, or any when a slot file is not as it was, is
  // named, so that no file the tool made is left for the player to find.
  bool giveUp(const std::string& why) {
    const bool inPlace = asBefore(0) && asBefore(1);
    std::string stays;
    for (const Keep& keep : keeps_) {
      if (!keep.made) continue;
      const FileResult removed = inPlace ? disk_->remove(keep.kept) : FileResult::fail(FileFailure::Remove, "");
      if (removed) continue;
      stays +=
          "; " + keptLine(keep) + (removed.error.empty() ? "" : " (it could not be removed: " + removed.error + ")");
    }
    if (stays.empty()) return refuse(why);
    return fail(why + ". Nothing was restored, but the slot's files were kept first, and those keeps stay: " +
                stays.substr(2) + ".");
  }

  // Both written: the slot's files hold FILE's character, and its kept
  // files are held to the game's bound. What a line above names stays, and
  // so does FILE, and whatever cannot be told from it.
  void holdToBound() {
    FileStore& files = *disk_;
    const auto spare = [&](const std::string& name) {
      if (std::any_of(keeps_.begin(), keeps_.end(), [&](const Keep& keep) { return keep.kept == name; })) return true;
      struct stat st {};
      if (ops_->fstatat(disk_->folderDescriptor(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return true;
      return st.st_dev == source_.st_dev && st.st_ino == source_.st_ino;
    };
    // Each removal is said, and out of the tool, before it is made: a kill
    // between the two leaves a line naming a file that may still be there,
    // never a file gone that no line names.
    const std::string bound = keptBoundReason(names_[1]);
    removeKeptBeyondBound(
        files, names_[1], spare,
        {[&](const std::string& old) { out_ << "removing " << files.pathOf(old) << ": " << bound << std::endl; },
         [&](const std::string& old, const std::string& error) {
           err_ << "ferrowind-save: warning: " << files.pathOf(old) << " was not removed (" << bound << "): " << error
                << std::endl;
         }});
  }

  const RestoreArgs& a_;
  const int32_t slot_;
  const std::string slotText_;
  // The backup first: the main file is written last.
  const std::string names_[2];
  std::ostream& out_;
  std::ostream& err_;
  // The system calls (replaced in tests).
  const std::shared_ptr<DiskOps> ops_;

  Bytes bytes_;
  struct stat source_ {};
  std::optional<DiskFileStore> disk_;
  // What each of the slot's files held, put back when the install fails
  // half-way; none when it was not there.
  std::optional<Bytes> held_[2];
  std::vector<Keep> keeps_;
};

int Tool::restore(const std::vector<std::string>& args) {
  std::string wrong;
  const RestoreArgs a = restoreArgs(args, wrong);
  if (!wrong.empty()) {
    err_ << "ferrowind-save: restore: " << wrong << "\n";
    return usage();
  }
  return Restore(a, out_, err_, ops_).run();
}

bool Tool::readSave(const std::string& path, NrbfReadResult& r, size_t& size) {
  FileValue<Bytes> bytes = readFileAt(path, kMaxSaveToolInputBytes, ops_);
  if (!bytes) {
    fail(bytes.error());
    return false;
  }
  size = bytes->size();
  r = NrbfReader(root_).readAs(root_, *bytes);
  if (!r.ok()) {
    fail(path + ": does not read: " + r.error);
    return false;
  }
  // Bytes after the stream's end are damage (or something else written
  // over the file), not a save; a dump or a copy would hide them.
  if (r.bytesRead < size) {
    fail(path + ": " + std::to_string(size - r.bytesRead) + " bytes after the end of the stream (it ends at byte " +
         std::to_string(r.bytesRead) + " of " + std::to_string(size) + ")");
    return false;
  }
  return true;
}

int Tool::run(const std::vector<std::string>& args) {
  if (args.empty()) return usage();
  const std::string& cmd = args[0];
  if (args.size() == 1 && (cmd == "--help" || cmd == "-h" || cmd == "help")) {
    out_ << kUsage;
    return 0;
  }

  if (cmd == "csharp" && (args.size() == 2 || (args.size() == 4 && args[2] == "--without"))) {
    MirrorOptions options;
    if (args.size() == 4) {
      std::stringstream list(args[3]);
      for (std::string item; std::getline(list, item, ',');)
        if (!item.empty()) options.without.push_back(item);
      // A misspelt name would leave the member in and the mirror would not
      // be the older version asked for.
      const NrbfReader known(root_);
      for (const std::string& item : options.without) {
        const size_t dot = item.find('.');
        const ClassInfo* c =
            dot == std::string::npos ? nullptr : known.findClass(std::string_view(item).substr(0, dot));
        if (!c || !c->find(std::string_view(item).substr(dot + 1)))
          return fail("--without " + item + ": no record class reached from " + std::string(root_.name) +
                      " has that member (write Class.member)");
      }
    }
    const std::string cs = csharpMirror(root_, options);
    return write(args[1], std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(cs.data()), cs.size()));
  }

  if (cmd == "restore") return restore(args);
  if (cmd == "check" && args.size() == 2) return check(args[1], "");
  if (cmd == "check" && args.size() == 4 && args[2] == "--as") return check(args[1], args[3]);

  NrbfReadResult r;
  size_t size = 0;
  if (cmd == "dump" && args.size() == 2) {
    if (!readSave(args[1], r, size)) return 1;
    out_ << dump(root_, r.root.get());
    return 0;
  }

  if (cmd == "roundtrip" && args.size() == 3) {
    if (!readSave(args[1], r, size)) return 1;
    const std::vector<uint8_t> bytes = writeNrbf(root_, r.root.get());
    return write(args[2], bytes);
  }
  return usage();
}

}  // namespace

int runSaveTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                std::shared_ptr<DiskOps> ops) {
  try {
    return Tool(out, err, std::move(ops)).run(args);
  } catch (const std::exception& e) {
    // Out of memory and the like: said plainly, never an abort.
    err << "ferrowind-save: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace fw
