// A system-call layer that shows chosen files and folders as fstat of
// their opened descriptor would for another user's, or for one open to
// others, so that tests of the refusals need no second user.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/files/FileStore.h"

namespace fw::test {

class SeenAsOps final : public DiskOps {
 public:
  struct Seen {
    std::optional<uid_t> owner;
    std::optional<mode_t> mode;  // the permission bits, 07777
  };
  // Keyed by the last part of the path it was opened by ("localcloud").
  void show(const std::string& name, Seen seen) {
    std::lock_guard lock(mutex_);
    seen_[name] = seen;
  }

  int openat(int dirFd, const char* path, int flags, mode_t mode) override {
    const int fd = DiskOps::openat(dirFd, path, flags, mode);
    std::lock_guard lock(mutex_);
    if (fd >= 0) opened_[fd] = std::filesystem::path(path).filename().string();
    return fd;
  }
  int close(int fd) override {
    forget(fd);
    return DiskOps::close(fd);
  }
  int closedir(DIR* dir) override {
    forget(::dirfd(dir));
    return DiskOps::closedir(dir);
  }
  int fstat(int fd, struct stat* st) override {
    const int r = DiskOps::fstat(fd, st);
    std::lock_guard lock(mutex_);
    const auto name = opened_.find(fd);
    if (r != 0 || name == opened_.end()) return r;
    const auto seen = seen_.find(name->second);
    if (seen == seen_.end()) return r;
    if (seen->second.owner) st->st_uid = *seen->second.owner;
    if (seen->second.mode) st->st_mode = (st->st_mode & S_IFMT) | *seen->second.mode;
    return r;
  }

 private:
  void forget(int fd) {
    std::lock_guard lock(mutex_);
    opened_.erase(fd);
  }

  std::mutex mutex_;
  std::map<std::string, Seen> seen_;
  // The open descriptors' names.
  std::map<int, std::string> opened_;
};

}  // namespace fw::test
