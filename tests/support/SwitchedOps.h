// A system-call layer that a test points at another once a store is open:
// each call goes to the layer it was given last (the system's at first), so
// that a fault strikes only what the store does after it is armed.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/files/DiskOps.h"

namespace fw::test {

// Each override looks up the current target and forwards its arguments unchanged. The lock covers
// only the lookup, not the call, so a slow call holds up neither other threads nor use(); a call
// already under way when use() runs finishes in the layer it began with. A virtual call of DiskOps
// without an override here would run the base version and miss the target.
class SwitchedOps final : public DiskOps {
 public:
  // From the next call on, `ops`; null: the system's.
  void use(std::shared_ptr<DiskOps> ops) {
    // If no call still holds the old layer, it is destroyed under this lock, so its destructor
    // must not call back into this object.
    std::lock_guard lock(mutex_);
    // to_ is never left null, so the forwarders need no check. A layer that forwards to this
    // object must not be given here: the calls would go round without end.
    to_ = ops ? std::move(ops) : std::make_shared<DiskOps>();
  }

  int openat(int dirFd, const char* path, int flags, mode_t mode) override {
    return to()->openat(dirFd, path, flags, mode);
  }
  ssize_t write(int fd, const void* data, size_t n) override { return to()->write(fd, data, n); }
  ssize_t pread(int fd, void* out, size_t n, off_t offset) override { return to()->pread(fd, out, n, offset); }
  int fstat(int fd, struct stat* st) override { return to()->fstat(fd, st); }
  int fstatat(int dirFd, const char* path, struct stat* st, int flags) override {
    return to()->fstatat(dirFd, path, st, flags);
  }
  int fsync(int fd) override { return to()->fsync(fd); }
  int ftruncate(int fd, off_t length) override { return to()->ftruncate(fd, length); }
  int close(int fd) override { return to()->close(fd); }
  int renameat(int fromDirFd, const char* from, int toDirFd, const char* to) override {
    // The parameter `to` hides the member function, hence this->.
    return this->to()->renameat(fromDirFd, from, toDirFd, to);
  }
  int unlinkat(int dirFd, const char* path, int flags) override { return to()->unlinkat(dirFd, path, flags); }
  int mkdirat(int dirFd, const char* path, mode_t mode) override { return to()->mkdirat(dirFd, path, mode); }
  int flock(int fd, int operation) override { return to()->flock(fd, operation); }
  int faccessat(int dirFd, const char* path, int mode, int flags) override {
    return to()->faccessat(dirFd, path, mode, flags);
  }
  ssize_t readlinkat(int dirFd, const char* path, char* out, size_t n) override {
    return to()->readlinkat(dirFd, path, out, n);
  }
  ssize_t fgetxattr(int fd, const char* name, void* out, size_t n) override {
    return to()->fgetxattr(fd, name, out, n);
  }
  int getgroups(int size, gid_t* list) override { return to()->getgroups(size, list); }
  std::optional<User> user(uid_t uid) override { return to()->user(uid); }
  std::optional<std::vector<Group>> groups(gid_t gid) override { return to()->groups(gid); }
  std::optional<std::vector<User>> users() override { return to()->users(); }
  int openDatabase(DatabaseFile which) override { return to()->openDatabase(which); }
  int statDatabase(DatabaseFile which, struct stat* st) override { return to()->statDatabase(which, st); }
  // The target is looked up anew for each call, so a descriptor or directory stream opened through
  // one layer may be read or closed through the next. Layers used in turn must therefore accept
  // each other's handles.
  DIR* fdopendir(int fd) override { return to()->fdopendir(fd); }
  struct dirent* readdir(DIR* dir) override {
    return to()->readdir(dir);
  }
  int closedir(DIR* dir) override { return to()->closedir(dir); }

 private:
  // Returns a shared copy, not a reference: the temporary lives until the forwarded call has
  // returned, which keeps the layer alive even if use() replaces it meanwhile.
  std::shared_ptr<DiskOps> to() const {
    std::lock_guard lock(mutex_);
    return to_;
  }

  // Mutable, since to() is const and still has to lock.
  mutable std::mutex mutex_;
  std::shared_ptr<DiskOps> to_ = std::make_shared<DiskOps>();
};

}  // namespace fw::test
