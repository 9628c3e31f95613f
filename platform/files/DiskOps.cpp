#include "platform/files/DiskOps.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>

#include "platform/files/FileNames.h"

namespace fw {

int DiskOps::openat(int dirFd, const char* path, int flags, mode_t mode) { return ::openat(dirFd, path, flags, mode); }
ssize_t DiskOps::write(int fd, const void* data, size_t n) { return ::write(fd, data, n); }
ssize_t DiskOps::pread(int fd, void* out, size_t n, off_t offset) { return ::pread(fd, out, n, offset); }
int DiskOps::fstat(int fd, struct stat* st) { return ::fstat(fd, st); }
int DiskOps::fstatat(int dirFd, const char* path, struct stat* st, int flags) {
  return ::fstatat(dirFd, path, st, flags);
}
int DiskOps::fsync(int fd) { return ::fsync(fd); }
int DiskOps::ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int DiskOps::close(int fd) { return ::close(fd); }
int DiskOps::renameat(int fromDirFd, const char* from, int toDirFd, const char* to) {
  return ::renameat(fromDirFd, from, toDirFd, to);
}
int DiskOps::unlinkat(int dirFd, const char* path, int flags) { return ::unlinkat(dirFd, path, flags); }
int DiskOps::mkdirat(int dirFd, const char* path, mode_t mode) { return ::mkdirat(dirFd, path, mode); }
int DiskOps::flock(int fd, int operation) { return ::flock(fd, operation); }
int DiskOps::faccessat(int dirFd, const char* path, int mode, int flags) {
  return ::faccessat(dirFd, path, mode, flags);
}
ssize_t DiskOps::readlinkat(int dirFd, const char* path, char* out, size_t n) {
  return ::readlinkat(dirFd, path, out, n);
}
ssize_t DiskOps::fgetxattr(int fd, const char* name, void* out, size_t n) { return ::fgetxattr(fd, name, out, n); }

namespace {

// Runs a reentrant lookup of the user or group database (getpwuid_r and
// the like) with a buffer grown until the entry fits, up to a size past
// which the entry is taken for unreadable; the lookup's result, an errno.
int withRoom(const std::function<int(std::vector<char>&)>& lookup) {
  constexpr size_t kMaxEntryBuffer = 1 << 20;
  std::vector<char> buffer(4096);
  int err = 0;
  while ((err = lookup(buffer)) == ERANGE && buffer.size() < kMaxEntryBuffer) buffer.resize(buffer.size() * 2);
  return err;
}

DiskOps::User userOf(const struct passwd& entry) { return DiskOps::User{entry.pw_name, entry.pw_uid, entry.pw_gid}; }

}  // namespace

std::optional<DiskOps::User> DiskOps::user(uid_t uid) {
  std::optional<User> user;
  withRoom([&](std::vector<char>& buffer) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    const int err = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
    if (err == 0 && found) user = userOf(entry);
    return err;
  });
  return user;
}

std::optional<std::vector<std::string>> DiskOps::groupMembers(gid_t gid) {
  std::optional<std::vector<std::string>> members;
  withRoom([&](std::vector<char>& buffer) {
    struct group entry {};
    struct group* found = nullptr;
    const int err = ::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found);
    if (err != 0 || !found) return err;
    members.emplace();
    for (char** member = entry.gr_mem; member && *member; ++member) members->emplace_back(*member);
    return 0;
  });
  return members;
}

std::optional<std::vector<DiskOps::User>> DiskOps::users() {
  // The file on a stream of its own: getpwent's place in the database is
  // one for the whole process, so two threads listing at once would each
  // see only part of it.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen("/etc/passwd", "re"), &std::fclose);
  if (!file) return std::nullopt;
  std::vector<User> all;
  for (;;) {
    std::optional<User> next;
    // A line too long for the buffer is read again from its start.
    const int err = withRoom([&](std::vector<char>& buffer) {
      struct passwd entry {};
      struct passwd* found = nullptr;
      const int e = ::fgetpwent_r(file.get(), &entry, buffer.data(), buffer.size(), &found);
      if (e == 0 && found) next = userOf(entry);
      return e;
    });
    if (err == ENOENT) return all;
    if (err != 0 || !next) return std::nullopt;
    all.push_back(std::move(*next));
  }
}

DIR* DiskOps::fdopendir(int fd) { return ::fdopendir(fd); }
struct dirent* DiskOps::readdir(DIR* dir) {
  return ::readdir(dir);
}
int DiskOps::closedir(DIR* dir) { return ::closedir(dir); }

namespace files {

bool writeFull(DiskOps& ops, int fd, const uint8_t* data, size_t n, std::string& err) {
  while (n > 0) {
    ssize_t r = ops.write(fd, data, n);
    if (r < 0) {
      if (errno == EINTR) continue;
      err = errnoText(errno);
      return false;
    }
    if (r == 0) {
      err = "the disk took no more bytes";
      return false;
    }
    data += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

bool preadFull(DiskOps& ops, int fd, uint8_t* out, size_t n, uint64_t offset, std::string& err) {
  while (n > 0) {
    ssize_t r = ops.pread(fd, out, n, static_cast<off_t>(offset));
    if (r < 0) {
      if (errno == EINTR) continue;
      err = errnoText(errno);
      return false;
    }
    if (r == 0) {
      err = "the file ended early (it changed while it was read)";
      return false;
    }
    out += r;
    offset += static_cast<uint64_t>(r);
    n -= static_cast<size_t>(r);
  }
  return true;
}

}  // namespace files

}  // namespace fw
