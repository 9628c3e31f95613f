// A system-call layer that shows chosen files and folders as fstat of
// their opened descriptor would for another user's, or for one open to
// others, and the user and group databases and the process's groups as a
// test gives them, so that tests of the refusals need no second user.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/DiskOps.h"

namespace fw::test {

class SeenAsOps final : public DiskOps {
 public:
  SeenAsOps() = default;
  // The user and group files a test wrote, read and looked at in place of
  // the system's (user() asks the system's database still).
  SeenAsOps(std::filesystem::path userFile, std::filesystem::path groupFile)
      : files_{{std::move(userFile), std::move(groupFile)}} {}
  struct Seen {
    Seen() = default;
    Seen(std::optional<uid_t> owner, std::optional<mode_t> mode, std::optional<gid_t> group = std::nullopt,
         bool accessList = false)
        : owner(owner), mode(mode), group(group), accessList(accessList) {}
    std::optional<uid_t> owner;
    std::optional<mode_t> mode;  // the permission bits, 07777
    std::optional<gid_t> group;
    bool accessList = false;  // an access list beyond the mode is on it
  };
  // In place of the system's: the users, each group's listed members
  // (a group not here is not in the group file), whether the user file
  // reads, the users it leaves out (those of a directory service), and
  // the groups the process was given.
  struct Database {
    std::vector<User> users;
    std::map<gid_t, std::vector<std::string>> groups;
    bool usersReadable = true;
    std::vector<uid_t> unlisted;
    std::vector<gid_t> processGroups;
  };
  // Keyed by the last part of the path it was opened by ("localcloud").
  void show(const std::string& name, Seen seen) {
    std::lock_guard lock(mutex_);
    seen_[name] = seen;
  }
  // Each database given is a new pair of files, as the system's tools
  // write new files in place of the old.
  void useDatabase(Database database) {
    std::lock_guard lock(mutex_);
    database_ = std::move(database);
    ++databases_;
  }
  // What a look at the user or group file finds, changed by `change` (a
  // field changed alone, as an edit in place changes it); a `change` that
  // returns an errno fails the look with it.
  void stampAs(std::function<int(DatabaseFile, struct stat&)> change) {
    std::lock_guard lock(mutex_);
    stampAs_ = std::move(change);
  }
  // How many times the group and user files were read (or the database
  // asked in their place).
  int lookups() {
    std::lock_guard lock(mutex_);
    return lookups_;
  }
  // How many times the user or group file was looked at (stat), each
  // counted apart.
  int stamps(DatabaseFile which) {
    std::lock_guard lock(mutex_);
    return stamps_[which];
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
    if (seen->second.group) st->st_gid = *seen->second.group;
    return r;
  }
  ssize_t fgetxattr(int fd, const char* name, void* out, size_t n) override {
    {
      std::lock_guard lock(mutex_);
      const auto opened = opened_.find(fd);
      const auto seen = opened == opened_.end() ? seen_.end() : seen_.find(opened->second);
      if (seen != seen_.end() && seen->second.accessList && std::strcmp(name, "system.posix_acl_access") == 0)
        return 44;  // a list of five entries, as the system keeps it
    }
    return DiskOps::fgetxattr(fd, name, out, n);
  }
  std::optional<User> user(uid_t uid) override {
    std::lock_guard lock(mutex_);
    if (!database_) return DiskOps::user(uid);
    for (const User& u : database_->users)
      if (u.uid == uid) return u;
    return std::nullopt;
  }
  // A group of the database has one entry.
  std::optional<std::vector<Group>> groups(gid_t gid) override {
    std::lock_guard lock(mutex_);
    ++lookups_;
    if (!database_) return DiskOps::groups(gid);
    const auto group = database_->groups.find(gid);
    if (group == database_->groups.end()) return std::vector<Group>{};
    return std::vector<Group>{Group{"g" + std::to_string(gid), group->second}};
  }
  int getgroups(int size, gid_t* list) override {
    std::lock_guard lock(mutex_);
    if (!database_) return DiskOps::getgroups(size, list);
    const std::vector<gid_t>& given = database_->processGroups;
    const int count = static_cast<int>(given.size());
    if (size == 0) return count;
    if (size < count) {
      errno = EINVAL;
      return -1;
    }
    std::copy(given.begin(), given.end(), list);
    return count;
  }
  int openDatabase(DatabaseFile which) override {
    if (!files_) return DiskOps::openDatabase(which);
    return ::open(fileOf(which).c_str(), O_RDONLY | O_CLOEXEC);
  }
  int statDatabase(DatabaseFile which, struct stat* st) override {
    std::unique_lock lock(mutex_);
    ++stamps_[which];
    if (database_) {
      *st = {};
      st->st_ino = static_cast<ino_t>(databases_);
    } else {
      lock.unlock();
      if ((files_ ? ::stat(fileOf(which).c_str(), st) : DiskOps::statDatabase(which, st)) != 0) return -1;
      lock.lock();
    }
    if (const int err = stampAs_ ? stampAs_(which, *st) : 0) {
      errno = err;
      return -1;
    }
    return 0;
  }
  std::optional<std::vector<User>> users() override {
    std::lock_guard lock(mutex_);
    ++lookups_;
    if (!database_) return DiskOps::users();
    if (!database_->usersReadable) return std::nullopt;
    std::vector<User> listed;
    for (const User& u : database_->users)
      if (std::find(database_->unlisted.begin(), database_->unlisted.end(), u.uid) == database_->unlisted.end())
        listed.push_back(u);
    return listed;
  }

 private:
  const std::filesystem::path& fileOf(DatabaseFile which) const {
    return which == DatabaseFile::Users ? files_->first : files_->second;
  }
  void forget(int fd) {
    std::lock_guard lock(mutex_);
    opened_.erase(fd);
  }

  // The user file and the group file, when a test wrote them.
  const std::optional<std::pair<std::filesystem::path, std::filesystem::path>> files_;
  std::mutex mutex_;
  std::map<std::string, Seen> seen_;
  std::optional<Database> database_;
  int databases_ = 0;
  std::function<int(DatabaseFile, struct stat&)> stampAs_;
  int lookups_ = 0;
  std::map<DatabaseFile, int> stamps_;
  // The open descriptors' names.
  std::map<int, std::string> opened_;
};

}  // namespace fw::test
