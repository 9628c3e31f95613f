#include "app/save_tool/SaveTool.h"

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/FileStore.h"
#include "platform/savefile/Nrbf.h"
#include "platform/savefile/NrbfMirror.h"
#include "platform/savefile/RecordDump.h"
#include "records/SaveData.h"

namespace fw {

namespace {

const char* const kUsage =
    "usage: ferrowind-save dump FILE         the canonical dump of a save file\n"
    "       ferrowind-save roundtrip IN OUT  reads IN and writes it again to OUT\n"
    "       ferrowind-save check FILE        whether FILE is one save record and nothing else, and why not\n"
    "       ferrowind-save csharp OUT [--without Class.member,...]\n"
    "                                        the C# mirror of the save record classes\n"
    "An input with bytes after its stream's end does not read, for every command.\n"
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

  std::ostream& out_;
  std::ostream& err_;
  std::shared_ptr<DiskOps> ops_;
  const ClassInfo& root_ = SaveData::classInfo();
};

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

  NrbfReadResult r;
  size_t size = 0;
  if ((cmd == "dump" || cmd == "check") && args.size() == 2) {
    if (!readSave(args[1], r, size)) return 1;
    if (cmd != "check") {
      out_ << dump(root_, r.root.get());
      return 0;
    }
    out_ << args[1] << ": reads as " << root_.name << " (" << size << " bytes)\n";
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
