/*
 * Serves the file store's calls from a map of names to bytes that several stores may share,
 * holding its mutex around each use of the map. A name is first put in its normal form; one that
 * has none ends the call with a failure, or in exists with the answer none. A write gathers its
 * bytes apart from the map, where an empty temporary entry stands for it, and reaches its target
 * only when committed.
 */
#include "platform/files/MemoryFileStore.h"

#include <cerrno>

#include "platform/files/FileNames.h"

namespace fw {

using files::describeName;
using files::errnoText;
using files::tempNameFor;

// Its destructor drops a write that was neither committed nor discarded. It shares the files
// themselves, so it may outlive the store that began it.
class MemoryFileStore::Write final : public AtomicWrite {
 public:
  Write(std::shared_ptr<MemoryFiles> shared, std::string temp, std::string target)
      : shared_(std::move(shared)), temp_(std::move(temp)), target_(std::move(target)) {}
  ~Write() override {
    if (!done_) discard();
  }

  ByteSink& sink() override { return sink_; }

  // The temporary goes and the new bytes come in under one lock, so a reader finds the old
  // contents or the whole new ones. An existing target is replaced; a second call fails.
  FileResult commit() override {
    if (done_)
      return FileResult::fail(FileFailure::Write, "the write of " + describeName(target_) + " has already finished");
    if (!sink_.ok()) {
      discard();
      return FileResult::fail(FileFailure::Write, sink_.error());
    }
    done_ = true;
    std::lock_guard lock(shared_->mutex);
    shared_->files.erase(temp_);
    shared_->files[target_] = sink_.release();
    return FileResult::success();
  }

 private:
  // Takes the mutex itself, so the caller must not hold it.
  void discard() {
    done_ = true;
    std::lock_guard lock(shared_->mutex);
    shared_->files.erase(temp_);
  }
  std::shared_ptr<MemoryFiles> shared_;
  std::string temp_, target_;
  MemorySink sink_;
  bool done_ = false;
};

FileValue<Bytes> MemoryFileStore::readAll(std::string_view name) {
  auto rel = normalizeName(name);
  if (!rel) return rel.result();
  std::lock_guard lock(shared_->mutex);
  auto it = shared_->files.find(*rel);
  if (it == shared_->files.end()) return FileResult::fail(FileFailure::NotFound, "no file " + describeName(name));
  return it->second;
}

FileValue<std::unique_ptr<ByteSource>> MemoryFileStore::open(std::string_view name) {
  auto bytes = readAll(name);
  if (!bytes) return bytes.result();
  return std::unique_ptr<ByteSource>(std::make_unique<MemorySource>(std::move(*bytes)));
}

Presence MemoryFileStore::exists(std::string_view name) {
  auto rel = normalizeName(name);
  if (!rel) return Presence::none();
  std::lock_guard lock(shared_->mutex);
  return shared_->files.count(*rel) != 0 ? Presence::file() : Presence::none();
}

FileValue<uint64_t> MemoryFileStore::size(std::string_view name) {
  auto rel = normalizeName(name);
  if (!rel) return rel.result();
  std::lock_guard lock(shared_->mutex);
  auto it = shared_->files.find(*rel);
  if (it == shared_->files.end()) return FileResult::fail(FileFailure::NotFound, "no file " + describeName(name));
  return static_cast<uint64_t>(it->second.size());
}

// Removing a file that is not there succeeds.
FileResult MemoryFileStore::remove(std::string_view name) {
  auto rel = normalizeName(name);
  if (!rel) return rel.result();
  std::lock_guard lock(shared_->mutex);
  shared_->files.erase(*rel);
  return FileResult::success();
}

// Gives only the files directly in the folder: for "saves", the prefix "saves/" takes "saves/a"
// and passes over "saves/old/b", which has a further slash. A folder without files gives an empty
// list, not a failure.
FileValue<std::vector<std::string>> MemoryFileStore::list(std::string_view folder) {
  std::string prefix;
  if (!folder.empty() && folder != "/") {
    auto rel = normalizeName(folder);
    if (!rel) return rel.result();
    prefix = *rel + "/";
  }
  std::vector<std::string> names;
  std::lock_guard lock(shared_->mutex);
  for (const auto& [name, bytes] : shared_->files) {
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    if (name.find('/', prefix.size()) != std::string::npos) continue;
    if (normalizeName(name)) names.push_back(name);
  }
  return names;  // std::map keeps them sorted
}

FileValue<std::unique_ptr<AtomicWrite>> MemoryFileStore::beginWrite(std::string_view name) {
  auto rel = normalizeName(name);
  if (!rel) return rel.result();
  std::lock_guard lock(shared_->mutex);
  // The counter moves on under the lock, so two writes of one name under way get different
  // numbers; the later commit wins.
  std::string temp = tempNameFor(*rel, 0, shared_->tempCounter++);
  shared_->files[temp] = Bytes();
  return std::unique_ptr<AtomicWrite>(std::make_unique<Write>(shared_, temp, *rel));
}

FileResult MemoryFileStore::rename(std::string_view from, std::string_view to) {
  auto source = normalizeName(from);
  if (!source) return source.result();
  auto target = normalizeName(to);
  if (!target) return target.result();
  std::lock_guard lock(shared_->mutex);
  auto it = shared_->files.find(*source);
  if (it == shared_->files.end()) return FileResult::fail(FileFailure::NotFound, "no file " + describeName(from));
  // A file renamed to its own name fails here too, as it is found as its own target.
  if (shared_->files.count(*target))
    return FileResult::fail(FileFailure::Replace, "could not move " + describeName(from) + " to " + describeName(to) +
                                                      ": " + errnoText(EEXIST));
  // Adding to a std::map leaves its iterators valid, so `it` still points at the source here.
  shared_->files[*target] = std::move(it->second);
  shared_->files.erase(*source);
  return FileResult::success();
}

FileValue<uint64_t> MemoryFileStore::nameCount(std::string_view name) {
  auto rel = normalizeName(name);
  if (!rel) return rel.result();
  // exists locks the mutex, so it must not be held here.
  if (!exists(*rel).there()) return FileResult::fail(FileFailure::NotFound, "no file " + describeName(name));
  return uint64_t{1};
}

}  // namespace fw
