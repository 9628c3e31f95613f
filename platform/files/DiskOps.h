// The system calls the disk store makes, and its lookups in the user and
// group databases, behind one class that tests replace.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fw {

// The system calls DiskFileStore makes, so that tests can fail any one of
// them. Each returns as the call of the same name does, with errno set.
// Files of the data folder are named relative to the folder's descriptor;
// a path of the user's choosing goes relative to AT_FDCWD. The lookups in
// the user and group databases go through here too, so that tests can
// show a folder's group as shared without a second user.
class DiskOps {
 public:
  // An entry of the user database.
  struct User {
    std::string name;
    uid_t uid = 0;
    gid_t gid = 0;  // the primary group
  };

  // An entry of the group file: its name and the users it lists.
  struct Group {
    std::string name;
    std::vector<std::string> members;
  };

  virtual ~DiskOps() = default;
  virtual int openat(int dirFd, const char* path, int flags, mode_t mode);
  virtual ssize_t write(int fd, const void* data, size_t n);
  virtual ssize_t pread(int fd, void* out, size_t n, off_t offset);
  virtual int fstat(int fd, struct stat* st);
  virtual int fstatat(int dirFd, const char* path, struct stat* st, int flags);
  virtual int fsync(int fd);
  virtual int ftruncate(int fd, off_t length);
  virtual int close(int fd);
  virtual int renameat(int fromDirFd, const char* from, int toDirFd, const char* to);
  virtual int unlinkat(int dirFd, const char* path, int flags);
  virtual int mkdirat(int dirFd, const char* path, mode_t mode);
  virtual int flock(int fd, int operation);
  virtual int faccessat(int dirFd, const char* path, int mode, int flags);
  virtual ssize_t readlinkat(int dirFd, const char* path, char* out, size_t n);
  virtual ssize_t fgetxattr(int fd, const char* name, void* out, size_t n);
  // The process's supplementary groups, as getgroups returns them.
  virtual int getgroups(int size, gid_t* list);
  // The user `uid` (getpwuid_r); none when there is no such user or the
  // database cannot be read.
  virtual std::optional<User> user(uid_t uid);
  // Every entry of the group file (/etc/group) that carries the gid `gid`:
  // a gid may have several (groupadd -o), of which getgrgid_r finds only
  // the first. Empty when the file lists no such group; none when it
  // cannot be read whole.
  virtual std::optional<std::vector<Group>> groups(gid_t gid);
  // Every user the user file (/etc/passwd) lists, or none when it cannot be
  // read whole.
  virtual std::optional<std::vector<User>> users();
  // The user file (/etc/passwd), which user() reads through the system's
  // lookup too, or the group file (/etc/group).
  enum class DatabaseFile { Users, Groups };
  // That file opened to read, as open returns: groups() and users() read
  // it through here.
  virtual int openDatabase(DatabaseFile which);
  // stat of that file, as stat returns: what is read from the two files
  // holds only while each is the file it was read from, unchanged.
  virtual int statDatabase(DatabaseFile which, struct stat* st);
  // Listing a folder: fdopendir takes the descriptor over, closedir closes it.
  virtual DIR* fdopendir(int fd);
  virtual struct dirent* readdir(DIR* dir);
  virtual int closedir(DIR* dir);
};

namespace files {

// Both loops retry interrupted calls and finish short transfers; `err` is
// the system's reason alone.
bool writeFull(DiskOps& ops, int fd, const uint8_t* data, size_t n, std::string& err);
bool preadFull(DiskOps& ops, int fd, uint8_t* out, size_t n, uint64_t offset, std::string& err);

}  // namespace files

}  // namespace fw
