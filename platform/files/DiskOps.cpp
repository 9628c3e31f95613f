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

const char* databasePath(DiskOps::DatabaseFile which) {
  return which == DiskOps::DatabaseFile::Users ? "/etc/passwd" : "/etc/group";
}

// Calls each(entry) for every entry of the user or group file `which`,
// read by `next` (fgetpwent_r, fgetgrent_r) on a stream of its own:
// getpwent's and getgrent's place in the database is one for the whole
// process, so two threads listing at once would each see only part of it.
// Whether the file was read whole.
template <class Entry>
bool eachLineOf(DiskOps& ops, DiskOps::DatabaseFile which, int (*next)(FILE*, Entry*, char*, size_t, Entry**),
                const std::function<void(const Entry&)>& each) {
  const int fd = ops.openDatabase(which);
  if (fd < 0) return false;
  std::unique_ptr<FILE, int (*)(FILE*)> file(::fdopen(fd, "r"), &std::fclose);
  if (!file) {
    ::close(fd);
    return false;
  }
  for (;;) {
    Entry entry{};
    bool read = false;
    // A line too long for the buffer is read again from its start.
    const int err = withRoom([&](std::vector<char>& buffer) {
      Entry* found = nullptr;
      const int e = next(file.get(), &entry, buffer.data(), buffer.size(), &found);
      if (e == 0 && found) {
        // The entry's strings live in the buffer, which a retry replaces.
        each(entry);
        read = true;
      }
      return e;
    });
    if (err == ENOENT) return true;
    if (err != 0 || !read) return false;
  }
}

}  // namespace

int DiskOps::getgroups(int size, gid_t* list) { return ::getgroups(size, list); }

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

std::optional<std::vector<DiskOps::Group>> DiskOps::groups(gid_t gid) {
  std::vector<Group> found;
  const bool whole =
      eachLineOf<struct group>(*this, DatabaseFile::Groups, &::fgetgrent_r, [&](const struct group& entry) {
        if (entry.gr_gid != gid) return;
        Group& group = found.emplace_back(Group{entry.gr_name, {}});
        for (char** member = entry.gr_mem; member && *member; ++member) group.members.emplace_back(*member);
      });
  if (!whole) return std::nullopt;
  return found;
}

std::optional<std::vector<DiskOps::User>> DiskOps::users() {
  std::vector<User> all;
  const bool whole = eachLineOf<struct passwd>(*this, DatabaseFile::Users, &::fgetpwent_r,
                                               [&](const struct passwd& entry) { all.push_back(userOf(entry)); });
  if (!whole) return std::nullopt;
  return all;
}

int DiskOps::openDatabase(DatabaseFile which) { return ::open(databasePath(which), O_RDONLY | O_CLOEXEC); }
int DiskOps::statDatabase(DatabaseFile which, struct stat* st) { return ::stat(databasePath(which), st); }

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
