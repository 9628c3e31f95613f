// ferrowind-save: looks into save files.
//
//   ferrowind-save dump FILE         the canonical dump of a save file
//   ferrowind-save roundtrip IN OUT  reads IN and writes it again to OUT
//   ferrowind-save check FILE        whether FILE reads as a save record, and why not
//   ferrowind-save csharp OUT [--without Class.member,...]
//                                    the C# mirror of the save record classes
//
// Exit code 0 on success, 1 when a file does not read or cannot be written,
// 2 on a wrong command line.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/savefile/Nrbf.h"
#include "platform/savefile/NrbfMirror.h"
#include "platform/savefile/RecordDump.h"
#include "records/SaveData.h"

namespace {

int usage() {
  std::cerr << "usage: ferrowind-save dump FILE | roundtrip IN OUT | check FILE |\n"
               "                      csharp OUT [--without Class.member,...]\n";
  return 2;
}

bool readFile(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Writes beside the target and renames over it, so a failure never leaves a
// half-written file under the target's name.
bool writeFile(const std::string& path, const void* data, size_t size) {
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.flush();
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) std::filesystem::remove(tmp, ec);
  return !ec;
}

// Reads a save file; prints why not and returns false when it does not read.
bool readSave(const std::string& path, const fw::ClassInfo& root, fw::NrbfReadResult& r, size_t& size) {
  std::vector<uint8_t> bytes;
  if (!readFile(path, bytes)) {
    std::cerr << path << ": cannot read: " << std::strerror(errno) << "\n";
    return false;
  }
  size = bytes.size();
  r = fw::NrbfReader(root).readAs(root, bytes);
  if (!r.ok()) std::cerr << path << ": does not read: " << r.error << "\n";
  return r.ok();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage();
  const fw::ClassInfo& root = fw::SaveData::classInfo();
  const std::string& cmd = args[0];

  if (cmd == "csharp" && (args.size() == 2 || (args.size() == 4 && args[2] == "--without"))) {
    fw::MirrorOptions options;
    if (args.size() == 4) {
      std::stringstream list(args[3]);
      for (std::string item; std::getline(list, item, ',');)
        if (!item.empty()) options.without.push_back(item);
    }
    std::string cs = fw::csharpMirror(root, options);
    if (!writeFile(args[1], cs.data(), cs.size())) {
      std::cerr << args[1] << ": cannot write\n";
      return 1;
    }
    return 0;
  }

  fw::NrbfReadResult r;
  size_t size = 0;
  if ((cmd == "dump" || cmd == "check") && args.size() == 2) {
    if (!readSave(args[1], root, r, size)) return 1;
    if (cmd == "check") {
      std::cout << args[1] << ": reads as " << root.name << " (" << r.bytesRead << " of " << size
                << " bytes)\n";
    } else {
      std::string text = fw::dump(root, r.root.get());
      std::fwrite(text.data(), 1, text.size(), stdout);
    }
    return 0;
  }

  if (cmd == "roundtrip" && args.size() == 3) {
    if (!readSave(args[1], root, r, size)) return 1;
    std::vector<uint8_t> out = fw::writeNrbf(root, r.root.get());
    if (!writeFile(args[2], out.data(), out.size())) {
      std::cerr << args[2] << ": cannot write\n";
      return 1;
    }
    return 0;
  }
  return usage();
}
