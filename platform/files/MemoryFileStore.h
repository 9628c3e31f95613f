// Files in memory: what the game keeps where it has no disk, and the
// tests' fast store.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/FileStore.h"

namespace fw {

class MemoryFileStore final : public FileStore {
 public:
  FileValue<Bytes> readAll(std::string_view name) override;
  FileValue<std::unique_ptr<ByteSource>> open(std::string_view name) override;
  bool exists(std::string_view name) override;
  FileValue<uint64_t> size(std::string_view name) override;
  FileResult remove(std::string_view name) override;
  FileValue<std::vector<std::string>> list(std::string_view folder = "") override;
  FileValue<std::unique_ptr<AtomicWrite>> beginWrite(std::string_view name) override;
  FileResult rename(std::string_view from, std::string_view to) override;
  // A file in memory has one name.
  FileValue<uint64_t> nameCount(std::string_view name) override;

  // Every stored name, temporaries included, sorted (tests).
  std::vector<std::string> allNames() const;

 private:
  class Write;
  struct Shared {
    std::mutex mutex;
    std::map<std::string, Bytes> files;
    uint64_t tempCounter = 0;
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace fw
