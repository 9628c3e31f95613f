// A store that passes everything to another, except the faults a test
// arms: the next create, write, replace, read, rename or remove breaks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/FileStore.h"
#include "platform/files/MemoryFileStore.h"

namespace fw {

// Passes everything to another store, except that each armed fault strikes
// the next operation of its kind once.
class FaultyFileStore final : public FileStore {
 public:
  // Leaves the temporary a write killed half-way leaves: the file `name`
  // names, with the bytes written so far.
  using LeaveTemporary = std::function<void(const std::string& name, const Bytes& partial)>;

  // `leave` puts in place what a killed write leaves behind (temporariesIn);
  // without it, a killed write leaves nothing.
  explicit FaultyFileStore(FileStore& inner, LeaveTemporary leave = nullptr)
      : inner_(inner), leave_(std::move(leave)) {}

  // The next write cannot create its temporary file.
  void failNextCreate() { failCreate_ = true; }
  // The next write's sink fails after n bytes (a full disk); the writer goes
  // on, and the temporary is removed.
  void failWriteAfter(uint64_t n) { failWriteAt_ = n; }
  // The next write dies after n bytes, as a killed process would: the
  // partial temporary stays (where `leave` puts it) and is never renamed.
  void crashWriteAfter(uint64_t n) { crashAt_ = n; }
  // The next commit cannot put the temporary in place.
  void failNextReplace() { failReplace_ = true; }
  // The next readAll or open fails as an unreadable file would.
  void failNextRead() { failRead_ = true; }
  // The next rename fails, as a store that cannot move a file does.
  void failNextRename() { failRename_ = true; }
  // The next remove fails, as a file the folder's owner guards does.
  void failNextRemove() { failRemove_ = true; }
  // Called with each name a remove is asked for, before it is passed on
  // (or fails): what was said by then was said before the file went.
  void beforeRemove(std::function<void(std::string_view)> look) { beforeRemove_ = std::move(look); }

  FileValue<Bytes> readAll(std::string_view name) override;
  FileValue<std::unique_ptr<ByteSource>> open(std::string_view name) override;
  Presence exists(std::string_view name) override { return inner_.exists(name); }
  FileValue<uint64_t> size(std::string_view name) override { return inner_.size(name); }
  FileResult remove(std::string_view name) override;
  FileValue<std::vector<std::string>> list(std::string_view folder = "") override { return inner_.list(folder); }
  FileValue<std::unique_ptr<AtomicWrite>> beginWrite(std::string_view name) override;
  FileResult rename(std::string_view from, std::string_view to) override;
  bool isLink(std::string_view name) override { return inner_.isLink(name); }
  FileValue<uint64_t> nameCount(std::string_view name) override { return inner_.nameCount(name); }
  std::string pathOf(std::string_view name) override { return inner_.pathOf(name); }
  FileResult checkFolder() override { return inner_.checkFolder(); }

 private:
  class Write;
  bool takeReadFault();

  FileStore& inner_;
  LeaveTemporary leave_;
  bool failCreate_ = false;
  bool failReplace_ = false;
  bool failRead_ = false;
  bool failRename_ = false;
  bool failRemove_ = false;
  std::function<void(std::string_view)> beforeRemove_;
  std::optional<uint64_t> failWriteAt_;
  std::optional<uint64_t> crashAt_;
};

// A killed write's temporary, named as the store names its temporaries:
// among the memory files `files`, or in the data folder `folder` on disk.
FaultyFileStore::LeaveTemporary temporariesIn(std::shared_ptr<MemoryFiles> files);
FaultyFileStore::LeaveTemporary temporariesIn(std::filesystem::path folder);

}  // namespace fw
