// The walk to the data folder and inside it: each folder opened from the
// one before it, never through a link inside the folder nor through
// another user's on the way, and each one the store uses judged the
// player's alone (owned by the player, writable by nobody else; by a
// group that only the player is in at most).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/files/DiskOps.h"

namespace fw {

// An open folder, closed with its last holder: a write in progress keeps
// its folder open however long it takes.
struct OpenFolder {
  OpenFolder(std::shared_ptr<DiskOps> ops, int fd) : ops(std::move(ops)), fd(fd) {}
  ~OpenFolder() {
    if (fd >= 0) ops->close(fd);
  }
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;

  std::shared_ptr<DiskOps> ops;
  int fd;
};

namespace files {

inline constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
// A folder inside the data folder: a link there is not followed.
inline constexpr int kInnerFolderFlags = kFolderFlags | O_NOFOLLOW;
inline constexpr const char* kNoLinks = "the game follows no link inside its data folder";

// 0, or the errno of the flush. A file system that cannot flush folders
// (EINVAL) has nothing to flush.
int syncFolder(DiskOps& ops, int fd);

// The verdicts on the groups of the folders a store uses, each kept while
// its folder's owner, group and mode stay the same and the user and group
// files are the ones it was read from, unchanged: the lookups read both
// files whole, which would cost every file operation a tenth of a
// millisecond, where looking at the two files costs two stats. A verdict
// that something could not be read is not kept. Safe to share between
// threads.
class GroupVerdicts {
 public:
  // What the user and group files are: each one's device and inode, size,
  // and modification and change times. A file replaced (as the system's
  // tools replace them) is another inode, one written in place has another
  // change time.
  struct Stamp {
    struct File {
      dev_t device;
      ino_t inode;
      off_t size;
      time_t modified;
      long modifiedNanos;
      time_t changed;
      long changedNanos;
      bool operator==(const File&) const = default;
    };
    File users, groups;
    bool operator==(const Stamp&) const = default;
  };
  // The two files as they are now, or none when either cannot be looked
  // at (then nothing read from them is kept).
  static std::optional<Stamp> stampOf(DiskOps& ops);

  // The kept verdict on the group of the folder `st` ("" for the player's
  // own), or none when there is none for the folder as it is now, judged
  // from the files as `now` finds them.
  std::optional<std::string> find(const struct stat& st, const Stamp& now) const;
  // Keeps the verdict on the folder `st` read from the files `judgedFrom`
  // (as they were before they were read). A verdict of other files is
  // dropped: it holds for none of the files that may be found from now on.
  void keep(const struct stat& st, const Stamp& judgedFrom, std::string why);

 private:
  struct Kept {
    uid_t owner;
    gid_t group;
    mode_t mode;
    std::string why;
  };
  mutable std::mutex mutex_;
  std::optional<Stamp> judgedFrom_;
  std::map<std::pair<dev_t, ino_t>, Kept> kept_;
};

// One operation's judging of folders by a store's kept verdicts: the user
// and group files are looked at once, when a verdict is first wanted, so
// an operation costs two stats however many folders on its way are
// written by their group. Files changed during the operation are seen by
// the next.
class Judging {
 public:
  explicit Judging(GroupVerdicts& verdicts) : verdicts_(verdicts) {}
  // As GroupVerdicts::find, for the files as this operation first found
  // them.
  std::optional<std::string> find(DiskOps& ops, const struct stat& st);
  // Keeps a verdict read after find() looked at the files.
  void keep(const struct stat& st, std::string why);

 private:
  GroupVerdicts& verdicts_;
  bool looked_ = false;
  std::optional<GroupVerdicts::Stamp> stamp_;
};

// Why the open folder `fd` at `path`, as fstat saw it, is not the player's
// alone (the process's user's), or "". As ssh and gpg hold of their
// folders: a folder that another user owns, or that others may write,
// lets them make or swap the files the player reads back. A sticky bit
// keeps others from removing what the player made, not from making a name
// first. Every folder the store uses is judged here.
// `judging`, when given, keeps what the user and group files said of its
// group.
std::string notThePlayersAlone(DiskOps& ops, int fd, const struct stat& st, const std::string& path,
                               Judging* judging = nullptr);

// Why the open folder `fd` at `path`, as fstat of it finds it now, is not
// the player's alone, or "", as notThePlayersAlone judges it; `err` is
// EPERM then, or fstat's errno when the folder could not be looked at.
std::string judgeFolder(DiskOps& ops, int fd, const std::string& path, Judging* judging, int& err);

// One step of every walk inside the data folder: the folder `part` of the
// open folder `parent` (at `shown`, for messages), opened never through a
// link and only when it is the player's alone; with `make`, made when it
// is missing.
struct FolderStep {
  int fd = -1;        // the caller's to close; -1 when the step failed
  int err = 0;        // that step's errno: ELOOP for a link, EPERM for a folder not the player's alone
  std::string why;    // the failure as a message says it
  int unflushed = 0;  // a folder made whose parent could not be flushed (an errno)
};

FolderStep openInnerFolder(DiskOps& ops, int parent, const std::string& part, bool make, const std::string& shown,
                           Judging* judging = nullptr);

// The folder from the root, without "." parts or a closing separator.
std::filesystem::path wholePath(const std::filesystem::path& folder);

// The data folder opened, or why not: an errno, and for EPERM the refusal.
struct WalkedFolder {
  int fd = -1;
  int err = 0;
  std::string refusal;
};

// The data folder at the whole path `folder`, opened by a walk of its own
// from the root, a part at a time: each folder opened from the one before
// it without following a link, each missing one made 0700. A symbolic
// link on the way is followed only when it is the player's or root's;
// another user's could point the saves anywhere, as the system's own
// protection of links in shared folders holds. Its owner and its target
// are read through one descriptor of the link itself, so a link swapped
// for another between the two is never followed.
// Without `make`, a missing part ends the walk with ENOENT and nothing is
// made.
WalkedFolder openDataFolder(DiskOps& ops, const std::filesystem::path& folder, bool make = true);

}  // namespace files

}  // namespace fw
