#include "app/save_tool/SaveTool.h"

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "persistence/SaveLoadController.h"
#include "persistence/SlotFiles.h"
#include "platform/core/NumberText.h"
#include "platform/core/Platform.h"
#include "platform/files/FileStore.h"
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
    "       ferrowind-save csharp OUT [--without Class.member,...]\n"
    "                                        the C# mirror of the save record classes\n"
    "check judges FILE as the kind of file its name is in the data folder (GameDataInfo.dat and its\n"
    "backup: the account; GameDataInfoMain.dat: the copy file; a slot's files: that slot's), a file\n"
    "kept aside as the file it would be put back over, and any other as slot 1's file; --as chooses.\n"
    "It reads as the game reads, and a file with bytes after its stream's end passes with a warning,\n"
    "as the game loads it. dump and roundtrip refuse such a file.\n"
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

  std::ostream& out_;
  std::ostream& err_;
  std::shared_ptr<DiskOps> ops_;
  const ClassInfo& root_ = SaveData::classInfo();
};

// The kinds of file the game reads differently.
enum class Kind { Slot, Account, Copy };
struct Judged {
  Kind kind = Kind::Slot;
  int32_t slot = 0;  // of a slot file
};

// The kind a file's name is in the data folder. A kept file ("-damaged-N",
// "-kept-N") is judged as the file it would be put back over: the kept
// copy file over a slot's. Any other name is slot 1's file.
Judged kindOfName(std::string name) {
  for (const char* tag : {"-damaged-", "-kept-"})
    if (const size_t at = name.rfind(tag); at != std::string::npos) {
      const bool copy = name.substr(0, at) == "GameDataInfoMain";
      name = copy ? "" : name.substr(0, at) + ".dat";
    }
  if (name == "GameDataInfo.dat" || name == "GameDataInfoB.dat") return {Kind::Account};
  if (name == "GameDataInfoMain.dat") return {Kind::Copy};
  for (int32_t k = 0; k < 3; ++k)
    if (name == slotMainFile(k) || name == slotBackupFile(k)) return {Kind::Slot, k};
  return {Kind::Slot, 0};
}

// What the slot load makes of a record that read, in a game of its own:
// "" when it loads, else why not.
std::string loadsAsSlot(const Ref<SaveData>& record, int32_t slot) {
  Game game(Platform::forTests());
  buildGameScene(game);
  game.gameController().selectedCharacter = slot;
  return game.saveLoadController().loadRecord(record);
}

std::string slotsUsed(const SaveData& r) {
  std::string used;
  const bool flags[] = {r.charone, r.chartwo, r.charthree};
  for (int32_t k = 0; k < 3; ++k)
    if (flags[k]) used += (used.empty() ? "" : ", ") + intText(k + 1);
  return used.empty() ? "none" : used;
}

int Tool::check(const std::string& path, const std::string& as) {
  Judged judged = kindOfName(std::filesystem::path(path).filename().string());
  if (as == "account") judged = {Kind::Account};
  else if (as == "copy") judged = {Kind::Copy};
  else if (as == "slot1" || as == "slot2" || as == "slot3") judged = {Kind::Slot, as.back() - '1'};
  else if (!as.empty()) return usage();
  FileValue<Bytes> bytes = readFileAt(path, kMaxSaveToolInputBytes, ops_);
  if (!bytes) return fail(bytes.error());
  const std::string slotName = "slot " + intText(judged.slot + 1) + "'s file";
  // The game's own reading, then what the game does with what it read.
  const SaveFileRead read = readSaveBytes(*bytes, path);
  if (bytes->empty()) return fail("\"" + path + "\" is empty: the game passes over it and reads nothing from it.");
  if (!read.record) {
    std::string then = ". As " + slotName +
                       ", the game does not load it: it tries the slot's other file, and a slot none of whose files "
                       "loads is kept aside as damaged.";
    if (judged.kind == Kind::Account)
      then =
          ". As the account file, the game does not read it: it goes by the account backup, and without one "
          "that reads, keeps this file aside as damaged and takes the slots from their own files.";
    if (judged.kind == Kind::Copy) then = ". As the copy file, the game says so and its next save replaces it.";
    return fail(read.error + then);
  }
  const SaveData& r = *read.record;
  std::string verdict;
  switch (judged.kind) {
    case Kind::Slot:
      if (const std::string why = loadsAsSlot(read.record, judged.slot); !why.empty())
        return fail(path + ": the game does not load it as " + slotName + ": " + why +
                    ". It tries the slot's other file, and a slot none of whose files loads is kept aside as "
                    "damaged.");
      verdict = "the game loads it as " + slotName;
      break;
    case Kind::Account:
      if (accountFileTooOld(r.gameVersionStored))
        return fail(path + ": an account file of version " + general(r.gameVersionStored) +
                    ", which the game deletes at the start, taking the slots from their own files.");
      verdict = "the game reads it as the account file: version " + general(r.gameVersionStored) + ", slots used " +
                slotsUsed(r) + ", first start " + (r.NewAccountStartBool != 0 ? "yes" : "no");
      break;
    case Kind::Copy:
      verdict =
          "a whole character, which the game keeps aside before its next save replaces the copy file, unless "
          "a slot file or backup holds the same character";
      break;
  }
  if (read.bytesAfterEnd() > 0)
    err_ << "ferrowind-save: warning: " << path << ": " << read.bytesAfterEnd()
         << " bytes after the end of the stream (it ends at byte " << read.streamEnd << " of " << read.size
         << "); the game reads the file all the same and leaves them unread\n";
  out_ << path << ": " << verdict << " (" << read.size << " bytes)\n";
  return 0;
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
