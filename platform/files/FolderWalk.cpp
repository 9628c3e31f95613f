#include "platform/files/FolderWalk.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/files/FileNames.h"
#include "platform/files/FileStore.h"

namespace fw::files {

namespace {

std::string octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Where an access list on a folder would be kept: with one, the group
// bits of the mode are its mask, the most that the users and groups it
// names may do, and no longer what the folder's own group may.
constexpr const char* kAccessLists[] = {"system.posix_acl_access", "system.nfs4_acl"};

// Whether the process was given the group `gid` (getgroups), or none when
// that could not be told. The process's groups are fixed at its start: the
// game never changes them.
std::optional<bool> processHas(DiskOps& ops, gid_t gid) {
  const int count = ops.getgroups(0, nullptr);
  if (count < 0) return std::nullopt;
  std::vector<gid_t> given(static_cast<size_t>(count));
  const int got = ops.getgroups(count, given.data());
  if (got < 0) return std::nullopt;
  given.resize(static_cast<size_t>(got));
  return std::find(given.begin(), given.end(), gid) != given.end();
}

// Why write by the group `gid` may let another user than `player` in, or
// "" when the group is the player's alone, whichever group it is: the
// player is in it (as primary group, listed in an entry of the group file
// that carries the gid, or given to the process), and no other user is:
// no such entry lists anyone else, and no other user of the user file has
// it as primary group. As the ssh packaging of systems that give each user
// a group of their own holds of ~/.ssh: there a umask of 002 makes every
// folder writable by that group. A group the player is not in is refused,
// since who else is given it is not the group file's alone to say.
// `told` is false when something could not be read, so the answer may
// change by itself.
std::string groupNotThePlayers(DiskOps& ops, gid_t gid, uid_t player, bool& told) {
  told = false;
  const std::string group = "group " + std::to_string(gid);
  const std::optional<DiskOps::User> me = ops.user(player);
  if (!me) return "your own group could not be told: the user database has no uid " + std::to_string(player);
  const std::optional<std::vector<DiskOps::Group>> entries = ops.groups(gid);
  if (!entries) return "the members of " + group + " could not be told: the group file could not be read";
  bool mine = me->gid == gid;
  for (const DiskOps::Group& entry : *entries)
    mine = mine || std::find(entry.members.begin(), entry.members.end(), me->name) != entry.members.end();
  if (!mine) {
    const std::optional<bool> given = processHas(ops, gid);
    if (!given) return "whether you are in " + group + " could not be told: " + errnoText(errno);
    mine = *given;
  }
  told = true;
  if (!mine) return group + " is not your own group";
  told = !entries->empty();
  if (entries->empty()) return "the members of " + group + " could not be told: the group file does not list it";
  for (const DiskOps::Group& entry : *entries)
    for (const std::string& member : entry.members)
      if (member != me->name)
        return "your " + group + " has another member, " + describeName(member) +
               (entries->size() > 1 ? " (in its entry " + describeName(entry.name) + ")" : "");
  const std::optional<std::vector<DiskOps::User>> all = ops.users();
  told = all.has_value();
  if (!all) return "who else has " + group + " could not be told: the user file could not be read";
  bool listed = false;
  for (const DiskOps::User& user : *all) {
    if (user.uid == player) listed = true;
    else if (user.gid == gid) return "your " + group + " is the primary group of " + describeName(user.name) + " too";
  }
  // A player whom only a directory service knows may share the group with
  // that directory's users, which the user file does not list.
  told = listed;
  if (!listed) return "who else has " + group + " could not be told: the user file does not list you";
  return {};
}

// Why write by the group of the open folder `fd` (as fstat saw it) may let
// another user in, or "": an access list on it (whose group bits are then
// its mask, not the group's), or a group that is not the player's alone.
std::string folderGroupNotThePlayers(DiskOps& ops, int fd, const struct stat& st, uid_t player, Judging* judging) {
  // Looked at each time: a list may be put on without a change of mode.
  for (const char* list : kAccessLists) {
    if (ops.fgetxattr(fd, list, nullptr, 0) >= 0) return "an access list may let others write";
    if (errno != ENODATA && errno != ENOTSUP)
      return "whether an access list lets others write could not be told: " + errnoText(errno);
  }
  if (judging)
    if (std::optional<std::string> kept = judging->find(ops, st)) return *kept;
  bool told = false;
  std::string why = groupNotThePlayers(ops, st.st_gid, player, told);
  if (judging && told) judging->keep(st, why);
  return why;
}

// A folder on the way to the data folder, open only to walk through.
constexpr int kPassFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// As many turns as the system takes links on one path: each link
// followed, and each part looked at again because it changed under the
// walk, is one.
constexpr int kMaxTurns = 40;

}  // namespace

std::optional<GroupVerdicts::Stamp> GroupVerdicts::stampOf(DiskOps& ops) {
  const auto fileOf = [&](DiskOps::DatabaseFile which) -> std::optional<Stamp::File> {
    struct stat st {};
    if (ops.statDatabase(which, &st) != 0) return std::nullopt;
    return Stamp::File{st.st_dev,          st.st_ino,         st.st_size,        st.st_mtim.tv_sec,
                       st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
  };
  const std::optional<Stamp::File> users = fileOf(DiskOps::DatabaseFile::Users);
  const std::optional<Stamp::File> groups = users ? fileOf(DiskOps::DatabaseFile::Groups) : std::nullopt;
  if (!groups) return std::nullopt;
  return Stamp{*users, *groups};
}

std::optional<std::string> GroupVerdicts::find(const struct stat& st, const Stamp& now) const {
  std::lock_guard lock(mutex_);
  if (judgedFrom_ != now) return std::nullopt;
  const auto kept = kept_.find({st.st_dev, st.st_ino});
  if (kept == kept_.end() || kept->second.owner != st.st_uid || kept->second.group != st.st_gid ||
      kept->second.mode != st.st_mode)
    return std::nullopt;
  return kept->second.why;
}

void GroupVerdicts::keep(const struct stat& st, const Stamp& judgedFrom, std::string why) {
  std::lock_guard lock(mutex_);
  if (judgedFrom_ != judgedFrom) {
    kept_.clear();
    judgedFrom_ = judgedFrom;
  }
  kept_[{st.st_dev, st.st_ino}] = Kept{st.st_uid, st.st_gid, st.st_mode, std::move(why)};
}

std::optional<std::string> Judging::find(DiskOps& ops, const struct stat& st) {
  // Looked at before the files are read: a change while they are read
  // leaves what was read under the files as they were, which no later
  // look finds.
  if (!looked_) stamp_ = GroupVerdicts::stampOf(ops);
  looked_ = true;
  if (!stamp_) return std::nullopt;
  return verdicts_.find(st, *stamp_);
}

void Judging::keep(const struct stat& st, std::string why) {
  if (stamp_) verdicts_.keep(st, *stamp_, std::move(why));
}

int syncFolder(DiskOps& ops, int fd) {
  if (ops.fsync(fd) == 0) return 0;
  return errno == EINVAL ? 0 : errno;
}

std::string notThePlayersAlone(DiskOps& ops, int fd, const struct stat& st, const std::string& path, Judging* judging) {
  const uid_t player = ::geteuid();
  if (st.st_uid != player)
    return describeName(path) + " belongs to another user (uid " + std::to_string(st.st_uid) +
           "), and the game uses no folder of another user's: remove it, or have it made yours (chown " +
           std::to_string(player) + " " + shellQuoted(path) + ")";
  const auto writable = [&](const std::string& why) {
    return describeName(path) + " may be written by other users (mode " + octal(st.st_mode) + why +
           "), and the game uses no folder that others may write: make it yours alone (chmod 700 " + shellQuoted(path) +
           ")";
  };
  if ((st.st_mode & S_IWOTH) != 0) return writable("");
  if ((st.st_mode & S_IWGRP) == 0) return {};
  const std::string why = folderGroupNotThePlayers(ops, fd, st, player, judging);
  return why.empty() ? std::string() : writable(": " + why);
}

std::string judgeFolder(DiskOps& ops, int fd, const std::string& path, Judging* judging, int& err) {
  struct stat st {};
  if (ops.fstat(fd, &st) != 0) {
    err = errno;
    return "could not tell whose " + describeName(path) + " is: " + errnoText(err);
  }
  std::string why = notThePlayersAlone(ops, fd, st, path, judging);
  err = why.empty() ? 0 : EPERM;
  return why;
}

FolderStep openInnerFolder(DiskOps& ops, int parent, const std::string& part, bool make, const std::string& shown,
                           Judging* judging) {
  FolderStep step;
  const auto failed = [&](int err, std::string why) {
    step.err = err;
    step.why = std::move(why);
    return step;
  };
  if (make) {
    if (ops.mkdirat(parent, part.c_str(), 0700) == 0) {
      // A new folder's own entry is durable only once its parent is flushed.
      step.unflushed = syncFolder(ops, parent);
    } else if (errno != EEXIST) {
      return failed(errno, errnoText(errno));
    }
  }
  const int fd = ops.openat(parent, part.c_str(), kInnerFolderFlags, 0);
  if (fd < 0) {
    const int err = errno;
    // With O_DIRECTORY a link is ENOTDIR, as a file is.
    struct stat st {};
    if ((err == ENOTDIR || err == ELOOP) && ops.fstatat(parent, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(st.st_mode))
      return failed(ELOOP, describeName(shown) + " is a symbolic link, and " + kNoLinks);
    if (err == ENOTDIR) return failed(err, "a file is in the way");
    return failed(err, errnoText(err));
  }
  int err = 0;
  const std::string why = judgeFolder(ops, fd, shown, judging, err);
  if (!why.empty()) {
    ops.close(fd);
    return failed(err, why);
  }
  step.fd = fd;
  return step;
}

std::filesystem::path wholePath(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::path whole = std::filesystem::absolute(folder, ec);
  whole = (ec ? folder : whole).lexically_normal();
  if (!whole.has_filename() && whole.has_relative_path()) whole = whole.parent_path();
  return whole;
}

WalkedFolder openDataFolder(DiskOps& ops, const std::filesystem::path& folder, bool make) {
  WalkedFolder walked;
  const uid_t player = ::geteuid();
  std::deque<std::string> parts;
  for (const std::filesystem::path& part : folder.relative_path()) parts.push_back(part.string());
  // The path walked so far, for a message; "" is the root.
  std::string at;
  int turns = 0;
  // Whether the part at the front was made (or found made) by the last
  // turn of the walk.
  bool made = false;
  int here = ops.openat(AT_FDCWD, "/", kPassFlags, 0);
  // Whether `here` is open to read (the data folder itself), not only to
  // walk through.
  bool readable = false;
  const auto failed = [&](int err) {
    if (here >= 0) ops.close(here);
    walked.err = err;
    return walked;
  };
  const auto enter = [&](int fd, bool toRead) {
    ops.close(here);
    here = fd;
    readable = toRead;
  };
  if (here < 0) return failed(errno);
  while (!parts.empty()) {
    const std::string part = std::move(parts.front());
    parts.pop_front();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      const int up = ops.openat(here, "..", kPassFlags, 0);
      if (up < 0) return failed(errno);
      enter(up, false);
      at.erase(std::min(at.size(), at.rfind('/')));
      continue;
    }
    const bool last = parts.empty();
    const int fd = ops.openat(here, part.c_str(), last ? kInnerFolderFlags : kPassFlags, 0);
    if (fd >= 0) {
      enter(fd, last);
      at += "/" + part;
      made = false;
      continue;
    }
    int err = errno;
    if (err == ENOENT) {
      // A folder made and gone again before it was opened costs a turn.
      if (!make || (made && ++turns > kMaxTurns)) return failed(err);
      if (ops.mkdirat(here, part.c_str(), 0700) != 0 && errno != EEXIST) return failed(errno);
      parts.push_front(part);
      made = true;
      continue;
    }
    made = false;
    // With O_DIRECTORY a link is ENOTDIR, as a file is.
    if (err != ENOTDIR && err != ELOOP) return failed(err);
    const int link = ops.openat(here, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC, 0);
    struct stat st {};
    if (link < 0 || ops.fstat(link, &st) != 0) {
      err = errno;
      if (link >= 0) ops.close(link);
      return failed(err);
    }
    if (!S_ISLNK(st.st_mode)) {
      ops.close(link);
      // A folder put there since the first look is looked at again.
      if (!S_ISDIR(st.st_mode) || ++turns > kMaxTurns) return failed(S_ISDIR(st.st_mode) ? ELOOP : ENOTDIR);
      parts.push_front(part);
      continue;
    }
    const std::string shown = at + "/" + part;
    if (++turns > kMaxTurns) {
      ops.close(link);
      return failed(ELOOP);
    }
    if (st.st_uid != player && st.st_uid != 0) {
      ops.close(link);
      walked.refusal = describeName(shown) + " is a symbolic link of another user's (uid " + std::to_string(st.st_uid) +
                       "), and the game follows no other user's link to its data folder, since that user may point "
                       "it anywhere: name the folder by a path without it";
      return failed(EPERM);
    }
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ops.readlinkat(link, "", target.data(), target.size());
    err = errno;
    ops.close(link);
    if (length < 0) return failed(err);
    if (length == 0 || static_cast<size_t>(length) >= target.size()) return failed(length == 0 ? ENOENT : ENAMETOOLONG);
    target.resize(static_cast<size_t>(length));
    std::deque<std::string> led;
    for (size_t start = 0; start <= target.size();) {
      const size_t slash = std::min(target.find('/', start), target.size());
      std::string piece = target.substr(start, slash - start);
      if (!piece.empty() && piece != ".") led.push_back(std::move(piece));
      start = slash + 1;
    }
    parts.insert(parts.begin(), led.begin(), led.end());
    if (target.front() == '/') {
      const int root = ops.openat(AT_FDCWD, "/", kPassFlags, 0);
      if (root < 0) return failed(errno);
      enter(root, false);
      at.clear();
    }
  }
  if (!readable) {
    const int fd = ops.openat(here, ".", kFolderFlags, 0);
    if (fd < 0) return failed(errno);
    enter(fd, true);
  }
  walked.fd = here;
  return walked;
}

}  // namespace fw::files
