// Files in memory: what the game keeps where it has no disk, and the
// tests' fast store.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/FileStore.h"

namespace fw {

// What a memory store holds: each file by its normal name, with the
// temporaries of the writes under way. Stores made on one share its files.
struct MemoryFiles {
  std::mutex mutex;
  std::map<std::string, Bytes> files;
  uint64_t tempCounter = 0;
};

class MemoryFileStore final : public FileStore {
 public:
  // On files of its own, or on `files`, which whoever else holds them sees.
  explicit MemoryFileStore(std::shared_ptr<MemoryFiles> files = std::make_shared<MemoryFiles>())
      : shared_(std::move(files)) {}

  FileValue<Bytes> readAll(std::string_view name) override;
  FileValue<std::unique_ptr<ByteSource>> open(std::string_view name) override;
  Presence exists(std::string_view name) override;
  FileValue<uint64_t> size(std::string_view name) override;
  FileResult remove(std::string_view name) override;
  FileValue<std::vector<std::string>> list(std::string_view folder = "") override;
  FileValue<std::unique_ptr<AtomicWrite>> beginWrite(std::string_view name) override;
  FileResult rename(std::string_view from, std::string_view to) override;
  // A file in memory has one name.
  FileValue<uint64_t> nameCount(std::string_view name) override;

 private:
  class Write;
  std::shared_ptr<MemoryFiles> shared_;
};

}  // namespace fw
